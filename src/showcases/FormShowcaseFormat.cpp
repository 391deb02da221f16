/*
 * Shows one showcase row in a dialog, lets the planner change it and writes it back to the order
 * header of the station. CellRow is the key: it must be set before the dialog is shown, because
 * showing it looks up the header row whose SheetRow equals it or makes a new row. OK copies the
 * fields into that row, hands a new one to the header and refills the order sheet; delete takes
 * the row out and refills too. Whichever way the dialog ends, done() runs FormClose, which empties
 * the fields and drops a row that was not handed over.
 */
#include "showcases/FormShowcaseFormat.h"

#include "document/VLDataToGrid.h"
#include "document/VLMain.h"
#include "platform/Format.h"
#include "platform/PageControl.h"
#include "platform/Ui.h"
#include "settings/VLErrorManagement.h"
#include "showcases/ShowcaseSupport.h"
#include "ui_FormShowcaseFormat.h"

TFormShowcaseFormat::TFormShowcaseFormat(TVLMain& controller, QWidget* owner, kvx::PageControl* pageControl)
    : QDialog(owner), TrackPageControl(pageControl), ui_(std::make_unique<Ui::FormShowcaseFormat>()),
      controller_(controller) {
    ui_->setupUi(this);
    connect(ui_->btOk, &QPushButton::clicked, this, &TFormShowcaseFormat::btOkClick);
    connect(ui_->btCancel, &QPushButton::clicked, this, &TFormShowcaseFormat::btCancelClick);
    connect(ui_->btDeleteRow, &QPushButton::clicked, this, &TFormShowcaseFormat::btDeleteRowClick);
    connect(ui_->rbSingle, &QRadioButton::clicked, this, &TFormShowcaseFormat::rbSingleClick);
    connect(ui_->rbDouble, &QRadioButton::clicked, this, &TFormShowcaseFormat::rbDoubleClick);
    connect(ui_->rbThree, &QRadioButton::clicked, this, &TFormShowcaseFormat::rbThreeClick);
    connect(ui_->rbFour, &QRadioButton::clicked, this, &TFormShowcaseFormat::rbFourClick);
    connect(ui_->eHeight_2, &QLineEdit::textChanged, this, &TFormShowcaseFormat::eHeight_2Change);
    connect(ui_->eWidth_2, &QLineEdit::textChanged, this, &TFormShowcaseFormat::eWidth_2Change);
}

TFormShowcaseFormat::~TFormShowcaseFormat() = default;

kvx::StringGrid* TFormShowcaseFormat::Sheet() const {
    return controller_.ActiveGrid(TrackPageControl);
}

// Returns the first header row stored from CellRow. Without a match, an empty row owned by ownRow_
// is returned and IsNewRow is set, which later tells btOkClick to add it. IsNewRow is reset first
// because the same dialog object can be shown again for another row.
TVLShowCaseRows* TFormShowcaseFormat::FindRow() {
    IsNewRow = false;
    if (TVLShowCase* header = controller_.Station().OrderHeader.get())
        for (const auto& row : header->Rows)
            if (row->SheetRow == CellRow)
                return row.get();
    ownRow_ = std::make_unique<TVLShowCaseRows>();
    IsNewRow = true;
    return ownRow_.get();
}

// The fields are filled on showing and not in the constructor, since CellRow is not a constructor
// argument and is still 0 there.
void TFormShowcaseFormat::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

void TFormShowcaseFormat::FormShow() {
    if (controller_.Station().OrderHeader) {
        Row = FindRow();
    } else {
        ownRow_ = std::make_unique<TVLShowCaseRows>();
        Row = ownRow_.get();
    }
    // Defaults go in before ShowRow, so nothing from an earlier showing remains if ShowRow gives
    // up early.
    SelectKind(1);
    for (QLineEdit* edit : {ui_->eTrack, ui_->eHeight_1, ui_->eWidth_1, ui_->eHeight_2, ui_->eWidth_2})
        edit->clear();
    ui_->cbVodCount->setCurrentIndex(0);
    ShowRow();
    ui_->btOk->setFocus();
}

bool TFormShowcaseFormat::ShowRow() {
    if (!Row)
        return false;
    try {
        ui_->eTrack->setText(Row->Gleis);
        // The paper size has to be set before the visible size: setText on eHeight_2 and eWidth_2
        // fires textChanged, and the handlers compare with eHeight_1 and eWidth_1, which were
        // cleared just before.
        ui_->eHeight_1->setText(kvxshowcases::SizeText(Row->PaperFormat_Height));
        ui_->eWidth_1->setText(kvxshowcases::SizeText(Row->PaperFormat_Width));
        ui_->eHeight_2->setText(kvxshowcases::SizeText(Row->ShownPaperFormat_Height));
        ui_->eWidth_2->setText(kvxshowcases::SizeText(Row->ShownPaperFormat_Width));
        // A stored kind outside 1 to 4, such as 0, is shown as a single showcase, so one button is
        // checked in any case.
        SelectKind(Row->ShowCaseType >= 1 && Row->ShowCaseType <= 4 ? Row->ShowCaseType : 1);
        if (Row->CountTrackIndicator != 0)
            ui_->cbVodCount->setCurrentIndex(
                ui_->cbVodCount->findText(QString::number(Row->CountTrackIndicator)));
        else
            ui_->cbVodCount->setCurrentIndex(0);
        ui_->cbPrinttrack->setChecked(Row->Reprint);
        return true;
    } catch (const std::exception& e) {
        VL_LOG_EXCEPTION(this, "Code\\showcases\\FormShowcaseFormat", "TFormShowcaseFormat::ShowRow", &e);
        return false;
    }
}

// Copies the fields into Row. False means that the dialog must stay open; a size that is not a
// number also brings up its own message.
bool TFormShowcaseFormat::ReadRow() {
    if (!Row)
        return false;
    Row->Gleis = ui_->eTrack->text();
    const struct {
        QLineEdit* edit;
        double* field;
        const char16_t* error;
    } sizes[] = {
        {ui_->eHeight_1, &Row->PaperFormat_Height, u"Fehler in der Eingabe der Papier - Höhe !"},
        {ui_->eWidth_1, &Row->PaperFormat_Width, u"Fehler in der Eingabe der Papier - Breite !"},
        {ui_->eHeight_2, &Row->ShownPaperFormat_Height,
         u"Fehler in der Eingabe der sichtbaren Papier - Höhe !"},
        {ui_->eWidth_2, &Row->ShownPaperFormat_Width,
         u"Fehler in der Eingabe der sichtbaren Papier - Breite !"},
    };
    // The sizes are checked in table order and the first bad one ends the reading, so the planner
    // sees one message at a time.
    for (const auto& size : sizes) {
        double value = 0;
        if (!kvx::Format::TryStrToFloat(size.edit->text(), value)) {
            kvx::ui().Error(QString::fromUtf16(size.error));
            return false;
        }
        *size.field = value;
    }
    // Single is the fallback when none of the other three buttons is checked; with rbThree checked
    // the kind becomes 3.
    Row->ShowCaseType = 1;
    if (ui_->rbDouble->isChecked())
        Row->ShowCaseType = 2;
    else if (ui_->rbThree->isChecked())
        Row->ShowCaseType = 3;
    else if (ui_->rbFour->isChecked())
        Row->ShowCaseType = 4;
    int count = 0;
    if (!kvx::Format::TryStrToInt(ui_->cbVodCount->currentText(), count))
        return false; // no count chosen: the dialog waits for one
    Row->CountTrackIndicator = count;
    Row->Reprint = ui_->cbPrinttrack->isChecked();
    // Ties the row to its sheet row; FindRow and btDeleteRowClick find it again by this number.
    Row->SheetRow = CellRow;
    return true;
}

// Sets all four buttons, so a kind from 1 to 4 leaves just its own checked. setChecked does not
// emit clicked, so the click handlers that call this are not triggered again.
void TFormShowcaseFormat::SelectKind(int kind) {
    ui_->rbSingle->setChecked(kind == 1);
    ui_->rbDouble->setChecked(kind == 2);
    ui_->rbThree->setChecked(kind == 3);
    ui_->rbFour->setChecked(kind == 4);
}

void TFormShowcaseFormat::rbSingleClick() {
    SelectKind(1);
}
void TFormShowcaseFormat::rbDoubleClick() {
    SelectKind(2);
}
void TFormShowcaseFormat::rbThreeClick() {
    SelectKind(3);
}
void TFormShowcaseFormat::rbFourClick() {
    SelectKind(4);
}

void TFormShowcaseFormat::eHeight_2Change() {
    kvxshowcases::WarnWhenVisibleExceedsPaper(ui_->eHeight_2->text(), ui_->eHeight_1->text(), true);
}

void TFormShowcaseFormat::eWidth_2Change() {
    kvxshowcases::WarnWhenVisibleExceedsPaper(ui_->eWidth_2->text(), ui_->eWidth_1->text(), false);
}

void TFormShowcaseFormat::btOkClick() {
    kvx::StringGrid* grid = Sheet();
    if (!ReadRow())
        return;
    TVLShowCase* header = controller_.Station().OrderHeader.get();
    // Ownership passes to the header, while Row goes on pointing at the same object. This must
    // come before accept(), because FormClose destroys whatever ownRow_ still holds.
    if (IsNewRow && header && ownRow_)
        header->AddRow(std::move(ownRow_));
    controller_.Renderer().FillOrderSheet(grid);
    accept();
}

void TFormShowcaseFormat::btDeleteRowClick() {
    try {
        if (TVLShowCase* header = controller_.Station().OrderHeader.get()) {
            for (auto it = header->Rows.begin(); it != header->Rows.end(); ++it) {
                if ((*it)->SheetRow == CellRow) {
                    // Row is cleared before the erase destroys the object it points at.
                    if (Row == it->get())
                        Row = nullptr;
                    header->Rows.erase(it);
                    // The erase invalidates the iterator, so the loop must end here. For a new row
                    // nothing matches, and FormClose discards it.
                    break;
                }
            }
        }
    } catch (const std::exception& e) {
        VL_LOG_EXCEPTION(this, "Code\\showcases\\FormShowcaseFormat", "TFormShowcaseFormat::btDeleteRowClick",
                         &e);
    }
    controller_.Renderer().FillOrderSheet(Sheet());
    accept();
}

void TFormShowcaseFormat::btCancelClick() {
    reject();
}

// accept() and reject() both end in done(), so the clean-up here covers OK, delete, cancel and the
// Escape key.
void TFormShowcaseFormat::done(int result) {
    FormClose();
    QDialog::done(result);
}

void TFormShowcaseFormat::FormClose() {
    for (QLineEdit* edit : {ui_->eTrack, ui_->eHeight_1, ui_->eWidth_1, ui_->eHeight_2, ui_->eWidth_2})
        edit->clear();
    SelectKind(1);
    ui_->cbPrinttrack->setChecked(false);
    ui_->cbVodCount->setCurrentIndex(0);
    // A new row that OK did not hand to the order header is discarded.
    if (ownRow_ && Row == ownRow_.get())
        Row = nullptr;
    // Row was reset above if it pointed at this object, so it does not dangle. After OK handed the
    // row over, there is nothing left here to destroy.
    ownRow_.reset();
}
