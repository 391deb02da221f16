#include <QApplication>
#include <QLabel>
#include <QPalette>
#include <QPlainTextEdit>
#include <QTextBlock>

#include "document/VLDataToGrid.h"
#include "document/VLMain.h"
#include "platform/PageControl.h"
#include "platform/Ui.h"

namespace {

// The widths the remark and destination columns of a poster share.
constexpr double kShrinkWidth = 211.68021168; // a wider remark narrows the destination
constexpr double kCutWidth = 396.9003969;     // the widest remark printed whole
constexpr double kSharedWidth = 608.58060858; // both columns together

const QString kCutWarning = QStringLiteral("!!! Achtung! Text wird auf dem Ausdruck abgeschnitten !!!");

TVLTrack* GaugeTrack(const TVLMain& controller) {
    kvx::PageControl* pages = controller.TrackPageControl();
    if (!pages || pages->ActivePageIndex() < 0)
        return nullptr;
    return controller.FindTrack(TVLDataToGrid::Trim(pages->Caption(pages->ActivePageIndex())));
}

void SetPen(QWidget* mark, const QColor& colour) {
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

void TVLMain::PlaceRemarkGauge(QWidget* edit, QWidget* mark, int width, QLabel* warning, QWidget* cutMark,
                               QWidget* shrinkMark) {
    try {
        TVLTrack* track = GaugeTrack(*this);
        if (!track || !edit || !mark || !cutMark || !shrinkMark)
            return;
        const int effective = width < 0 || width <= track->TextWidthMaxAnno ? track->TextWidthMaxAnno : width;
        track->LengthMarkAnno = effective;
        const int left = edit->x();
        MoveTo(shrinkMark, int(left + kShrinkWidth));
        MoveTo(cutMark, int(left + kCutWidth));
        MoveTo(mark, left + effective);
        SetPen(mark, Qt::green);
        if (warning)
            warning->setVisible(false);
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

void TVLMain::UpdateRemarkGauge(QWidget* edit, QWidget* mark, QLabel* warning, QWidget* cutMark,
                                QWidget* shrinkMark) {
    PlaceRemarkGauge(edit, mark, -1, warning, cutMark, shrinkMark);
}

void TVLMain::PlaceDestinationGauge(QWidget* edit, QWidget* mark, int width, QLabel* warning,
                                    QWidget* limitMark) {
    try {
        TVLTrack* track = GaugeTrack(*this);
        if (!track || !edit || !mark || !limitMark)
            return;
        const int effective = width < 0 || width <= track->TextWidthMaxDest ? track->TextWidthMaxDest : width;
        track->LengthMarkDest = effective;
        const int left = edit->x();
        double room = kCutWidth;
        if (track->TextWidthMaxAnno > kCutWidth)
            room = kShrinkWidth;
        else if (track->TextWidthMaxAnno > kShrinkWidth)
            room = kSharedWidth - track->TextWidthMaxAnno;
        MoveTo(limitMark, left + int(room));
        MoveTo(mark, left + effective);
        SetPen(mark, Qt::green);
        if (warning)
            warning->setVisible(false);
        if (mark->x() > limitMark->x()) {
            SetPen(mark, Qt::red);
            ShowWarning(warning, kCutWarning, Qt::red, QApplication::palette().color(QPalette::Button));
        }
    } catch (const std::exception&) {
        kvx::ui().Error(QStringLiteral("Fehler beim Setzen der Längenmarkierungen (VL-0054)!"));
    }
}

void TVLMain::UpdateDestinationGauge(QWidget* edit, QWidget* mark, QLabel* warning, QWidget* limitMark) {
    PlaceDestinationGauge(edit, mark, -1, warning, limitMark);
}

int TVLMain::MaxLineWidth(QPlainTextEdit* memo) {
    if (!memo || memo->toPlainText().isEmpty())
        return -1;
    int widest = -1;
    for (QTextBlock block = memo->document()->begin(); block.isValid(); block = block.next())
        widest = std::max(widest, TextWidth(memo->font(), block.text().trimmed()));
    return widest;
}
