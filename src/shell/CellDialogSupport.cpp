/*
 * Helps the car and train cell dialogs with their frames, list contents and text-fit marks. The
 * functions keep no state of their own: each takes the widgets of the calling dialog, asks TVLMain
 * for choices, names or measurements, and writes the answer into those widgets. What a later step
 * needs travels in the widgets themselves, as item data in the lists and as positions of the gauge
 * marks. Where TVLMain has nothing to offer, the fill and gauge functions return early and leave
 * the widgets as they were.
 */
#include "shell/CellDialogSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPalette>
#include <QPlainTextEdit>
#include <QTextBlock>

#include <algorithm>
#include <exception>
#include <optional>
#include <vector>

#include "document/VLMain.h"
#include "platform/Ui.h"
#include "settings/VLErrorManagement.h"

namespace kvxshell {

// Title and version text are joined without a separator, so a blank between them has to come from
// one of the two; trimming drops it again when the version text is empty.
QString CellDialogCaption(const QString& title, const TVLMain& controller) {
    return (title + controller.VersionText).trimmed();
}

void MakeToolDialog(QDialog* dialog) {
    dialog->setWindowFlag(Qt::Tool);
    dialog->setModal(true);
}

// Call this after the caption and font are set, because the width is measured from both. It
// replaces the window flags as a whole, so flags set earlier do not survive.
void MakeFixedFrame(QDialog* dialog, bool tool) {
    // With a close button among the hints named, the window manager is told
    // the frame's decorations one by one (title, border, close) rather than
    // left to its own, which under X11 are minimise and maximise buttons too.
    // Closing it is Escape. The dialog's parent makes it transient for the
    // main window.
    dialog->setWindowFlags((tool ? Qt::Tool : Qt::Dialog) | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint);
    // The window manager's title font is not ours to know: the caption is
    // measured in the dialog's font made bold and a fifth larger, and the
    // frame's icon and buttons get room of their own.
    QFont title = dialog->font();
    title.setBold(true);
    title.setPointSizeF(title.pointSizeF() * 1.2);
    // A caption that measures 200 pixels asks for 320. A larger minimum width that the dialog
    // already has is kept.
    const int needed = QFontMetrics(title).horizontalAdvance(dialog->windowTitle()) + 120;
    dialog->setMinimumWidth(std::max(dialog->minimumWidth(), needed));
    if (dialog->width() < needed)
        dialog->resize(needed, dialog->height());
}

bool FillWaggonWidths(QComboBox* comboBox, const TVLWaggon* item) {
    if (!comboBox || !item)
        return false;
    const std::vector<TVLMain::WaggonWidthChoice> choices = TVLMain::WaggonWidthChoices(*item);
    if (choices.empty())
        return false;
    comboBox->clear();
    // The choices travel by value, so refilling frees nothing by hand.
    for (const TVLMain::WaggonWidthChoice& choice : choices)
        comboBox->addItem(choice.Text, QVariant::fromValue(choice.Width));
    // This has to follow the filling, since the lookup goes through the item data just added. A
    // DiffWidthIndex that no choice carries selects the first entry.
    comboBox->setCurrentIndex(IndexOfWaggonWidth(comboBox, item->DiffWidthIndex));
    return true;
}

// Returns a row of the list, not an XmlIndex: with entries whose XmlIndex is 3 and 5, asking for 5
// gives row 1. Row 0 may mean a match or no match, so callers cannot tell them apart.
int IndexOfWaggonWidth(QComboBox* comboBox, int widthIndex) {
    try {
        if (!comboBox || widthIndex < 0)
            return 0;
        for (int i = 0; i < comboBox->count(); ++i) {
            const QVariant data = comboBox->itemData(i);
            if (data.canConvert<TVLDiffWaggonWidth>() &&
                data.value<TVLDiffWaggonWidth>().XmlIndex == widthIndex)
                return i;
        }
        return 0;
    } catch (const std::exception&) {
        kvx::ui().Error(QStringLiteral("Fehler beim Ermitteln des XML-Indexes !"));
        return 0;
    }
}

// The result is false only after an exception. A null list still gives true, with the letters put
// in order but nothing filled.
bool GetAllSymbols(const TVLMain& controller, QListWidget* listBox, const QString& letters) {
    try {
        const QString order = TVLMain::PictogramOrder(letters);
        if (listBox) {
            listBox->clear();
            for (QChar letter : order) {
                // Constructing the item with the list as parent appends it and hands over its
                // ownership.
                auto* entry = new QListWidgetItem(TVLMain::SymbolNameOf(letter), listBox);
                entry->setData(Qt::UserRole, QString(letter));
            }
            listBox->setCurrentRow(0);
        }
        return true;
    } catch (const std::exception& e) {
        VL_LOG_EXCEPTION(&controller, "Code\\ClassMain", "TVLMain::GetAllSymbols", &e);
        return false;
    }
}

// True means that there was an edit to work on, not that a station was found; text without a
// matching name stays as typed.
bool NormalizeStationEdit(const TVLMain& controller, QLineEdit* edit) {
    if (!edit)
        return false;
    if (const std::optional<QString> name = controller.StationNameForEdit(edit->text()))
        edit->setText(*name);
    return true;
}

void ReadTrainTypes(TVLMain& controller, QListWidget* listBox) {
    if (!listBox)
        return;
    QStringList names;
    if (!controller.ReadTrainTypeList(names))
        return;
    // Cleared only once the names have been read, so a failed read keeps the previous entries.
    listBox->clear();
    listBox->addItems(names);
}

namespace {

const QString kCutWarning = QStringLiteral("!!! Achtung! Text wird auf dem Ausdruck abgeschnitten !!!");

void SetPen(QWidget* mark, const QColor& colour) {
    // The property keeps the colour as a value that can be read back, while the style sheet does
    // the painting; both places of %1 take the same colour name.
    mark->setProperty("penColor", colour);
    mark->setStyleSheet(QStringLiteral("border: 1px solid %1; background: %1;").arg(colour.name()));
}

void MoveTo(QWidget* mark, int left) {
    mark->move(left, mark->y());
}

void ShowWarning(QLabel* label, const QString& text, const QColor& textColour, const QColor& background) {
    if (!label)
        return;
    label->setText(text);
    label->setStyleSheet(
        QStringLiteral("color: %1; background: %2;").arg(textColour.name(), background.name()));
    label->setVisible(true);
}

} // namespace

// The marks are placed relative to the edit's x, so edit and marks need the same parent widget for
// the positions to agree.
void PlaceRemarkGauge(TVLMain& controller, QWidget* edit, QWidget* mark, int width, QLabel* warning,
                      QWidget* cutMark, QWidget* shrinkMark) {
    try {
        if (!edit || !mark || !cutMark || !shrinkMark)
            return;
        const std::optional<TVLMain::TextGauge> gauge = controller.RemarkGauge(width);
        if (!gauge)
            return;
        const int left = edit->x();
        MoveTo(shrinkMark, int(left + gauge->Shrink));
        MoveTo(cutMark, int(left + gauge->Limit));
        MoveTo(mark, left + gauge->Mark);
        SetPen(mark, Qt::green);
        if (warning)
            warning->setVisible(false);
        // The tests compare the positions just set, so all three marks must be moved first. With
        // the edit at 10, Shrink 80 and Limit 120, the fixed marks stand at 90 and 130: a Mark of
        // 121 lands at 131 and turns red, while 120 lands on the limit itself and is still yellow.
        // The cut test comes first because a text beyond both limits must show as cut.
        if (mark->x() > cutMark->x()) {
            SetPen(mark, Qt::red);
            ShowWarning(warning, kCutWarning, Qt::red, QApplication::palette().color(QPalette::Button));
        } else if (mark->x() > shrinkMark->x()) {
            SetPen(mark, Qt::yellow);
            ShowWarning(warning, QStringLiteral("!!! Spalte \"Richtung\" wird verkleinert. Bitte prüfen !!!"),
                        Qt::black, Qt::yellow);
        }
    } catch (const std::exception&) {
        kvx::ui().Error(QStringLiteral("Fehler beim Setzen der Längenmarkierungen (VL-0053)!"));
    }
}

void UpdateRemarkGauge(TVLMain& controller, QWidget* edit, QWidget* mark, QLabel* warning, QWidget* cutMark,
                       QWidget* shrinkMark) {
    PlaceRemarkGauge(controller, edit, mark, -1, warning, cutMark, shrinkMark);
}

// Works like the remark gauge but with a single limit, so there is no yellow stage between green
// and red.
void PlaceDestinationGauge(TVLMain& controller, QWidget* edit, QWidget* mark, int width, QLabel* warning,
                           QWidget* limitMark) {
    try {
        if (!edit || !mark || !limitMark)
            return;
        const std::optional<TVLMain::TextGauge> gauge = controller.DestinationGauge(width);
        if (!gauge)
            return;
        const int left = edit->x();
        MoveTo(limitMark, left + int(gauge->Limit));
        MoveTo(mark, left + gauge->Mark);
        SetPen(mark, Qt::green);
        if (warning)
            warning->setVisible(false);
        // A text that ends exactly on the limit still counts as fitting.
        if (mark->x() > limitMark->x()) {
            SetPen(mark, Qt::red);
            ShowWarning(warning, kCutWarning, Qt::red, QApplication::palette().color(QPalette::Button));
        }
    } catch (const std::exception&) {
        kvx::ui().Error(QStringLiteral("Fehler beim Setzen der Längenmarkierungen (VL-0054)!"));
    }
}

void UpdateDestinationGauge(TVLMain& controller, QWidget* edit, QWidget* mark, QLabel* warning,
                            QWidget* limitMark) {
    PlaceDestinationGauge(controller, edit, mark, -1, warning, limitMark);
}

// The -1 for an empty memo is also the width that makes the gauges take the track's widest text,
// so the result can be passed on to them unchanged.
int MaxLineWidth(QPlainTextEdit* memo) {
    if (!memo || memo->toPlainText().isEmpty())
        return -1;
    QStringList lines;
    // A block is a paragraph as typed. Lines that the memo merely wraps on screen stay whole, so
    // the result does not depend on how wide the memo is.
    for (QTextBlock block = memo->document()->begin(); block.isValid(); block = block.next())
        lines.append(block.text());
    return TVLMain::MaxLineWidth(memo->font(), lines);
}

} // namespace kvxshell
