/*
 * Lets the user pick a count in a spin box and leaves it in ShiftValue. Each show starts over with
 * ShiftValue 0 and a 1 in the field, and only btOkClick copies the field into ShiftValue. Enter in
 * the field and Escape end in the same handlers as the two buttons.
 */
#include "shell/FormShiftCount.h"
#include "platform/DialogKeys.h"

#include <QKeyEvent>

#include "shell/CellDialogSupport.h"
#include "ui_FormShiftCount.h"

TFormShiftCount::TFormShiftCount(QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::FormShiftCount>()) {
    ui_->setupUi(this);
    kvxshell::MakeFixedFrame(this, true);
    connect(ui_->btOk, &QPushButton::clicked, this, &TFormShiftCount::btOkClick);
    connect(ui_->btCancel, &QPushButton::clicked, this, &TFormShiftCount::btCancelClick);
    // interpretText takes over what has been typed before btOkClick reads the value.
    kvx::KeepEnterInFields(this, {{ui_->seShiftValue, [this] {
                                       ui_->seShiftValue->interpretText();
                                       btOkClick();
                                   }}});
}

TFormShiftCount::~TFormShiftCount() = default;

void TFormShiftCount::SetDirection(const QString& text) {
    ui_->laDirection->setText(text);
}

void TFormShiftCount::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

void TFormShiftCount::FormShow() {
    ShiftValue = 0;
    ui_->seShiftValue->setValue(1);
    // Centred on the parent's top-level window: with an owner of 800 x 600 at (100, 100) and a
    // dialog of 300 x 200, (499, 399) minus (149, 99) gives (350, 300). Without a parent the
    // position is left alone.
    if (parentWidget()) {
        const QRect owner = parentWidget()->window()->geometry();
        move(owner.center() - rect().center());
    }
    ui_->btOk->setFocus();
}

void TFormShiftCount::btOkClick() {
    ShiftValue = ui_->seShiftValue->value();
    done(QDialog::Accepted);
}

void TFormShiftCount::btCancelClick() {
    ShiftValue = 0;
    done(QDialog::Rejected);
}

void TFormShiftCount::keyPressEvent(QKeyEvent* event) {
    // Enter in the spin edit or on the form itself means "Ok"; on a button
    // it presses that button.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        (focusWidget() == nullptr || focusWidget() == ui_->seShiftValue ||
         ui_->seShiftValue->isAncestorOf(focusWidget()) || focusWidget() == this)) {
        ui_->seShiftValue->interpretText();
        btOkClick();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        btCancelClick();
        return;
    }
    QDialog::keyPressEvent(event);
}
