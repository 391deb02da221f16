#pragma once

#include <QDialog>

#include <memory>

class QLineEdit;
class QPushButton;
class TVLMain;
namespace Ui {
class FormManyDest;
}

// Asks for one destination for all marked cars. ManyDestResult holds the
// entry after OK and is empty after cancel.
class TFormManyDest : public QDialog {
    Q_OBJECT
public:
    TFormManyDest(TVLMain& controller, QWidget* owner);
    ~TFormManyDest() override;

    void FormShow();
    void eManyDestsExit();
    void btOkClick();
    void btCancelClick();

    QString ManyDestResult;

    QLineEdit* eManyDests = nullptr;
    QPushButton* btOk = nullptr;
    QPushButton* btCancel = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::unique_ptr<Ui::FormManyDest> ui_;
    TVLMain& controller_;
};
