#pragma once

#include <QDialog>

#include <memory>

class QLineEdit;
class QPushButton;
class TVLMain;
namespace kvx {
class PageControl;
}
namespace Ui {
class FormChangeDateTime;
}

// Edits the time of a train row (grid column 1). The controller fills it and
// is called again by OK to write the time back.
class TFormChangeDateTime : public QDialog {
    Q_OBJECT
public:
    TFormChangeDateTime(TVLMain& controller, QWidget* owner, kvx::PageControl* pageControl);
    ~TFormChangeDateTime() override;

    // Rewrites the edit's text into two-digit hours and minutes joined by a
    // dot (hours 24 and above and minutes above 59 become "00"). False when
    // no edit is given; a text whose hours or minutes are no numbers throws
    // a conversion error and leaves the edit as it was.
    static bool NormalizeTime(QLineEdit* edit);
    // The text the edit holds when the stored time is shown in it and left
    // as it was until OK: shown with the edit's mask and normalised; empty
    // for no time or a time that cannot be normalised. OK writes the time
    // only when the edit holds something else, so that an unchanged time
    // stays as stored.
    static QString TimeAsShown(const QLineEdit* edit, const QString& stored);

    void FormShow();
    void meZeitExit();
    void btOkClick();
    void bOhneZeitClick();
    void btAbbrechenClick();

    kvx::PageControl* TrackPageControl = nullptr;
    int CellRow = 0;

    QLineEdit* meZeit = nullptr;
    QPushButton* btOk = nullptr;
    QPushButton* btAbbrechen = nullptr;
    QPushButton* bOhneZeit = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::unique_ptr<Ui::FormChangeDateTime> ui_;
    TVLMain& controller_;
};
