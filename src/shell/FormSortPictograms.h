#pragma once

#include <QDialog>

#include <memory>

class QComboBox;
class QListWidget;
class QPushButton;
class QToolButton;
class TVLMain;
namespace Ui {
class FormSortPictograms;
}

// Edits the named pictogram sortings: the order in which the car dialog
// lists all pictograms. The default sorting cannot be changed; a changed
// default order is stored under a new name.
class TFormSortPictograms : public QDialog {
    Q_OBJECT
public:
    // The letter string is not used: the sorting is read from the settings.
    TFormSortPictograms(TVLMain& controller, QWidget* owner, const QString& sortingName,
                        const QString& letters);
    ~TFormSortPictograms() override;

    void AdvToolButtonUpClick();
    void AdvToolButtonDownClick();
    void comboBoxSortAllItemsChange();
    void btAddSortingClick();
    void btOKClick();
    void btCancelClick();

    QString SortingName;

    QComboBox* comboBoxSortAllItems = nullptr;
    QToolButton* btAddSorting = nullptr;
    QListWidget* ListBox = nullptr;
    QToolButton* AdvToolButtonUp = nullptr;
    QToolButton* AdvToolButtonDown = nullptr;
    QPushButton* btCancel = nullptr;
    QPushButton* btOK = nullptr;

private:
    enum class NewName { Given, Cancelled, Refused };
    // Asks for a new name. Given: it is now a new selected entry and
    // SortingName. Refused (a name the settings cannot store, told in a
    // box): nothing changes.
    NewName AskNewSorting();
    void MoveSelected(int step);

    std::unique_ptr<Ui::FormSortPictograms> ui_;
    TVLMain& controller_;
};
