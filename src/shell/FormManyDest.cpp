/*
 * Asks for one station and leaves it in ManyDestResult for the caller. Each showing starts with an
 * empty field and an empty result. The entry goes through NormalizeStationEdit when editing ends,
 * and btOkClick copies whatever the field then holds.
 */
#include "shell/FormManyDest.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include "document/VLMain.h"
#include "platform/DialogKeys.h"
#include "shell/CellDialogSupport.h"
#include "ui_FormManyDest.h"

TFormManyDest::TFormManyDest(TVLMain& controller, QWidget* owner)
    : QDialog(owner), ui_(std::make_unique<Ui::FormManyDest>()), controller_(controller) {
    ui_->setupUi(this);
    setModal(true);
    eManyDests = ui_->eManyDests;
    btOk = ui_->btOk;
    btCancel = ui_->btCancel;
    eManyDests->installEventFilter(this);
    connect(eManyDests, &QLineEdit::editingFinished, this, &TFormManyDest::eManyDestsExit);
    connect(btOk, &QPushButton::clicked, this, &TFormManyDest::btOkClick);
    connect(btCancel, &QPushButton::clicked, this, &TFormManyDest::btCancelClick);
    kvx::KeepEnterInFields(this);
}

TFormManyDest::~TFormManyDest() = default;

void TFormManyDest::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

void TFormManyDest::FormShow() {
    eManyDests->clear();
    // A dialog closed through QDialog's own reject does not pass through btCancelClick, so the
    // result has to be empty from the start.
    ManyDestResult.clear();
    setWindowTitle(
        kvxshell::CellDialogCaption(QStringLiteral("Zielbahnhof für alle markierten Wagen: "), controller_));
    btOk->setFocus();
}

// Enter in the field works like leaving it and pressing OK. The station is normalized first
// because btOkClick reads the field's text. Returning true swallows the key, so the line edit does
// not handle it a second time.
bool TFormManyDest::eventFilter(QObject* watched, QEvent* event) {
    if (watched == eManyDests && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            eManyDestsExit();
            btOkClick();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFormManyDest::eManyDestsExit() {
    kvxshell::NormalizeStationEdit(controller_, eManyDests);
}

void TFormManyDest::btOkClick() {
    ManyDestResult = eManyDests->text();
    accept();
}

void TFormManyDest::btCancelClick() {
    ManyDestResult.clear();
    reject();
}
