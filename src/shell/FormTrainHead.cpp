/*
 * Offers the train head symbols in a list and writes the chosen one into the model for the cell
 * CellRow, CellCol. The list is filled once, in the constructor, and both buttons record in Tag
 * how the dialog was left: 1 for Ok, 2 for Cancel.
 */
#include "shell/FormTrainHead.h"

#include "document/VLMain.h"
#include "platform/DialogKeys.h"
#include "settings/FormationCodes.h"
#include "shell/CellDialogSupport.h"
#include "shell/CellExchange.h"
#include "ui_FormTrainHead.h"

TFormTrainHead::TFormTrainHead(TVLMain& controller, QWidget* owner, kvx::PageControl* pageControl)
    : QDialog(owner), TrackPageControl(pageControl), ui_(std::make_unique<Ui::FormTrainHead>()),
      controller_(controller) {
    ui_->setupUi(this);
    kvxshell::MakeToolDialog(this);
    lbLocSymbol = ui_->lbLocSymbol;
    btOk = ui_->btOk;
    btCancel = ui_->btCancel;
    connect(btOk, &QPushButton::clicked, this, &TFormTrainHead::btOkClick);
    connect(btCancel, &QPushButton::clicked, this, &TFormTrainHead::btCancelClick);
    // Needs lbLocSymbol, so it has to come after the widget pointers are set.
    FormCreate();
    kvx::KeepEnterInFields(this);
}

TFormTrainHead::~TFormTrainHead() = default;

void TFormTrainHead::FormCreate() {
    lbLocSymbol->clear();
    // Arrow heads are left out of the choice.
    for (const HeadCode& head : FormationCodes::HeadCodes()) {
        if (!head.IsArrow)
            lbLocSymbol->addItem(head.Text);
    }
    SelectEntry(QStringLiteral("normale Lok"));
}

// Only the exact text matches. If it is not in the list, the selection stays as it is.
void TFormTrainHead::SelectEntry(const QString& entry) {
    const auto found = lbLocSymbol->findItems(entry, Qt::MatchExactly);
    if (!found.isEmpty())
        lbLocSymbol->setCurrentItem(found.first());
}

void TFormTrainHead::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

// Leaves the list selection alone, so an entry selected before the show is kept.
void TFormTrainHead::FormShow() {
    setWindowTitle(kvxshell::CellDialogCaption(QStringLiteral("Loksymbol bearbeiten "), controller_));
    btOk->setFocus();
}

void TFormTrainHead::btOkClick() {
    TVLMain* controller = &controller_;
    kvxshell::TransferTrainHead(*controller, TVLMain::DialogToModel, controller->ActiveGrid(TrackPageControl),
                                this, CellRow, CellCol);
    // Back to the default only after the transfer, which needs the user's choice.
    SelectEntry(QStringLiteral("normale Lok"));
    Tag = 1;
    accept();
}

void TFormTrainHead::btCancelClick() {
    Tag = 2;
    reject();
}
