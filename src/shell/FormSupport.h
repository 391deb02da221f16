#pragma once

#include <QDialog>

#include <memory>

class TVLMain;

namespace Ui {
class Form_Support;
}

// The support dialog: the contact person of the global support file and a
// prepared support mail.
class TForm_Support : public QDialog {
    Q_OBJECT
public:
    TForm_Support(TVLMain& controller, QWidget* parent = nullptr);
    ~TForm_Support() override;

    void FormShow();
    void LabelMailClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::unique_ptr<Ui::Form_Support> ui_;
    TVLMain& controller_;
};
