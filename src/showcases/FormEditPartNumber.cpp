/*
 * Shows the order header in a form and writes it back on OK. Each time the dialog is shown it
 * loads the header, if there is one; OK checks the period, saves, has the renderer refill the
 * order sheet and closes. The captions of the two date buttons are the storage for the validity
 * dates while the dialog is open, and a date dialog returns its result through PickedDate. The
 * extra-order fields are switched by the tick box or by the order kind, and each switch empties
 * the size edits.
 */
#include "showcases/FormEditPartNumber.h"

#include "document/VLDataToGrid.h"
#include "document/VLMain.h"
#include "platform/Format.h"
#include "platform/Ui.h"
#include "settings/VLErrorManagement.h"
#include "showcases/FormChangeDate.h"
#include "showcases/ShowcaseSupport.h"
#include "ui_FormEditPartNumber.h"

// Also the mark for "no date": saving turns a button with this caption into an empty date, and
// PickDate then opens the date dialog without a preset. The buttons' initial captions must
// therefore match it exactly.
const QString TFormEditPartNumber::NoDateCaption = QStringLiteral("Datum auswählen");

namespace {

// The item whose text is the value; none (-1) when no item has it.
void SelectText(QComboBox* box, const QString& text) {
    // With -1 the box shows no text, and SaveToShowCase skips an empty box, so a stored value that
    // the list lacks stays in the header.
    box->setCurrentIndex(box->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive));
}

} // namespace

TFormEditPartNumber::TFormEditPartNumber(TVLMain& controller, QWidget* owner)
    : QDialog(owner), ui_(std::make_unique<Ui::FormEditPartNumber>()), controller_(controller) {
    ui_->setupUi(this);
    ui_->pExtra->setEnabled(false);
    connect(ui_->btOk, &QPushButton::clicked, this, &TFormEditPartNumber::btOkClick);
    connect(ui_->btCancel, &QPushButton::clicked, this, &TFormEditPartNumber::btCancelClick);
    // activated and clicked come from the user only. Filling the form in LoadFromShowCase thus
    // does not run these handlers, which would empty the size edits.
    connect(ui_->cbArtOrder, &QComboBox::activated, this, &TFormEditPartNumber::cbArtOrderChange);
    connect(ui_->cbExtra, &QCheckBox::clicked, this, &TFormEditPartNumber::cbExtraClick);
    connect(ui_->btDate1, &QPushButton::clicked, this, &TFormEditPartNumber::btDate1Click);
    connect(ui_->btDate2, &QPushButton::clicked, this, &TFormEditPartNumber::btDate2Click);
    // textChanged also fires when code sets the text, so the comparison with the paper size runs
    // during loading too.
    connect(ui_->eHeight_2, &QLineEdit::textChanged, this, &TFormEditPartNumber::eHeight_2Change);
    connect(ui_->eWidth_2, &QLineEdit::textChanged, this, &TFormEditPartNumber::eWidth_2Change);
}

TFormEditPartNumber::~TFormEditPartNumber() = default;

void TFormEditPartNumber::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

void TFormEditPartNumber::FormShow() {
    LoadFromShowCase();
    ui_->btOk->setFocus();
}

// A document without a header counts as loaded and leaves the form as it stands; false means that
// an exception was logged.
bool TFormEditPartNumber::LoadFromShowCase() {
    try {
        const TVLShowCase* header = controller_.Station().OrderHeader.get();
        if (!header)
            return true;
        ui_->ePartNumber->setText(header->PartNumber);
        // The extra-order state comes first: switching it on empties the
        // size edits, which would otherwise hide the stored sizes.
        ui_->cbExtra->setChecked(header->ExtraOrder);
        // setChecked does not emit clicked, so the handler is called by hand to enable the fields.
        if (header->ExtraOrder)
            cbExtraClick();
        SelectText(ui_->cbExemplar, QString::number(header->Specimens));
        // The paper sizes go in before the visible ones, because filling eHeight_2 and eWidth_2 at
        // once compares them with the texts of these two edits.
        ui_->eHeight_1->setText(kvxshowcases::SizeText(header->PaperFormat_Height));
        ui_->eWidth_1->setText(kvxshowcases::SizeText(header->PaperFormat_Width));
        SelectText(ui_->cbShowcase, QString::number(header->ShowCaseCount));
        ui_->eHeight_2->setText(kvxshowcases::SizeText(header->VisiblePaperFormat_Height));
        ui_->eWidth_2->setText(kvxshowcases::SizeText(header->VisiblePaperFormat_Width));
        SelectText(ui_->cbArtOrder, header->OrderKind);
        if (!header->OrderRangeFrom.trimmed().isEmpty())
            ui_->btDate1->setText(header->OrderRangeFrom.trimmed());
        if (!header->OrderRangeTo.trimmed().isEmpty())
            ui_->btDate2->setText(header->OrderRangeTo.trimmed());
        return true;
    } catch (const std::exception& e) {
        VL_LOG_EXCEPTION(this, "Code\\showcases\\FormEditPartNumber", "TFormEditPartNumber::LoadFromShowCase",
                         &e);
        return false;
    }
}

// Returns false at the first refused entry, on which btOkClick keeps the dialog open. Number
// fields and boxes left empty do not touch the header's value, whereas an empty order number is
// stored as such.
bool TFormEditPartNumber::SaveToShowCase() {
    try {
        TVLStation& station = controller_.Station();
        // A header made for this save goes to the document only when the
        // whole save succeeds.
        std::unique_ptr<TVLShowCase> created;
        TVLShowCase* header = station.OrderHeader.get();
        if (!header) {
            created = std::make_unique<TVLShowCase>();
            header = created.get();
        }
        // An empty edit succeeds without a change; a text that is no number shows the given error
        // and leaves the field as it was.
        const auto readReal = [](const QLineEdit* edit, double& field, const QString& error) {
            if (edit->text().isEmpty())
                return true;
            double value = 0;
            if (!kvx::Format::TryStrToFloat(edit->text(), value)) {
                kvx::ui().Error(error);
                return false;
            }
            field = value;
            return true;
        };

        header->PartNumber = ui_->ePartNumber->text();
        if (!ui_->cbExemplar->currentText().isEmpty()) {
            int value = 0;
            if (!kvx::Format::TryStrToInt(ui_->cbExemplar->currentText(), value)) {
                kvx::ui().Error(QStringLiteral("Fehler in der Eingabe der Exemplaranzahl !"));
                return false;
            }
            header->Specimens = value;
        }
        // The || stops at the first bad size, so the user gets one error box, not two.
        if (!readReal(ui_->eHeight_1, header->PaperFormat_Height,
                      QStringLiteral("Fehler in der Eingabe der Papier - Höhe !")) ||
            !readReal(ui_->eWidth_1, header->PaperFormat_Width,
                      QStringLiteral("Fehler in der Eingabe der Papier - Breite !")))
            return false;
        if (!ui_->cbShowcase->currentText().isEmpty())
            header->ShowCaseCount = kvx::Format::StrToInt(ui_->cbShowcase->currentText());
        if (!ui_->cbArtOrder->currentText().isEmpty())
            header->OrderKind = ui_->cbArtOrder->currentText();
        if (!readReal(ui_->eHeight_2, header->VisiblePaperFormat_Height,
                      QStringLiteral("Fehler in der Eingabe der sichtbare Papier - Höhe !")) ||
            !readReal(ui_->eWidth_2, header->VisiblePaperFormat_Width,
                      QStringLiteral("Fehler in der Eingabe der sichtbaren Papier - Breite !")))
            return false;
        header->ExtraOrder = ui_->cbExtra->isChecked();
        header->OrderRangeFrom = ui_->btDate1->text() != NoDateCaption ? ui_->btDate1->text() : QString();
        header->OrderRangeTo = ui_->btDate2->text() != NoDateCaption ? ui_->btDate2->text() : QString();
        // Until this move an early return or an exception destroys the new header together with
        // created; afterwards the station owns it.
        if (created)
            station.OrderHeader = std::move(created);
        return true;
    } catch (const std::exception& e) {
        VL_LOG_EXCEPTION(this, "Code\\showcases\\FormEditPartNumber", "TFormEditPartNumber::SaveToShowCase",
                         &e);
        return false;
    }
}

// Empties the sizes in both directions, on and off, so stored sizes must be filled in after this
// call. Edits left empty here do not overwrite the header's sizes on saving.
void TFormEditPartNumber::EnableExtraOrder(bool enable) {
    for (QWidget* w : {static_cast<QWidget*>(ui_->pExtra), static_cast<QWidget*>(ui_->cbExemplar),
                       static_cast<QWidget*>(ui_->cbShowcase), static_cast<QWidget*>(ui_->eHeight_1),
                       static_cast<QWidget*>(ui_->eWidth_1), static_cast<QWidget*>(ui_->eHeight_2),
                       static_cast<QWidget*>(ui_->eWidth_2)})
        w->setEnabled(enable);
    for (QLineEdit* edit : {ui_->eHeight_1, ui_->eWidth_1, ui_->eHeight_2, ui_->eWidth_2})
        edit->clear();
}

void TFormEditPartNumber::cbArtOrderChange() {
    // The fourth kind is an order of the all-tracks posters only: no extra
    // order besides it, and its fields are the order itself.
    const bool allTracksOnly = ui_->cbArtOrder->currentIndex() == 3;
    ui_->cbExtra->setVisible(!allTracksOnly);
    ui_->cbExtra->setChecked(false);
    // The tick is taken off but the fields are enabled for the fourth kind, so such an order is
    // saved with ExtraOrder false and its sizes can still be entered.
    EnableExtraOrder(allTracksOnly);
}

void TFormEditPartNumber::cbExtraClick() {
    EnableExtraOrder(ui_->cbExtra->isChecked());
}

void TFormEditPartNumber::btDate1Click() {
    PickDate(true);
}

void TFormEditPartNumber::btDate2Click() {
    PickDate(false);
}

void TFormEditPartNumber::PickDate(bool first) {
    QPushButton* button = first ? ui_->btDate1 : ui_->btDate2;
    try {
        // Emptied first, so that a cancelled dialog cannot hand over the date picked before.
        PickedDate.clear();
        // The date dialog casts its owner to this class to fill PickedDate, so the owner passed
        // must be this dialog.
        TFormChangeDate dialog(controller_, this);
        if (button->text() != NoDateCaption)
            dialog.DateText = DatePreset(button->text());
        // The result is not needed: PickedDate stays empty after Cancel and after a refused date.
        // With the caption "13.12.2026" the preset is "13.Dez 2026"; if OK returns just that, the
        // button keeps "13.12.2026".
        kvx::ui().ExecDialog(dialog);
        // A date taken unchanged keeps the form the header holds it in.
        if (!PickedDate.trimmed().isEmpty() && PickedDate != dialog.DateText)
            button->setText(PickedDate);
    } catch (const std::exception& e) {
        VL_LOG_EXCEPTION(this, "Code\\showcases\\FormEditPartNumber", "TFormEditPartNumber::PickDate", &e);
    }
}

QString TFormEditPartNumber::DatePreset(const QString& caption) {
    // The editor and the transfer files keep the validity as "13.12.2026";
    // the date dialog takes and checks "13.Dez 2026".
    QDate date;
    if (kvx::Format::TryStrToDate(caption, date))
        return kvx::Format::DateToMonthStr(date);
    return caption;
}

void TFormEditPartNumber::eHeight_2Change() {
    // The last argument tells height (true) from width (false).
    kvxshowcases::WarnWhenVisibleExceedsPaper(ui_->eHeight_2->text(), ui_->eHeight_1->text(), true);
}

void TFormEditPartNumber::eWidth_2Change() {
    kvxshowcases::WarnWhenVisibleExceedsPaper(ui_->eWidth_2->text(), ui_->eWidth_1->text(), false);
}

void TFormEditPartNumber::btOkClick() {
    // Checked before anything reaches the order header: a refused period
    // leaves it as it was and the dialog open with the picked dates.
    if (kvxshowcases::RefuseReversedPeriod(ui_->btDate1->text(), ui_->btDate2->text()))
        return;
    // A failed save has already been reported or logged, so the dialog just stays open.
    if (!SaveToShowCase())
        return;
    // Comes after the save, so that the sheet is filled from the new header values.
    controller_.Renderer().FillOrderSheet(SheetGrid);
    accept();
}

void TFormEditPartNumber::btCancelClick() {
    reject();
}

// accept, reject and closing the window all end here, so the form is emptied whichever way it is
// left.
void TFormEditPartNumber::done(int result) {
    FormClose();
    QDialog::done(result);
}

// Must run after SaveToShowCase, which reads these controls. Setting the index by code does not
// emit activated, so cbArtOrderChange is not run.
void TFormEditPartNumber::FormClose() {
    for (QLineEdit* edit : {ui_->ePartNumber, ui_->eHeight_1, ui_->eWidth_1, ui_->eHeight_2, ui_->eWidth_2})
        edit->clear();
    for (QComboBox* box : {ui_->cbArtOrder, ui_->cbExemplar, ui_->cbShowcase})
        box->setCurrentIndex(0);
}
