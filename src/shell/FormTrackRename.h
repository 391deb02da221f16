#pragma once

#include <QDialog>
#include <QString>

#include <memory>

namespace Ui {
class FormTrackRename;
}

// Edits the name of a track page without its "Gleis " prefix. The caller
// sets TrackCaption before the show and compares it with the page caption
// afterwards.
class TFormTrackRename : public QDialog {
    Q_OBJECT
public:
    explicit TFormTrackRename(QWidget* parent = nullptr);
    ~TFormTrackRename() override;

    void FormShow();
    void btResetClick();
    void btAcceptClick();
    void btCancelClick();
    // Escape works like "Abbrechen".
    void reject() override;

    // In: the page caption; while open: the shortened name; out: the new
    // caption, or the old one after Cancel.
    QString TrackCaption;
    QString OldCaption;

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::unique_ptr<Ui::FormTrackRename> ui_;
};
