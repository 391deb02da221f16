#pragma once

#include <QDialog>

#include <functional>
#include <memory>

class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TVLMain;
namespace kvx {
class PageControl;
}
namespace Ui {
class FormRefers;
}

// Edits the name and the five remark entries of a train, with a gauge of how
// the texts fit the poster's remark column.
class TFormRefers : public QDialog {
    Q_OBJECT
public:
    TFormRefers(TVLMain& controller, QWidget* owner, kvx::PageControl* pageControl);
    ~TFormRefers() override;

    // The controller whose trains the dialog edits.
    TVLMain& Controller() const { return controller_; }

    void UpdatePreview();
    // The entry whose number the button's name holds; null for none.
    QLineEdit* EntryOfButton(QObject* sender) const;

    void FormShow();
    void eTrainnameChange();
    void eEntry5Change();
    void eEditChange();
    void btDeleteEditFieldClick(QObject* sender);
    void btEditClick(QObject* sender);
    void eEditFieldExit(QLineEdit* entry);
    void btApplyClick();
    void btOkClick();
    void btCancelClick();

    // The remark editor for an empty entry, set by the owner of this dialog:
    // shows it modally for the entry's text and font size and leaves its
    // result in RemarkText. Unset, an empty entry opens nothing.
    using RemarkEditor = std::function<void(TFormRefers& owner, const QString& entryText, int fontSize)>;
    RemarkEditor EditRemark;

    kvx::PageControl* TrackPageControl = nullptr;
    QString RemarkText;
    int CellCol = 0;
    int CellRow = 0;

    QLineEdit* eTrainname = nullptr;
    QLabel* lTrainname = nullptr;
    QLineEdit* eEntry1 = nullptr;
    QLineEdit* eEntry2 = nullptr;
    QLineEdit* eEntry3 = nullptr;
    QLineEdit* eEntry4 = nullptr;
    QLineEdit* eEntry5 = nullptr;
    QLabel* lEntry5 = nullptr;
    QPushButton* btEdit5 = nullptr;
    QFrame* shCurrent = nullptr;
    QFrame* shMax1 = nullptr;
    QFrame* shMax2 = nullptr;
    QLabel* lCutWarning = nullptr;
    QPlainTextEdit* mRawData = nullptr;
    QPlainTextEdit* mPreview = nullptr;
    QPushButton* btOk = nullptr;
    QPushButton* btApply = nullptr;
    QPushButton* btCancel = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int PreviewFontSize() const;
    void PlaceGaugeForPreview(QLineEdit* anchor);
    void MeasureAndUpdateGauge();
    QList<QLineEdit*> Entries() const;

    std::unique_ptr<Ui::FormRefers> ui_;
    TVLMain& controller_;
};
