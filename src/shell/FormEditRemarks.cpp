/*
 * Builds a remark either from clicks, where weekdays, dates and connector words go into
 * RemarkControl and the text it returns is shown in eRemarkString, or from free typing. The radio
 * buttons choose the mode. A double-click in the edit works the other way round: the clicked entry
 * is widened to a whole word, a menu offers a replacement, the edit's text is changed and
 * RemarkControl->BuildText runs after it. Each text change also updates the width gauge. The
 * result leaves through btOkClick, which writes it into the owning TFormRefers.
 */
#include "shell/FormEditRemarks.h"

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include "document/VLMain.h"
#include "platform/DialogKeys.h"
#include "platform/Ui.h"
#include "shell/CellDialogSupport.h"
#include "shell/FormRefers.h"
#include "shell/FrameDateChange.h"
#include "shell/RemarkControl.h"
#include "ui_FormEditRemarks.h"

TFormEditRemarks::TFormEditRemarks(TVLMain& controller, QWidget* owner)
    : QDialog(owner), OwnerForm(owner), ui_(std::make_unique<Ui::FormEditRemarks>()),
      controller_(controller) {
    ui_->setupUi(this);
    setModal(true);
    rbWeekDay = ui_->rbWeekDay;
    rbDate = ui_->rbDate;
    rbFreeText = ui_->rbFreeText;
    lbDays = ui_->lbDays;
    mcDate = ui_->mcDate;
    eRemarkString = ui_->eRemarkString;
    Button1 = ui_->Button1;
    btClear = ui_->btClear;
    btOk = ui_->btOk;
    btAbbrechen = ui_->btAbbrechen;
    shCurrent = ui_->shCurrent;
    shMax1 = ui_->shMax1;
    shMax2 = ui_->shMax2;
    lCutWarning = ui_->lCutWarning;
    eRemarkString->setFont(QFont(QStringLiteral("ZA Vuve Zeze")));

    // Choosing another radio button emits toggled for the one going off and for the one going on;
    // the test lets the latter through, so rbClick runs once per choice. A button checked by code
    // arrives here too.
    for (QRadioButton* radio : {rbWeekDay, rbDate, rbFreeText})
        connect(radio, &QRadioButton::toggled, this, [this, radio](bool on) {
            if (on)
                rbClick(radio);
        });
    connect(lbDays, &QListWidget::itemDoubleClicked, this, &TFormEditRemarks::lbDaysDblClick);
    for (QPushButton* button : ConnectorButtons())
        connect(button, &QPushButton::clicked, this, [this, button] { btConntectorClick(button); });
    connect(Button1, &QPushButton::clicked, this, &TFormEditRemarks::Button1Click);
    connect(mcDate, &QCalendarWidget::activated, this, &TFormEditRemarks::Button1Click);
    connect(btClear, &QPushButton::clicked, this, &TFormEditRemarks::btClearClick);
    connect(btOk, &QPushButton::clicked, this, &TFormEditRemarks::btOkClick);
    connect(btAbbrechen, &QPushButton::clicked, this, &TFormEditRemarks::btAbbrechenClick);
    connect(eRemarkString, &QLineEdit::textChanged, this, &TFormEditRemarks::eRemarkStringChange);

    // The calendar's menu; a right click first chooses the day under the
    // mouse, as a left click does, so that the menu takes that day.
    ChooseDate = new QMenu(this);
    ChooseDate->setObjectName(QStringLiteral("ChooseDate"));
    MenuItem1 = ChooseDate->addAction(QStringLiteral("Datum wählen"));
    MenuItem1->setObjectName(QStringLiteral("MenuItem1"));
    connect(MenuItem1, &QAction::triggered, this, &TFormEditRemarks::MenuItem1Click);
    mcDate->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(mcDate, &QCalendarWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { ChooseDate->popup(mcDate->mapToGlobal(pos)); });
    // An item view gets its mouse events on its viewport; a filter on the calendar itself would
    // miss presses on the days.
    if (auto* days = mcDate->findChild<QAbstractItemView*>())
        days->viewport()->installEventFilter(this);

    PopupDates = new QMenu(this);
    PopupDates->setObjectName(QStringLiteral("PopupDates"));
    Datumndern1 = PopupDates->addAction(QStringLiteral("Datum ändern..."));
    Datumndern1->setObjectName(QStringLiteral("Datumndern1"));
    connect(Datumndern1, &QAction::triggered, this, &TFormEditRemarks::Datumndern1Click);
    PopupMenuDays = new QMenu(this);
    PopupMenuDays->setObjectName(QStringLiteral("PopupMenuDays"));
    for (const char* day :
         {"Montag", "Dienstag", "Mittwoch", "Donnerstag", "Freitag", "Samstag", "Sonntag"}) {
        QAction* item = PopupMenuDays->addAction(QString::fromUtf8(day));
        connect(item, &QAction::triggered, this, [this, item] { WeekDayClick(item); });
    }
    // Menus appear only through a double-click.
    eRemarkString->setContextMenuPolicy(Qt::NoContextMenu);
    eRemarkString->installEventFilter(this);

    // rbClick and the add handlers use RemarkControl without a null test, so no radio button may
    // be toggled between the connects above and this line.
    RemarkControl = std::make_unique<TRemarkControl>(this);
    kvx::KeepEnterInFields(this);
}

// A filter sees an event before its widget does, so the double-click handler is queued with a zero
// timer; called directly it would find the selection from before the click.
bool TFormEditRemarks::eventFilter(QObject* watched, QEvent* event) {
    // The edit selects the clicked word first; the menu follows.
    if (watched == eRemarkString && event->type() == QEvent::MouseButtonDblClick)
        QTimer::singleShot(0, this, &TFormEditRemarks::eRemarkStringDblClick);
    if (watched != eRemarkString && event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
        const auto* press = static_cast<QMouseEvent*>(event);
        // Press and release together make one left click at the same spot. Both pass through this
        // filter again, but with the left button, so they fall through to the calendar and cause
        // no recursion.
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent left(type, press->position(), press->globalPosition(), Qt::LeftButton,
                             type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                             Qt::NoModifier);
            QCoreApplication::sendEvent(watched, &left);
        }
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TFormEditRemarks::eRemarkStringDblClick() {
    // A double click takes the whole entry between blanks, with the blanks
    // after it ("08.Mär ", "08., "): the edit alone would stop at the dot
    // of a date, and replacing "08" alone would leave ".Mär" behind.
    const QString text = eRemarkString->text();
    int start = eRemarkString->selectionStart();
    // With "08" selected in "Mo, 08.Mär bis", start is 4 and end is 6. The blank at 3 stops the
    // left scan at once, the right scans run over ".Mär" and the blank, and the selection becomes
    // "08.Mär ", 4 to 11.
    if (start >= 0 && !eRemarkString->selectedText().trimmed().isEmpty()) {
        int end = start + int(eRemarkString->selectedText().size());
        while (start > 0 && text.at(start - 1) != u' ')
            --start;
        // A selection that already ends in a blank includes the end of its word; scanning on would
        // take in the next entry.
        if (text.at(end - 1) != u' ') {
            while (end < text.size() && text.at(end) != u' ')
                ++end;
            while (end < text.size() && text.at(end) == u' ')
                ++end;
        }
        eRemarkString->setSelection(start, end - start);
    }
    // The punctuation is removed from the looked-up copy alone, "08.Mär " giving "08Mär"; the edit
    // keeps its full selection for ReplaceSelection. Nonempty text outside Weekdays() is treated
    // as a date.
    QString selected = eRemarkString->selectedText().trimmed();
    for (QChar c : {u',', u'.', u';'})
        selected.remove(c);
    SelectedText = selected.trimmed();
    if (TRemarkControl::Weekdays().contains(SelectedText))
        PopupMenuDays->popup(QCursor::pos());
    else if (!SelectedText.isEmpty())
        PopupDates->popup(QCursor::pos());
}

// Selection and start are read before setText, which drops the selection. "Mo, " replaced by "Di"
// gives "Di, " because of the comma; "08.Mär " has none, so the date gets plainSuffix, a blank.
// BuildText has to come last, when the edit holds the new text.
void TFormEditRemarks::ReplaceSelection(const QString& text, const QString& plainSuffix) {
    const QString selection = eRemarkString->selectedText();
    const int start = eRemarkString->selectionStart();
    if (start < 0)
        return;
    const QString replacement = text + (selection.contains(u',') ? QStringLiteral(", ") : plainSuffix);
    const QString current = eRemarkString->text();
    eRemarkString->setText(current.left(start) + replacement + current.mid(start + selection.size()));
    RemarkControl->BuildText();
}

void TFormEditRemarks::WeekDayClick(QAction* item) {
    // A menu text can carry an '&' marking its access key, which must not count among the two
    // letters kept: "Dienstag" gives "Di".
    const QString name = QString(item->text()).remove(u'&');
    ReplaceSelection(name.left(2), QString());
}

void TFormEditRemarks::Datumndern1Click() {
    // The picker is not owned and can outlive this dialog, so its Target points to RemarkControl
    // just while the window runs. The date inserted below is read from RemarkControl, not from the
    // picker.
    if (DatePicker) {
        DatePicker->Target = RemarkControl.get();
        kvx::ui().ExecDialog(*DatePicker);
        DatePicker->Target = nullptr;
    }
    ReplaceSelection(TRemarkControl::FormatDate(RemarkControl->Date), QStringLiteral(" "));
}

// Defined here because unique_ptr needs the complete types of Ui::FormEditRemarks and
// TRemarkControl to delete them, and the header just declares their names.
TFormEditRemarks::~TFormEditRemarks() = default;

// The order carries no meaning, since btConntectorClick goes by object name. A button added here
// also needs a row in kConnectors, or its click does nothing.
QList<QPushButton*> TFormEditRemarks::ConnectorButtons() const {
    return {ui_->btConntector1, ui_->btConntector2, ui_->btConntector2b, ui_->btConntector3,
            ui_->btConntector5, ui_->btConntector6, ui_->btConntector8};
}

void TFormEditRemarks::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

void TFormEditRemarks::FormShow() {
    RemarkControl->LoadRemark();
    mcDate->setSelectedDate(QDate::currentDate());
    setWindowTitle(kvxshell::CellDialogCaption(QStringLiteral("Bemerkungsfeld bearbeiten "), controller_));
    // Emptied first, so that showing the dialog again does not double the days. lbDaysDblClick
    // puts the first two letters of an item into the remark, so these names matter beyond display.
    lbDays->clear();
    lbDays->addItems({QStringLiteral("Montag"), QStringLiteral("Dienstag"), QStringLiteral("Mittwoch"),
                      QStringLiteral("Donnerstag"), QStringLiteral("Freitag"), QStringLiteral("Samstag"),
                      QStringLiteral("Sonntag")});
    // Called directly because textChanged stays silent when the loaded text equals what the edit
    // already held, for example when both are empty.
    eRemarkStringChange();
    if (!eRemarkString->text().trimmed().isEmpty())
        btOk->setEnabled(true);
    if (btOk->isEnabled())
        btOk->setFocus();
}

// Switching to weekdays or dates discards the text and resets RemarkControl with 1 or 2. Free text
// keeps what is there and lifts the read-only state, so a built remark can be finished by hand.
void TFormEditRemarks::rbClick(QObject* sender) {
    eRemarkString->setReadOnly(true);
    eRemarkString->setToolTip(QStringLiteral("Doppelklick um Wochentag oder Datum zu ändern "));
    if (sender == rbWeekDay) {
        eRemarkString->clear();
        RemarkControl->Reset(1);
    } else if (sender == rbDate) {
        eRemarkString->clear();
        RemarkControl->Reset(2);
    } else {
        eRemarkString->setReadOnly(false);
        eRemarkString->setToolTip(QString());
        btOk->setEnabled(true);
        eRemarkString->setFocus();
    }
}

void TFormEditRemarks::ShowBuilderText() {
    // Clearing first makes textChanged fire even when the built text equals the one shown.
    eRemarkString->clear();
    eRemarkString->setText(RemarkControl->GetText());
}

void TFormEditRemarks::lbDaysDblClick() {
    // Without a selected day there is nothing to add.
    QListWidgetItem* item = lbDays->currentItem();
    if (!item)
        return;
    RemarkControl->AddWeekday(item->text().left(2));
    ShowBuilderText();
}

void TFormEditRemarks::btConntectorClick(QObject* sender) {
    const QString name = sender ? sender->objectName() : QString();
    // The word and its kind go to AddConnector; "bis" and "-" share kind 2. A null or unknown
    // sender matches no row and leaves the text alone.
    static const struct {
        const char* name;
        const char* word;
        int kind;
    } kConnectors[] = {{"btConntector1", "ausser", 1}, {"btConntector2", "bis", 2},
                       {"btConntector2b", "-", 2},     {"btConntector3", "und", 3},
                       {"btConntector5", "nicht", 7},  {"btConntector6", "auch", 6},
                       {"btConntector8", "ab", 5}};
    for (const auto& connector : kConnectors) {
        if (name == QLatin1String(connector.name)) {
            RemarkControl->AddConnector(QString::fromLatin1(connector.word), connector.kind);
            ShowBuilderText();
            return;
        }
    }
}

// Also runs when a day is activated by double-click or Enter, and from the calendar's menu. It
// takes the selected date, which the event filter has moved to the clicked day after a right
// click.
void TFormEditRemarks::Button1Click() {
    RemarkControl->AddDate(mcDate->selectedDate());
    eRemarkString->setText(RemarkControl->GetText());
}

void TFormEditRemarks::MenuItem1Click() {
    Button1Click();
}

void TFormEditRemarks::btClearClick() {
    eRemarkString->clear();
    // The mode stays as it is and its number goes to Reset. OK is disabled after the calls that
    // change the text, so it ends up disabled whatever they do.
    RemarkControl->Reset(rbWeekDay->isChecked() ? 1 : rbDate->isChecked() ? 2 : 3);
    btOk->setEnabled(false);
}

void TFormEditRemarks::btOkClick() {
    // Stored before accept, so the text is in place when the caller's modal run returns. Any other
    // kind of owner makes the cast null and receives nothing.
    if (auto* owner = qobject_cast<TFormRefers*>(OwnerForm))
        owner->RemarkText = eRemarkString->text();
    accept();
}

void TFormEditRemarks::btAbbrechenClick() {
    reject();
}

void TFormEditRemarks::eRemarkStringChange() {
    TVLMain* controller = &controller_;
    // The text is measured in the edit's own font, so a change of that font carries over to the
    // gauge.
    kvxshell::PlaceRemarkGauge(*controller, eRemarkString, shCurrent,
                               controller->TextWidth(eRemarkString->font(), eRemarkString->text()),
                               lCutWarning, shMax2, shMax1);
}
