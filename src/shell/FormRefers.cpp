/*
 * Shows a train's name and five remark entries as one joined preview and carries them into the
 * model. Every text change leads to UpdatePreview, which rebuilds the preview and picks the font
 * size from the number of filled lines. The gauge has two sources: while texts are edited it
 * follows the width of the preview, on show and after applying it follows what the active track
 * has measured. The edit and delete buttons share one handler each and find their entry by the
 * digit in the button's name. CellRow and CellCol must name the train's cell before anything is
 * applied.
 */
#include "shell/FormRefers.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "document/VLDataToGrid.h"
#include "document/VLMain.h"
#include "platform/DialogKeys.h"
#include "platform/PageControl.h"
#include "shell/CellDialogSupport.h"
#include "shell/CellExchange.h"
#include "ui_FormRefers.h"

namespace {
const QString kRemarkFont = QStringLiteral("ZA Vuve Zeze");
}

TFormRefers::TFormRefers(TVLMain& controller, QWidget* owner, kvx::PageControl* pageControl)
    : QDialog(owner), TrackPageControl(pageControl), ui_(std::make_unique<Ui::FormRefers>()),
      controller_(controller) {
    ui_->setupUi(this);
    setModal(true);
    eTrainname = ui_->eTrainname;
    lTrainname = ui_->lTrainname;
    eEntry1 = ui_->eEntry1;
    eEntry2 = ui_->eEntry2;
    eEntry3 = ui_->eEntry3;
    eEntry4 = ui_->eEntry4;
    eEntry5 = ui_->eEntry5;
    lEntry5 = ui_->lEntry5;
    btEdit5 = ui_->btEdit5;
    shCurrent = ui_->shCurrent;
    shMax1 = ui_->shMax1;
    shMax2 = ui_->shMax2;
    lCutWarning = ui_->lCutWarning;
    mRawData = ui_->mRawData;
    mPreview = ui_->mPreview;
    btOk = ui_->btOk;
    btApply = ui_->btApply;
    btCancel = ui_->btCancel;
    for (QWidget* edit : {static_cast<QWidget*>(eTrainname), static_cast<QWidget*>(mPreview)}) {
        QFont font(kRemarkFont);
        font.setPointSize(14);
        edit->setFont(font);
    }
    // Only these five entries get the event filter, so eventFilter can take a lost focus as the
    // end of editing one of them.
    for (QLineEdit* entry : Entries()) {
        QFont font(kRemarkFont);
        font.setPointSize(14);
        entry->setFont(font);
        entry->installEventFilter(this);
    }
    connect(eTrainname, &QLineEdit::textChanged, this, &TFormRefers::eTrainnameChange);
    connect(eEntry5, &QLineEdit::textChanged, this, &TFormRefers::eEntry5Change);
    for (QLineEdit* entry : {eEntry1, eEntry2, eEntry3, eEntry4})
        connect(entry, &QLineEdit::textChanged, this, &TFormRefers::eEditChange);
    // The name prefix picks the handler. The button is passed along because the handler needs its
    // name to tell which entry is meant.
    for (QPushButton* button : findChildren<QPushButton*>()) {
        if (button->objectName().startsWith(QStringLiteral("btEdit")))
            connect(button, &QPushButton::clicked, this, [this, button] { btEditClick(button); });
        else if (button->objectName().startsWith(QStringLiteral("btDelete")))
            connect(button, &QPushButton::clicked, this, [this, button] { btDeleteEditFieldClick(button); });
    }
    connect(btOk, &QPushButton::clicked, this, &TFormRefers::btOkClick);
    connect(btApply, &QPushButton::clicked, this, &TFormRefers::btApplyClick);
    connect(btCancel, &QPushButton::clicked, this, &TFormRefers::btCancelClick);
    kvx::KeepEnterInFields(this);
}

// Defined here because unique_ptr needs the complete Ui class to delete it, and the header only
// declares that class.
TFormRefers::~TFormRefers() = default;

QList<QLineEdit*> TFormRefers::Entries() const {
    return {eEntry1, eEntry2, eEntry3, eEntry4, eEntry5};
}

// Counts the lines of the preview as it stands, so a text that has not gone through UpdatePreview
// is not included. The limit of four lines has to match the one there.
int TFormRefers::PreviewFontSize() const {
    return mPreview->document()->blockCount() > 4 ? 12 : 14;
}

// Empty fields leave no blank line in the preview. The name and four entries make five lines and
// give size 12; four lines or fewer give 14. The entries take the same size, while the name field
// keeps the 14 points from the constructor.
void TFormRefers::UpdatePreview() {
    QStringList lines;
    if (!eTrainname->text().isEmpty())
        lines << eTrainname->text();
    for (QLineEdit* entry : Entries()) {
        if (!entry->text().isEmpty())
            lines << entry->text();
    }
    mPreview->setPlainText(lines.join(u'\n'));
    const int size = lines.size() > 4 ? 12 : 14;
    for (QWidget* widget :
         {static_cast<QWidget*>(eEntry1), static_cast<QWidget*>(eEntry2), static_cast<QWidget*>(eEntry3),
          static_cast<QWidget*>(eEntry4), static_cast<QWidget*>(eEntry5), static_cast<QWidget*>(mPreview)}) {
        QFont font = widget->font();
        font.setPointSize(size);
        widget->setFont(font);
    }
}

// Tries the digits 1 to 5 in this order and takes the first one the name contains: "btEdit3" gives
// eEntry3. A button name with a lower digit elsewhere in it would pick the wrong entry.
QLineEdit* TFormRefers::EntryOfButton(QObject* sender) const {
    auto* button = qobject_cast<QPushButton*>(sender);
    if (!button)
        return nullptr;
    const QList<QLineEdit*> entries = Entries();
    for (int i = 0; i < 5; ++i) {
        if (button->objectName().contains(QString::number(i + 1)))
            return entries[i];
    }
    return nullptr;
}

// Works from the lines in mPreview, so the preview must be up to date before the call.
void TFormRefers::PlaceGaugeForPreview(QLineEdit* anchor) {
    TVLMain* controller = &controller_;
    kvxshell::PlaceRemarkGauge(*controller, anchor, shCurrent, kvxshell::MaxLineWidth(mPreview), lCutWarning,
                               shMax2, shMax1);
}

void TFormRefers::MeasureAndUpdateGauge() {
    TVLMain* controller = &controller_;
    // Without an active track nothing is measured anew, but the gauge is updated all the same.
    if (TVLTrack* track = controller->ActiveTrack(TrackPageControl))
        track->MeasureTextWidths();
    kvxshell::UpdateRemarkGauge(*controller, eEntry1, shCurrent, lCutWarning, shMax2, shMax1);
}

void TFormRefers::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

void TFormRefers::FormShow() {
    UpdatePreview();
    setWindowTitle(kvxshell::CellDialogCaption(QStringLiteral("Hinweise "), controller_));
    MeasureAndUpdateGauge();
    btOk->setFocus();
}

// The name and the fifth entry lock each other: text in one disables the other, and emptying it
// enables the other again.
void TFormRefers::eTrainnameChange() {
    const bool free = eTrainname->text().isEmpty();
    eEntry5->setEnabled(free);
    lEntry5->setEnabled(free);
    btEdit5->setEnabled(free);
    UpdatePreview();
    PlaceGaugeForPreview(eEntry1);
}

void TFormRefers::eEntry5Change() {
    const bool free = eEntry5->text().isEmpty();
    eTrainname->setEnabled(free);
    lTrainname->setEnabled(free);
    UpdatePreview();
}

void TFormRefers::eEditChange() {
    UpdatePreview();
}

void TFormRefers::btDeleteEditFieldClick(QObject* sender) {
    QLineEdit* entry = EntryOfButton(sender);
    if (!entry)
        return;
    // If the entry held text, clear() raises textChanged, and UpdatePreview has run by the time
    // the gauge is placed.
    entry->clear();
    PlaceGaugeForPreview(entry);
}

void TFormRefers::btEditClick(QObject* sender) {
    QLineEdit* entry = EntryOfButton(sender);
    if (!entry)
        return;
    QFont font = entry->font();
    font.setPointSize(PreviewFontSize());
    entry->setFont(font);
    // Emptied first, so that the result of an earlier call is not taken over when the editor is
    // unset or leaves nothing.
    RemarkText.clear();
    // A filled entry is unlocked for typing in place. An empty or blank one goes to the remark
    // editor, and a blank result leaves the entry as it was.
    if (!entry->text().trimmed().isEmpty()) {
        UpdatePreview();
        entry->setReadOnly(false);
        entry->setStyleSheet(QStringLiteral("background: #ffffe1;"));
        entry->setFocus();
    } else {
        if (EditRemark)
            EditRemark(*this, entry->text(), entry->font().pointSize());
        if (!RemarkText.trimmed().isEmpty())
            entry->setText(RemarkText);
        UpdatePreview();
    }
    PlaceGaugeForPreview(entry);
}

bool TFormRefers::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut) {
        // A read-only entry is not being edited, so there is nothing to lock again.
        if (auto* entry = qobject_cast<QLineEdit*>(watched); entry && !entry->isReadOnly())
            eEditFieldExit(entry);
    }
    return QDialog::eventFilter(watched, event);
}

void TFormRefers::eEditFieldExit(QLineEdit* entry) {
    entry->setStyleSheet(QString());
    entry->setReadOnly(true);
}

void TFormRefers::btApplyClick() {
    TVLMain* controller = &controller_;
    kvxshell::TransferRefers(*controller, TVLMain::DialogToModel, controller->ActiveGrid(TrackPageControl),
                             this, CellRow, CellCol);
    // Measured after the transfer, as the track would otherwise still give the widths of the old
    // texts.
    MeasureAndUpdateGauge();
}

void TFormRefers::btOkClick() {
    btApplyClick();
    // Cleared only after the transfer has had the fields. The change signals also enable the name
    // and the fifth entry again for the next use.
    eTrainname->clear();
    for (QLineEdit* entry : Entries())
        entry->clear();
    mPreview->clear();
    accept();
}

void TFormRefers::btCancelClick() {
    mPreview->clear();
    reject();
}
