#pragma once

#include <QDialog>

#include <memory>

class QComboBox;
class QLineEdit;
class QPushButton;
class TVLMain;
namespace kvx {
class PageControl;
}
namespace Ui {
class FormEditTrackRange;
}

// Builds the range text of one train part: a fixed phrase or a span of
// platform sections. Made for each use by the destination dialog.
class TFormEditTrackRange : public QDialog {
    Q_OBJECT
public:
    // shortWords: the short phrases of the four-part layout.
    TFormEditTrackRange(TVLMain& controller, QWidget* owner, kvx::PageControl* pageControl,
                        const QString& text, bool shortWords);
    ~TFormEditTrackRange() override;

    void FormShow();
    void cbTrackRangeChange();
    void btOkClick();
    void btCancelClick();

    QWidget* OwnerForm = nullptr;
    bool ShortWords = false;
    QString InitialText;
    kvx::PageControl* TrackPageControl = nullptr;

    QComboBox* cbTrackRange = nullptr;
    QComboBox* eTrackRangeSection1 = nullptr;
    QComboBox* eTrackRangeSection2 = nullptr;
    QLineEdit* ePreview = nullptr;
    QPushButton* btOk = nullptr;
    QPushButton* btCancel = nullptr;

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void HandBack(const QString& text);

    std::unique_ptr<Ui::FormEditTrackRange> ui_;
    TVLMain& controller_;
};
