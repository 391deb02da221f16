/*
 * Edits a train's destination in one of three forms: one destination with via lines, two parts, or
 * up to four parts, each on its own panel. Typing moves gauges that compare each text's width with
 * the room on the poster, and a single warning is shared by the gauges of the panel in front. Two
 * timers replace station codes by names after a pause in typing; leaving a field does the same at
 * once. OK passes the dialog to TransferDestination, which reads the fields, and only then empties
 * them.
 */
#include "shell/FormEditDestStation.h"

#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTimer>

#include <algorithm>
#include <vector>

#include "document/TextFitFonts.h"
#include "document/VLMain.h"
#include "platform/DialogKeys.h"
#include "platform/PageControl.h"
#include "platform/Ui.h"
#include "settings/VLErrorManagement.h"
#include "shell/CellDialogSupport.h"
#include "shell/CellExchange.h"
#include "shell/FormEditTrackRange.h"
#include "ui_FormEditDestStation.h"

namespace {
constexpr int kExpandDelay = 3000; // ms after the last keystroke
}

TFormEditDestStation::TFormEditDestStation(TVLMain& controller, QWidget* owner, kvx::PageControl* pageControl)
    : QDialog(owner), TrackPageControl(pageControl), ui_(std::make_unique<Ui::FormEditDestStation>()),
      controller_(controller) {
    ui_->setupUi(this);
    setModal(true);
    pNormalEdit = ui_->pNormalEdit;
    pSecondDest = ui_->pSecondDest;
    pThirdFourthDest = ui_->pThirdFourthDest;
    eDestStation = ui_->eDestStation;
    Memo1 = ui_->Memo1;
    eRange1 = ui_->eRange1;
    eRange2 = ui_->eRange2;
    eSecondDestStation_1 = ui_->eSecondDestStation_1;
    eSecondDestStation_2 = ui_->eSecondDestStation_2;
    eZugteil1Bereich = ui_->eZugteil1Bereich;
    eZugteil2Bereich = ui_->eZugteil2Bereich;
    eZugteil3Bereich = ui_->eZugteil3Bereich;
    eZugteil4Bereich = ui_->eZugteil4Bereich;
    eZugteil1Ziel = ui_->eZugteil1Ziel;
    eZugteil2Ziel = ui_->eZugteil2Ziel;
    eZugteil3Ziel = ui_->eZugteil3Ziel;
    eZugteil4Ziel = ui_->eZugteil4Ziel;
    lCutWarning = ui_->lCutWarning;
    cbSecondDest = ui_->cbSecondDest;
    cbThirdFourthDest = ui_->cbThirdFourthDest;
    btOk = ui_->btOk;
    btCancel = ui_->btCancel;
    // A gauge joins an edit with two markers, one for the current width and one for the limit.
    normal_ = {eDestStation, ui_->shCurrent, ui_->shMax};
    second_[0] = {eSecondDestStation_1, ui_->shCurrent1, ui_->shMax1};
    second_[1] = {eSecondDestStation_2, ui_->shCurrent2, ui_->shMax2};
    checkMarkers_[0] = ui_->eCheckMarkers1;
    checkMarkers_[1] = ui_->eCheckMarkers2;
    checkMarkers_[2] = ui_->eCheckMarkers3;
    checkMarkers_[3] = ui_->eCheckMarkers4;
    // The four-part gauges hang on edits that hold range and destination joined. Index k must mean
    // the same part here, in checkMarkers_ and in FourPartEdits.
    parts_[0] = {checkMarkers_[0], ui_->shZugteil1Current, ui_->shZugteil1Max};
    parts_[1] = {checkMarkers_[1], ui_->shZugteil2Current, ui_->shZugteil2Max};
    parts_[2] = {checkMarkers_[2], ui_->shZugteil3Current, ui_->shZugteil3Max};
    parts_[3] = {checkMarkers_[3], ui_->shZugteil4Current, ui_->shZugteil4Max};

    // The warning keeps its room while hidden, so that the check boxes and
    // buttons below it stay where they are when it comes and goes.
    QSizePolicy keepRoom = lCutWarning->sizePolicy();
    keepRoom.setRetainSizeWhenHidden(true);
    lCutWarning->setSizePolicy(keepRoom);

    const QFont font(QStringLiteral("ZA Vuve Zeze"));
    for (QLineEdit* edit : findChildren<QLineEdit*>())
        edit->setFont(font);
    Memo1->setFont(font);

    // The dialog is the timers' parent and deletes them.
    ChangeTimer = new QTimer(this);
    ChangeTimer2 = new QTimer(this);
    for (QTimer* timer : {ChangeTimer, ChangeTimer2})
        timer->setSingleShot(true);
    // The null sender tells eDestStationExit to find the edit through ChangeTimerTag.
    connect(ChangeTimer, &QTimer::timeout, this, [this] { eDestStationExit(nullptr); });
    connect(ChangeTimer2, &QTimer::timeout, this, &TFormEditDestStation::ChangeTimer2Timer);

    for (QLineEdit* edit : {eDestStation, eSecondDestStation_1, eSecondDestStation_2, eZugteil1Ziel,
                            eZugteil2Ziel, eZugteil3Ziel, eZugteil4Ziel}) {
        // textEdited fires for typing only, not for setText. Filling the dialog therefore starts
        // no timer here, and code that sets a text must place the gauges itself.
        connect(edit, &QLineEdit::textEdited, this, [this, edit] { eDestStationChange(edit); });
        connect(edit, &QLineEdit::editingFinished, this, [this, edit] { eDestStationExit(edit); });
    }
    for (QLineEdit* edit : {eRange1, eRange2})
        connect(edit, &QLineEdit::textEdited, this, [this, edit] { eRange1Change(edit); });
    for (QLineEdit* edit : {eZugteil1Bereich, eZugteil2Bereich, eZugteil3Bereich, eZugteil4Bereich})
        connect(edit, &QLineEdit::textEdited, this, [this, edit] { eZugteil1BereichChange(edit); });
    // The memo reports changes made by code as well, which is why the code that replaces codes in
    // it blocks its signals.
    connect(Memo1, &QPlainTextEdit::textChanged, this, &TFormEditDestStation::Memo1Change);
    Memo1->installEventFilter(this);
    for (QPushButton* button :
         {ui_->btEdit, ui_->btEdit2, ui_->btZugteil1, ui_->btZugteil2, ui_->btZugteil3, ui_->btZugteil4})
        connect(button, &QPushButton::clicked, this, [this, button] { btEditClick(button); });
    // toggled also fires when code changes the box, so unticking one box inside a handler runs the
    // other box's handler before returning.
    connect(cbSecondDest, &QCheckBox::toggled, this, &TFormEditDestStation::cbSecondDestClick);
    connect(cbThirdFourthDest, &QCheckBox::toggled, this, &TFormEditDestStation::cbThirdFourthDestClick);
    connect(btOk, &QPushButton::clicked, this, &TFormEditDestStation::btOkClick);
    connect(btCancel, &QPushButton::clicked, this, &TFormEditDestStation::btCancelClick);

    ShowPanel(pNormalEdit);
    kvx::KeepEnterInFields(this);
}

TFormEditDestStation::~TFormEditDestStation() = default;

// Range and destination alternate, so part k has its range at 2k and its destination at 2k + 1:
// for k = 2 these are 4 and 5, the fields of the third part. Callers rely on this order.
std::array<QLineEdit*, 8> TFormEditDestStation::FourPartEdits() const {
    return {eZugteil1Bereich, eZugteil1Ziel, eZugteil2Bereich, eZugteil2Ziel,
            eZugteil3Bereich, eZugteil3Ziel, eZugteil4Bereich, eZugteil4Ziel};
}

// Shows the given panel and hides the other two, so one panel is in front at a time;
// ShowCutWarning depends on that.
void TFormEditDestStation::ShowPanel(QWidget* panel) {
    for (QWidget* p : {pNormalEdit, pSecondDest, pThirdFourthDest})
        p->setVisible(p == panel);
}

// The gauges count each text as the poster prints and cuts it: in the
// poster's fonts, not in the edits' own, whose size follows the system.
int TFormEditDestStation::NormalWidth() const {
    const TextFitFonts fonts = TextFitFonts::LayoutDefaults();
    // The destination prints bold, each via line regular on a line of its
    // own; each is cut alone, so the widest one decides.
    int widest = TextFitFonts::Width(fonts.Destination, eDestStation->text());
    // With a destination 180 wide and via lines of 120 and 210, the result is 210. Lines are
    // trimmed because leaving the memo trims them too.
    for (const QString& line : Memo1->toPlainText().split(u'\n'))
        widest = std::max(widest, TextFitFonts::Width(fonts.Via, line.trimmed()));
    return widest;
}

int TFormEditDestStation::SecondWidth(int k) const {
    // A part's range prints regular above its destination in bold.
    const TextFitFonts fonts = TextFitFonts::LayoutDefaults();
    const QLineEdit* range = k == 0 ? eRange1 : eRange2;
    // Range and destination stand on separate lines, so the wider one counts, not their sum.
    return std::max(TextFitFonts::Width(fonts.Via, range->text()),
                    TextFitFonts::Width(fonts.Destination, second_[k].edit->text()));
}

int TFormEditDestStation::PartWidth(int k) const {
    // A part of three or four prints its destination in bold after its
    // range on the same line.
    const auto edits = FourPartEdits();
    return TextFitFonts::PartWidth(TextFitFonts::LayoutDefaults(), edits[2 * k]->text(),
                                   edits[2 * k + 1]->text());
}

// Takes a width measured by the caller, whereas UpdateGauge leaves the measuring to the helper.
// Both touch the shared warning, so ShowCutWarning has to follow the last call of a group.
void TFormEditDestStation::PlaceGauge(const Gauge& gauge, QLineEdit* anchor, int width) {
    kvxshell::PlaceDestinationGauge(controller_, anchor, gauge.current, width, lCutWarning, gauge.max);
}

void TFormEditDestStation::UpdateGauge(const Gauge& gauge, QLineEdit* anchor) {
    kvxshell::UpdateDestinationGauge(controller_, anchor, gauge.current, lCutWarning, gauge.max);
}

void TFormEditDestStation::JoinPart(int k) {
    const auto edits = FourPartEdits();
    // "A-C" and "Bonn" give "A-C Bonn". This has to happen before the part's gauge is placed,
    // since the joined edit is its anchor.
    checkMarkers_[k]->setText(edits[2 * k]->text() + u' ' + edits[2 * k + 1]->text());
}

void TFormEditDestStation::PlaceNormalGauge() {
    PlaceGauge(normal_, eDestStation, NormalWidth());
    ShowCutWarning();
}

void TFormEditDestStation::PlaceSecondGauges() {
    // Each gauge follows its own part, whichever field was changed.
    for (int k = 0; k < 2; ++k)
        PlaceGauge(second_[k], second_[k].edit, SecondWidth(k));
    ShowCutWarning();
}

void TFormEditDestStation::PlaceFourPartGauges() {
    for (int k = 0; k < 4; ++k) {
        JoinPart(k);
        PlaceGauge(parts_[k], checkMarkers_[k], PartWidth(k));
    }
    ShowCutWarning();
}

bool TFormEditDestStation::IsCut(const Gauge& gauge) {
    // A text that ends exactly at the limit still fits. The answer comes from the markers'
    // positions, so it holds only after the gauge has been placed.
    return gauge.current->x() > gauge.max->x();
}

void TFormEditDestStation::ShowCutWarning() {
    // The panels' gauges share the one warning, and each placement decides
    // it for its own gauge alone: a short part placed last would hide the
    // warning of a long part before it. It stands while any gauge of the
    // panel in front shows a cut text.
    std::vector<const Gauge*> gauges;
    // isHidden is asked rather than isVisible, because a panel of a dialog that is not on screen
    // yet is never visible, although it may be the one chosen.
    if (!pThirdFourthDest->isHidden()) {
        for (const Gauge& gauge : parts_)
            gauges.push_back(&gauge);
    } else if (!pSecondDest->isHidden()) {
        for (const Gauge& gauge : second_)
            gauges.push_back(&gauge);
    } else {
        gauges.push_back(&normal_);
    }
    // Every placement that found a cut wrote the warning's text and colours.
    lCutWarning->setVisible(
        std::any_of(gauges.begin(), gauges.end(), [](const Gauge* gauge) { return IsCut(*gauge); }));
}

void TFormEditDestStation::RestartTimer(QTimer* timer) {
    // Starting a running timer begins its interval anew, so the pause counts from the last
    // keystroke.
    timer->setInterval(kExpandDelay);
    timer->start();
}

void TFormEditDestStation::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

void TFormEditDestStation::FormShow() {
    setWindowTitle(
        kvxshell::CellDialogCaption(QStringLiteral("Eingabe Ziel/Zwischenbahnhöfe "), controller_));
    // Comes first, so that the gauges measure station names instead of codes. It also stops the
    // timer that filling the memo has started.
    Memo1OnExit();
    if (TVLTrack* track = controller_.ActiveTrack(TrackPageControl))
        track->MeasureTextWidths();
    UpdateGauge(normal_, eDestStation);
    UpdateGauge(second_[0], eRange1);
    UpdateGauge(second_[1], eRange2);
    for (int k = 0; k < 4; ++k) {
        // The parts may have been filled by setText, which joins nothing, so the joined texts are
        // built here before they are measured.
        JoinPart(k);
        UpdateGauge(parts_[k], checkMarkers_[k]);
    }
    ShowCutWarning();
    btOk->setFocus();
}

void TFormEditDestStation::cbSecondDestClick() {
    if (cbSecondDest->isChecked()) {
        // Unticking the other box runs its handler at once. That handler finds this box ticked and
        // leaves the panels alone; otherwise the normal panel would be shown and emptied in
        // between.
        cbThirdFourthDest->setChecked(false);
        ShowPanel(pSecondDest);
        // Ticking the box empties the panel's fields, so code that fills them must tick the box
        // first and set the texts afterwards.
        for (QLineEdit* edit : {eRange1, eSecondDestStation_1, eRange2, eSecondDestStation_2})
            edit->clear();
        UpdateGauge(second_[0], eSecondDestStation_1);
        UpdateGauge(second_[1], eSecondDestStation_2);
        ShowCutWarning();
    } else if (!cbThirdFourthDest->isChecked()) {
        ShowNormalPanel();
    }
}

void TFormEditDestStation::cbThirdFourthDestClick() {
    if (cbThirdFourthDest->isChecked()) {
        // Mirrors cbSecondDestClick: the other handler sees this box ticked and does nothing.
        cbSecondDest->setChecked(false);
        ShowPanel(pThirdFourthDest);
        for (QLineEdit* edit : FourPartEdits())
            edit->clear();
        for (int k = 0; k < 4; ++k) {
            // The joined edits are no part of FourPartEdits and would otherwise keep the old text
            // under the gauges.
            checkMarkers_[k]->clear();
            UpdateGauge(parts_[k], checkMarkers_[k]);
        }
        ShowCutWarning();
    } else if (!cbSecondDest->isChecked()) {
        ShowNormalPanel();
    }
}

void TFormEditDestStation::ShowNormalPanel() {
    // Reached when neither box is ticked any more. The panel starts empty, so returning to this
    // form does not bring back an earlier destination.
    ShowPanel(pNormalEdit);
    eDestStation->clear();
    Memo1->clear();
    // The emptied panel's gauge, not the warning of the parts left behind.
    UpdateGauge(normal_, eDestStation);
    ShowCutWarning();
}

void TFormEditDestStation::btEditClick(QObject* sender) {
    // The range dialog's result is read from RangeText, which is emptied first so that no range
    // from an earlier call remains.
    RangeText.clear();
    const QString name = sender ? sender->objectName() : QString();
    QLineEdit* edit = nullptr;
    bool shortWords = false;
    // The button is recognised by its object name, so renaming one in the form breaks its link to
    // the field. A name that matches none ends the call without opening a dialog.
    if (name == QStringLiteral("btEdit"))
        edit = eRange1;
    else if (name == QStringLiteral("btEdit2"))
        edit = eRange2;
    else {
        const auto edits = FourPartEdits();
        for (int k = 0; k < 4; ++k) {
            // "btZugteil3" matches at k = 2 and picks index 4, the range of the third part.
            if (name == QStringLiteral("btZugteil%1").arg(k + 1))
                edit = edits[2 * k];
        }
        shortWords = true;
    }
    if (!edit)
        return;
    TFormEditTrackRange range(controller_, this, TrackPageControl, edit->text(), shortWords);
    kvx::ui().ExecDialog(range);
    // setText does not run the typing handlers, hence the gauges are placed by hand below.
    edit->setText(RangeText);
    if (edit == eRange1 || edit == eRange2)
        PlaceSecondGauges();
    else
        PlaceFourPartGauges();
}

bool TFormEditDestStation::eventFilter(QObject* watched, QEvent* event) {
    // The event is passed on afterwards, as the memo still needs it to end its own focus state.
    if (watched == Memo1 && event->type() == QEvent::FocusOut)
        Memo1OnExit();
    return QDialog::eventFilter(watched, event);
}

QString TFormEditDestStation::ViaText(const QStringList& lines) const {
    QStringList tidied;
    for (const QString& line : lines) {
        // Blank lines are kept as empty ones, so the number of lines does not change and each via
        // station stays in its place.
        tidied << line.trimmed();
        if (tidied.last().isEmpty())
            continue;
        const QString name = controller_.StationNameOfCode(tidied.last());
        // "0" is the answer for a text that is no known code; such a line stays as typed, apart
        // from the trimming.
        if (name != QStringLiteral("0"))
            tidied.last() = name;
    }
    return tidied.join(u'\n');
}

void TFormEditDestStation::Memo1OnExit() {
    const QString text = ViaText(Memo1->toPlainText().split(u'\n'));
    // The text is replaced only when it differs, since setPlainText resets the cursor and the undo
    // history. Blocking the signals keeps the replacement from starting the timer again.
    if (text != Memo1->toPlainText()) {
        QSignalBlocker block(Memo1);
        Memo1->setPlainText(text);
    }
    // All lines have just been looked up, so a pending look-up of the current one is no longer
    // needed.
    ChangeTimer2->stop();
}

void TFormEditDestStation::Memo1Change() {
    RestartTimer(ChangeTimer2);
    PlaceNormalGauge();
}

void TFormEditDestStation::ChangeTimer2Timer() {
    ChangeTimer2->stop();
    try {
        // Only the line with the cursor is looked up after a pause; the others are handled when
        // the memo loses focus.
        QTextCursor cursor = Memo1->textCursor();
        const QTextBlock block = cursor.block();
        const QString line = block.text().trimmed();
        if (line.isEmpty())
            return;
        const QString name = controller_.StationNameOfCode(line);
        if (name == QStringLiteral("0"))
            return;
        QSignalBlocker blocker(Memo1);
        cursor.select(QTextCursor::BlockUnderCursor);
        // This cursor spans the line's text without its line break, so inserting the name replaces
        // the code and leaves the neighbouring lines alone.
        QTextCursor lineCursor(block);
        lineCursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        lineCursor.insertText(name);
    } catch (const std::exception& e) {
        VL_LOG_EXCEPTION(this, "Code\\FormEditDestStation", "TFormEditDestStation::ChangeTimer2Timer", &e);
    }
}

void TFormEditDestStation::eDestStationChange(QObject* sender) {
    auto* edit = qobject_cast<QLineEdit*>(sender);
    if (!edit)
        return;
    if (edit == eDestStation) {
        ChangeTimerTag = 1;
        PlaceNormalGauge();
    } else if (edit == eSecondDestStation_1 || edit == eSecondDestStation_2) {
        ChangeTimerTag = edit == eSecondDestStation_1 ? 2 : 3;
        PlaceSecondGauges();
    } else {
        const QList<QLineEdit*> parts = {eZugteil1Ziel, eZugteil2Ziel, eZugteil3Ziel, eZugteil4Ziel};
        // The tag is 1 for the single destination, 2 and 3 for the two parts and 4 to 7 for the
        // four: the third part has index 2 and gets 6. eDestStationExit maps it back as position 6
        // - 1 = 5 in its own list, so both orders must agree.
        ChangeTimerTag = 4 + int(parts.indexOf(edit));
        PlaceFourPartGauges();
    }
    RestartTimer(ChangeTimer);
}

void TFormEditDestStation::eDestStationExit(QObject* sender) {
    QLineEdit* edit = qobject_cast<QLineEdit*>(sender);
    // Without a sender the call comes from the timer, and the tag names the field typed in last. A
    // tag outside 1 to 7 selects no field, and nothing is changed.
    if (!edit) {
        const QList<QLineEdit*> byTag = {eDestStation,  eSecondDestStation_1, eSecondDestStation_2,
                                         eZugteil1Ziel, eZugteil2Ziel,        eZugteil3Ziel,
                                         eZugteil4Ziel};
        if (ChangeTimerTag >= 1 && ChangeTimerTag <= 7)
            edit = byTag[ChangeTimerTag - 1];
    }
    // An empty field holds no code to look up and is left alone.
    if (edit && !edit->text().isEmpty())
        kvxshell::NormalizeStationEdit(controller_, edit);
    // Leaving the field has done the timer's work, so a run still pending is dropped.
    ChangeTimer->stop();
}

void TFormEditDestStation::eRange1Change(QObject*) {
    // Ranges hold no station codes, so typing here only moves the gauges and starts no timer.
    PlaceSecondGauges();
}

void TFormEditDestStation::eZugteil1BereichChange(QObject*) {
    PlaceFourPartGauges();
}

void TFormEditDestStation::btOkClick() {
    TVLMain* controller = &controller_;
    // Has to run before the fields are cleared, because the transfer reads them from this dialog.
    kvxshell::TransferDestination(*controller, TVLMain::DialogToModel,
                                  controller->ActiveGrid(TrackPageControl), this, CellRow, CellCol);
    eDestStation->clear();
    Memo1->clear();
    cbSecondDest->setChecked(false);
    // Measured again after the write, because the track's texts may have changed; without an
    // active track the step is skipped.
    if (TVLTrack* track = controller->ActiveTrack(TrackPageControl))
        track->MeasureTextWidths();
    accept();
}

void TFormEditDestStation::btCancelClick() {
    reject();
}

void TFormEditDestStation::reject() {
    // Escape ends here as well as the button. Unticking a box runs its handler, which shows the
    // emptied normal panel once both are off, so the next use does not start on a part panel.
    cbSecondDest->setChecked(false);
    cbThirdFourthDest->setChecked(false);
    ShowPanel(pNormalEdit);
    QDialog::reject();
}

void TFormEditDestStation::ClearFields() {
    // The boxes come first, because their handlers still switch panels and empty fields.
    cbSecondDest->setChecked(false);
    cbThirdFourthDest->setChecked(false);
    ShowPanel(pNormalEdit);
    // The search reaches the edits of all three panels, hidden ones and the joined texts under the
    // gauges included.
    for (QLineEdit* edit : findChildren<QLineEdit*>())
        edit->clear();
    Memo1->clear();
    // The timers are stopped last, because clearing the memo can start ChangeTimer2 once more.
    ChangeTimer->stop();
    ChangeTimer2->stop();
}
