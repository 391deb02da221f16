/*
 * Runs a tool dialog with four pairs of category and number fields. Each showing rebuilds the
 * caption from the controller and puts the focus on OK. OK passes the dialog itself, the active
 * grid and CellRow and CellCol to TransferTrainNumbers, so the cell has to be set before OK is
 * pressed. Cancel closes without writing.
 */
#include "shell/FormZuggattung_ZugNr.h"

#include "document/VLMain.h"
#include "platform/DialogKeys.h"
#include "shell/CellDialogSupport.h"
#include "shell/CellExchange.h"
#include "ui_FormZuggattung_ZugNr.h"

TFormZuggattung_ZugNr::TFormZuggattung_ZugNr(TVLMain& controller, QWidget* owner,
                                             kvx::PageControl* pageControl)
    : QDialog(owner), TrackPageControl(pageControl), ui_(std::make_unique<Ui::FormZuggattung_ZugNr>()),
      controller_(controller) {
    ui_->setupUi(this);
    kvxshell::MakeToolDialog(this);
    // These pointers are shortcuts to widgets that setupUi has made, so they can be taken only
    // after it.
    eZugTyp = ui_->eZugTyp;
    eNummer = ui_->eNummer;
    eZugTyp2 = ui_->eZugTyp2;
    eNummer2 = ui_->eNummer2;
    eZugTyp3 = ui_->eZugTyp3;
    eNummer3 = ui_->eNummer3;
    eZugTyp4 = ui_->eZugTyp4;
    eNummer4 = ui_->eNummer4;
    btOk = ui_->btOk;
    btAbbrechen = ui_->btAbbrechen;
    connect(btOk, &QPushButton::clicked, this, &TFormZuggattung_ZugNr::btOkClick);
    connect(btAbbrechen, &QPushButton::clicked, this, &TFormZuggattung_ZugNr::btAbbrechenClick);
    // The form names OK the default button: Enter in any edit writes the pairs.
    kvx::KeepEnterInFields(this);
}

TFormZuggattung_ZugNr::~TFormZuggattung_ZugNr() = default;

void TFormZuggattung_ZugNr::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

void TFormZuggattung_ZugNr::FormShow() {
    setWindowTitle(kvxshell::CellDialogCaption(QStringLiteral("Bearbeiten: "), controller_));
    btOk->setFocus();
}

void TFormZuggattung_ZugNr::btOkClick() {
    TVLMain* controller = &controller_;
    kvxshell::TransferTrainNumbers(*controller, TVLMain::DialogToModel,
                                   controller->ActiveGrid(TrackPageControl), this, CellRow, CellCol);
    // Clearing has to follow the transfer, which takes its values from this dialog. Cancel skips
    // it and leaves the texts in the fields.
    for (QLineEdit* edit : {eZugTyp, eNummer, eZugTyp2, eNummer2, eZugTyp3, eNummer3, eZugTyp4, eNummer4})
        edit->clear();
    accept();
}

void TFormZuggattung_ZugNr::btAbbrechenClick() {
    reject();
}
