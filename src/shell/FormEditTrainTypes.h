#pragma once

#include <QDialog>

#include <memory>

class QLineEdit;
class QListWidget;
class QPushButton;
class TVLMain;
namespace Ui {
class FormEditTrainTypes;
}

// Maintains the configured train categories (priority, long name, colour)
// through the controller's train-category operations.
class TFormEditTrainTypes : public QDialog {
    Q_OBJECT
public:
    TFormEditTrainTypes(TVLMain& controller, QWidget* owner);
    ~TFormEditTrainTypes() override;

    bool ClearFields();
    void FormShow();
    void lbTrainTypesClick();
    void btSaveClick();
    void btNewClick();
    void btDeleteClick();

    QListWidget* lbTrainTypes = nullptr;
    QLineEdit* ePrio = nullptr;
    QLineEdit* eShortName = nullptr;
    QLineEdit* eLongName = nullptr;
    QLineEdit* eCMYK1 = nullptr;
    QLineEdit* eCMYK2 = nullptr;
    QLineEdit* eCMYK3 = nullptr;
    QLineEdit* eCMYK4 = nullptr;
    QPushButton* btNew = nullptr;
    QPushButton* btSave = nullptr;
    QPushButton* btDelete = nullptr;
    QPushButton* btCancel = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void SetNewMode(bool newMode);
    // False, after an error box naming every value that cannot be stored
    // (the focus then in the first of them), when a field holds a value the
    // settings cannot use.
    bool CheckValues();

    std::unique_ptr<Ui::FormEditTrainTypes> ui_;
    TVLMain& controller_;
};
