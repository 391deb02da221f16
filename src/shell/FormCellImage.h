#pragma once

#include <QDialog>

#include <memory>

#include "shell/WaggonImageTree.h"

class QLabel;
class QPushButton;
class QTreeWidget;
class TVLMain;
class TVLWaggon;
namespace kvx {
class PageControl;
}
namespace Ui {
class FormCellImage;
}

// Picks the picture of one formation item (car, locomotive or power head)
// from the graphic library.
class TFormCellImage : public QDialog {
    Q_OBJECT
public:
    TFormCellImage(TVLMain& controller, QWidget* owner, kvx::PageControl* pageControl);
    ~TFormCellImage() override;

    void LoadWaggonImageList(TVLWaggon* item);
    QString GetSelectedImageFile() const;
    // Whether the user chose a picture, or none, since the dialog was filled;
    // without that the item keeps its own picture.
    bool PictureChosen() const;
    void UpdateListSelection(const QString& imageFile);

    void FormShow();
    void TreeView1Change();
    void btOkClick();
    void btCancelClick();
    void btResetClick();

    kvx::PageControl* TrackPageControl = nullptr;
    TVLWaggon* Waggon = nullptr;
    int CellRow = 0;
    int CellCol = 0;
    // 1 after OK, 2 after Cancel.
    int Tag = 0;

    QTreeWidget* TreeView1 = nullptr;
    QLabel* Preview = nullptr;
    QPushButton* btOk = nullptr;
    QPushButton* btCancel = nullptr;
    QPushButton* btReset = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::unique_ptr<Ui::FormCellImage> ui_;
    std::unique_ptr<TWaggonImageTree> tree_;
    TVLMain& controller_;
};
