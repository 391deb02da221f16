#pragma once

#include <QDialog>

#include <memory>

class QListWidget;
class QPushButton;
class TVLMain;
namespace kvx {
class PageControl;
}
namespace Ui {
class FormTrainHead;
}

// Chooses the symbol of a locomotive or power head of a formation.
class TFormTrainHead : public QDialog {
    Q_OBJECT
public:
    TFormTrainHead(TVLMain& controller, QWidget* owner, kvx::PageControl* pageControl);
    ~TFormTrainHead() override;

    void FormCreate();
    void FormShow();
    void btOkClick();
    void btCancelClick();
    // Selects the entry of that text ("normale Lok" ...).
    void SelectEntry(const QString& entry);

    kvx::PageControl* TrackPageControl = nullptr;
    int CellRow = 0;
    int CellCol = 0;
    // 1 after OK, 2 after Cancel.
    int Tag = 0;

    QListWidget* lbLocSymbol = nullptr;
    QPushButton* btOk = nullptr;
    QPushButton* btCancel = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::unique_ptr<Ui::FormTrainHead> ui_;
    TVLMain& controller_;
};
