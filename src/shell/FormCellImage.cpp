/*
 * Lets the user pick a picture for one item and hands the choice to TransferCellImage, which gets
 * this dialog to read from. The work on tree and preview is passed to a TWaggonImageTree; the
 * dialog adds the buttons and the cell position. CellRow and CellCol must be set before OK,
 * because the write goes to that cell.
 */
#include "shell/FormCellImage.h"

#include "document/VLMain.h"
#include "platform/DialogKeys.h"
#include "shell/CellDialogSupport.h"
#include "shell/CellExchange.h"
#include "ui_FormCellImage.h"

TFormCellImage::TFormCellImage(TVLMain& controller, QWidget* owner, kvx::PageControl* pageControl)
    : QDialog(owner), TrackPageControl(pageControl), ui_(std::make_unique<Ui::FormCellImage>()),
      controller_(controller) {
    ui_->setupUi(this);
    setModal(true);
    TreeView1 = ui_->TreeView1;
    Preview = ui_->Preview;
    btOk = ui_->btOk;
    btCancel = ui_->btCancel;
    btReset = ui_->btReset;
    // Built after setupUi, which creates the widgets it works on, and before the connections,
    // whose slots use it.
    tree_ = std::make_unique<TWaggonImageTree>(TreeView1, Preview, btReset, QSize(204, 107));
    connect(TreeView1, &QTreeWidget::itemSelectionChanged, this, &TFormCellImage::TreeView1Change);
    connect(btOk, &QPushButton::clicked, this, &TFormCellImage::btOkClick);
    connect(btCancel, &QPushButton::clicked, this, &TFormCellImage::btCancelClick);
    connect(btReset, &QPushButton::clicked, this, &TFormCellImage::btResetClick);
    kvx::KeepEnterInFields(this);
}

TFormCellImage::~TFormCellImage() = default;

void TFormCellImage::LoadWaggonImageList(TVLWaggon* item) {
    // Only a pointer is kept; the item belongs to the document.
    Waggon = item;
    tree_->Load(item);
}

QString TFormCellImage::GetSelectedImageFile() const {
    return tree_->SelectedImageFile();
}

bool TFormCellImage::PictureChosen() const {
    return tree_->Chosen();
}

void TFormCellImage::UpdateListSelection(const QString& imageFile) {
    tree_->Select(imageFile);
}

void TFormCellImage::TreeView1Change() {
    tree_->SelectionChanged();
}

void TFormCellImage::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

void TFormCellImage::FormShow() {
    TreeView1->setFocus();
}

void TFormCellImage::btOkClick() {
    TVLMain* controller = &controller_;
    // Writes before the dialog closes, while the tree still holds the selection.
    kvxshell::TransferCellImage(*controller, TVLMain::DialogToModel, controller->ActiveGrid(TrackPageControl),
                                this, CellRow, CellCol);
    Tag = 1;
    accept();
}

void TFormCellImage::btCancelClick() {
    Tag = 2;
    reject();
}

void TFormCellImage::btResetClick() {
    // Reset is an OK with nothing selected: the selection is dropped first, so that the transfer
    // finds no picture.
    tree_->Unselect();
    btOkClick();
}
