#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class FormShiftCount;
}

// Asks by how many places the marked objects move; the main window repeats
// its one-place move ShiftValue times.
class TFormShiftCount : public QDialog {
    Q_OBJECT
public:
    explicit TFormShiftCount(QWidget* parent = nullptr);
    ~TFormShiftCount() override;

    // Sets the direction label ("nach links", "nach rechts").
    void SetDirection(const QString& text);

    void FormShow();
    void btOkClick();
    void btCancelClick();

    // The chosen count; 0 after Cancel.
    int ShiftValue = 0;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::unique_ptr<Ui::FormShiftCount> ui_;
};
