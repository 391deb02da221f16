#pragma once

#include <QDialog>

#include <memory>

#include "shell/WaggonImageTree.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QToolButton;
class QTreeWidget;
class TVLMain;
class TVLWaggon;
namespace kvx {
class PageControl;
class StringGrid;
} // namespace kvx
namespace Ui {
class FormEditWagon;
}

// Edits one car of a formation: destination, class, number, length,
// pictograms (upper and lower half for the regional classes), running days
// and picture. Also serves the common edit of several marked cars.
class TFormEditWagon : public QDialog {
    Q_OBJECT
public:
    TFormEditWagon(TVLMain& controller, QWidget* owner, kvx::PageControl* pageControl);
    ~TFormEditWagon() override;

    // The most pictograms a car carries (the double-deck one aside).
    static constexpr int kSymbolLimit = 4;
    // Class entries in list order.
    static const QStringList& ClassEntries();
    bool IsRegioClass() const;

    void LoadWaggonImageList(TVLWaggon* item);
    QString GetSelectedImageFile() const;
    // Whether the user chose a picture, or none, since the dialog was filled;
    // without that the item keeps its own picture.
    bool PictureChosen() const;
    void UpdateListSelection(const QString& imageFile);
    void DisableWaggonFields();
    void EnableWaggonFields();
    bool CheckSymbolLimits();
    void LoadSortings();
    void RefreshSortings() { LoadSortings(); }
    // Whether the name is the double-deck pictogram, or the upper list holds
    // it (only asked when the given list is not empty).
    bool HasDoubleDeckSymbol(const QString& name, const QListWidget* list) const;
    // The letter string of the selected sorting; empty for none.
    QString SelectedSortingLetters() const;

    void FormShow();
    void cbWaggonClassChange();
    void lbAllItemsDblClick();
    // Deletes the selected entry of the upper or lower list.
    void RemoveSymbol(QListWidget* list);
    // Makes the list the one chosen pictograms go into.
    void SetActiveHalf(QListWidget* list);
    QListWidget* ActiveHalf() const { return activeHalf_; }
    void cbCheckDailyClick();
    void eDestStationExit();
    void comboBoxSortAllItemsChange();
    void btEditSortingClick();
    void btDelDestClick();
    void btResetClick();
    void btOkClick();
    void btCancelClick();
    void FormClose();

    kvx::PageControl* TrackPageControl = nullptr;
    kvx::StringGrid* CellGrid = nullptr;
    int CellRow = 0;
    int CellCol = 0;
    TVLWaggon* Waggon = nullptr;
    // 1 after OK, 2 after Cancel.
    int Tag = 0;

    QLineEdit* eDestStation = nullptr;
    QPushButton* btDelDest = nullptr;
    QComboBox* cbWaggonClass = nullptr;
    QLineEdit* eWagonNr = nullptr;
    QComboBox* cbWaggonWidth = nullptr;
    QCheckBox* cbChangeWaggonLengths = nullptr;
    QComboBox* comboBoxSortAllItems = nullptr;
    QToolButton* btEditSorting = nullptr;
    QListWidget* lbAllItems = nullptr;
    QListWidget* lbWagonItems = nullptr;
    QListWidget* lbRegioItems = nullptr;
    QLabel* lRegio = nullptr;
    QLabel* lRegio2 = nullptr;
    QLabel* lRegio3 = nullptr;
    QLabel* MessageOut = nullptr;
    QLabel* MessageOut2 = nullptr;
    QLabel* MessageOut3 = nullptr;
    QLabel* MessageOut4 = nullptr;
    QCheckBox* cbCheckDaily = nullptr;
    QComboBox* cbFrom = nullptr;
    QComboBox* cbTo = nullptr;
    QComboBox* cbAndOr = nullptr;
    QTreeWidget* TreeView1 = nullptr;
    QLabel* Preview = nullptr;
    QPushButton* btReset = nullptr;
    QPushButton* btOk = nullptr;
    QPushButton* btCancel = nullptr;

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SortSymbolList(QListWidget* list);
    void ShowRegioHalf(bool regio);
    void FitPictogramLists();

    std::unique_ptr<Ui::FormEditWagon> ui_;
    std::unique_ptr<TWaggonImageTree> tree_;
    QListWidget* activeHalf_ = nullptr;
    TVLMain& controller_;
};
