#pragma once

#include <QDialog>

#include <array>
#include <memory>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTimer;
class TVLMain;
namespace kvx {
class PageControl;
}
namespace Ui {
class FormEditDestStation;
}

// Edits the destination column of a train: one destination with via
// stations, or the ranges and destinations of two or of three to four train
// parts. Typed station codes become station names three seconds after the
// last keystroke or when the edit is left.
class TFormEditDestStation : public QDialog {
    Q_OBJECT
public:
    TFormEditDestStation(TVLMain& controller, QWidget* owner, kvx::PageControl* pageControl);
    ~TFormEditDestStation() override;

    // Range and destination of parts 1 to 4, in this order.
    std::array<QLineEdit*, 8> FourPartEdits() const;

    void FormShow();
    void cbSecondDestClick();
    void cbThirdFourthDestClick();
    void btEditClick(QObject* sender);
    void Memo1OnExit();
    // The via memo's text for these lines as the dialog tidies them on show
    // and when the memo is left: each line trimmed, a known station code
    // replaced by the station's name, empty lines kept.
    QString ViaText(const QStringList& lines) const;
    void Memo1Change();
    void ChangeTimer2Timer();
    void eDestStationChange(QObject* sender);
    // Exit handler of the destination edits (sender an edit) and handler of
    // ChangeTimer (sender null: the timer's tag picks the edit).
    void eDestStationExit(QObject* sender);
    void eRange1Change(QObject* sender);
    void eZugteil1BereichChange(QObject* sender);
    void btOkClick();
    void btCancelClick();
    // Both part boxes cleared, every field emptied, the normal panel in
    // front: where every filling by the controller starts.
    void ClearFields();

    kvx::PageControl* TrackPageControl = nullptr;
    QString RangeText;
    int CellRow = 0;
    int CellCol = 0;
    // The edit ChangeTimer expands: 1 eDestStation, 2 and 3 the two-part
    // destinations, 4 to 7 the four-part destinations.
    int ChangeTimerTag = 0;

    QWidget* pNormalEdit = nullptr;
    QWidget* pSecondDest = nullptr;
    QWidget* pThirdFourthDest = nullptr;
    QLineEdit* eDestStation = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QLineEdit* eRange1 = nullptr;
    QLineEdit* eRange2 = nullptr;
    QLineEdit* eSecondDestStation_1 = nullptr;
    QLineEdit* eSecondDestStation_2 = nullptr;
    QLineEdit* eZugteil1Bereich = nullptr;
    QLineEdit* eZugteil2Bereich = nullptr;
    QLineEdit* eZugteil3Bereich = nullptr;
    QLineEdit* eZugteil4Bereich = nullptr;
    QLineEdit* eZugteil1Ziel = nullptr;
    QLineEdit* eZugteil2Ziel = nullptr;
    QLineEdit* eZugteil3Ziel = nullptr;
    QLineEdit* eZugteil4Ziel = nullptr;
    QLabel* lCutWarning = nullptr;
    QCheckBox* cbSecondDest = nullptr;
    QCheckBox* cbThirdFourthDest = nullptr;
    QPushButton* btOk = nullptr;
    QPushButton* btCancel = nullptr;
    QTimer* ChangeTimer = nullptr;
    QTimer* ChangeTimer2 = nullptr;

    // Escape and the close box cancel as "&Abbrechen" does.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Gauge {
        QLineEdit* edit;
        QFrame* current;
        QFrame* max;
    };
    void PlaceGauge(const Gauge& gauge, QLineEdit* anchor, int width);
    void UpdateGauge(const Gauge& gauge, QLineEdit* anchor);
    // Widths of what each gauge stands for, as the poster counts them: the
    // destination and via lines; range and destination of part k.
    int NormalWidth() const;
    int SecondWidth(int k) const;
    int PartWidth(int k) const;
    void JoinPart(int k);
    void PlaceNormalGauge();
    void PlaceSecondGauges();
    void PlaceFourPartGauges();
    // A gauge whose moving mark stands beyond its limit: the text is cut.
    static bool IsCut(const Gauge& gauge);
    // The shared warning shows while any gauge of the panel in front shows
    // a cut text.
    void ShowCutWarning();
    // Both part boxes cleared: the emptied normal panel in front.
    void ShowNormalPanel();
    void ShowPanel(QWidget* panel);
    void RestartTimer(QTimer* timer);

    std::unique_ptr<Ui::FormEditDestStation> ui_;
    Gauge normal_;
    Gauge second_[2];
    Gauge parts_[4];
    QLineEdit* checkMarkers_[4];
    TVLMain& controller_;
};
