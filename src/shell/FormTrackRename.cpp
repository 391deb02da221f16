/*
 * Edits a track name while keeping the full caption aside. FormShow saves the caption and cuts its
 * prefix, accepting puts the prefix back, and cancelling restores the saved caption. TrackCaption
 * is thus a full caption again after each of these ways out, ready for the next show.
 */
#include "shell/FormTrackRename.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>

#include "platform/DialogKeys.h"
#include "platform/Ui.h"
#include "ui_FormTrackRename.h"

TFormTrackRename::TFormTrackRename(QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::FormTrackRename>()) {
    ui_->setupUi(this);
    // setWindowFlags replaces the flags as a whole, and with CustomizeWindowHint only the title
    // bar is asked for.
    setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    connect(ui_->btReset, &QPushButton::clicked, this, &TFormTrackRename::btResetClick);
    connect(ui_->btAccept, &QPushButton::clicked, this, &TFormTrackRename::btAcceptClick);
    connect(ui_->btCancel, &QPushButton::clicked, this, &TFormTrackRename::btCancelClick);
    kvx::KeepEnterInFields(this, {{ui_->edTrackCaption, [this] { btAcceptClick(); }}});
}

TFormTrackRename::~TFormTrackRename() = default;

void TFormTrackRename::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

void TFormTrackRename::FormShow() {
    // Saved before the prefix is cut, as "Gleis 12" becomes "12" in the next step.
    OldCaption = TrackCaption;
    TrackCaption =
        TrackCaption.contains(QStringLiteral("ohne Gleisnummer")) ? TrackCaption.mid(5) : TrackCaption.mid(6);
    ui_->edTrackCaption->setText(TrackCaption);
    // Owned by the application: centred on the window the user works in.
    if (QWidget* main = QApplication::activeWindow(); main && main != this)
        move(main->geometry().center() - rect().center());
    ui_->btAccept->setFocus();
}

void TFormTrackRename::btResetClick() {
    // TrackCaption holds the shortened name while the dialog is open, so typing is undone without
    // closing.
    ui_->edTrackCaption->setText(TrackCaption);
}

void TFormTrackRename::btAcceptClick() {
    const QString text = ui_->edTrackCaption->text().trimmed();
    if (text.isEmpty()) {
        kvx::ui().Information(QStringLiteral("Das Eingabefeld darf nicht leer sein!"));
        return;
    }
    // The text is trimmed by now: " 7 " gives "Gleis 7".
    TrackCaption = QStringLiteral("Gleis ") + text;
    done(QDialog::Accepted);
}

void TFormTrackRename::btCancelClick() {
    // done() does not pass through reject(), so the caption has to be restored here as well.
    TrackCaption = OldCaption;
    done(QDialog::Rejected);
}

void TFormTrackRename::reject() {
    // Escape works like "Abbrechen": the old caption comes back.
    TrackCaption = OldCaption;
    QDialog::reject();
}
