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
class FormZuggattung_ZugNr;
}

// Edits the up to four train categories and numbers of a train row (grid
// column 2). OK is the default button: Enter in any edit writes.
class TFormZuggattung_ZugNr : public QDialog {
    Q_OBJECT
public:
    TFormZuggattung_ZugNr(TVLMain& controller, QWidget* owner, kvx::PageControl* pageControl);
    ~TFormZuggattung_ZugNr() override;

    void FormShow();
    void btOkClick();
    void btAbbrechenClick();

    kvx::PageControl* TrackPageControl = nullptr;
    int CellRow = 0;
    int CellCol = 0;

    QLineEdit* eZugTyp = nullptr;
    QLineEdit* eNummer = nullptr;
    QLineEdit* eZugTyp2 = nullptr;
    QLineEdit* eNummer2 = nullptr;
    QLineEdit* eZugTyp3 = nullptr;
    QLineEdit* eNummer3 = nullptr;
    QLineEdit* eZugTyp4 = nullptr;
    QLineEdit* eNummer4 = nullptr;
    QPushButton* btOk = nullptr;
    QPushButton* btAbbrechen = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::unique_ptr<Ui::FormZuggattung_ZugNr> ui_;
    TVLMain& controller_;
};
