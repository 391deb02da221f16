#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

#include <memory>

class QCheckBox;
class QDateEdit;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableWidget;
class TVLEPS;
class TVLMain;

namespace kvx {
class PageControl;
}

namespace Ui {
class FormOrderingProcessVitrines;
}

// The order wizard "Aushänge bestellen": three steps from the reason of an
// order over the showcases and their numbers of copies to saving the order.
// Saving can first make the print-ready PDF files (one poster job per
// ordered showcase, the copies joined per track and size), then writes the
// station file into the hand-over folder and the HTML order form ("BANF")
// into a folder the user picks. Nothing is sent anywhere.
//
// The station edits of step 2 write the order header at once; the validity
// pickers are not written back (the posters and the station file take the
// validity from the order header, only the order form shows the picked
// dates). The main window saves the document, makes the wizard with its
// track pages, shows it modally and deletes it.
class TFormOrderingProcessVitrines : public QDialog {
    Q_OBJECT
public:
    TFormOrderingProcessVitrines(TVLMain& controller, TVLEPS& eps, kvx::PageControl* pages,
                                 QWidget* parent = nullptr);
    ~TFormOrderingProcessVitrines() override;

    // Grid columns.
    enum { ColName = 0, ColCount = 1, ColMarker = 2 };

    // The station file the save wrote into the hand-over folder; empty while
    // none was written.
    QString StationFile;

    // Handlers.
    void FormCreate();
    void rgrpReasonRadioButtonClick(int index);
    void AdvGlowButton1Click(); // step 1 to 2
    void AdvGlowButton2Click(); // step 2 to 3
    void AdvGlowButton3Click(); // save
    void eDS100Exit();
    void eStationNameExit();

    // Prints every ordered showcase, keeps one PostScript copy per ordered
    // copy, has them joined into PDFs in the folder and appends the
    // delivered-files table to lines: the copies that are part of a PDF
    // that was written, nothing else. False when a poster job failed
    // (nothing is joined then). What was not delivered goes to
    // NotDelivered.
    bool CreatePrintFiles(const QString& folder, QStringList& lines);
    // The PDFs (and the posters) that the last CreatePrintFiles did not
    // deliver, as the closing box names them.
    QStringList NotDelivered;
    // Writes the order form with the delivered-files lines; throws
    // kvx::FileError when the file cannot be written.
    void WriteOrderForm(const QStringList& lines, const QString& fileName);

    // The poster file-name cleaner.
    static QString MakeSafeFileName(const QString& name);

    // The picked reason: 0 "Fahrplanwechsel", 1 "Bestellung durch EVU",
    // 2 "Sonstiger Grund", -1 none.
    int ReasonIndex() const;
    // The count text and the position-marker box of a grid row.
    QString CountText(int row) const;
    bool MarkerTicked(int row) const;

    QTabWidget* AdvOfficePager1 = nullptr;
    QWidget* pagerSchritt1 = nullptr;
    QWidget* pagerSchritt2 = nullptr;
    QWidget* pagerSchritt3 = nullptr;
    QRadioButton* rgrpReasonItem[3] = {};
    QPlainTextEdit* eReason = nullptr;
    QLineEdit* eDS100 = nullptr;
    QLineEdit* eStationName = nullptr;
    QDateEdit* dtFrom = nullptr;
    QDateEdit* dtTo = nullptr;
    QTableWidget* StringGridVitrines = nullptr;
    QCheckBox* cbPrintFiles = nullptr;
    QPushButton* AdvGlowButton1 = nullptr;
    QPushButton* AdvGlowButton2 = nullptr;
    QPushButton* AdvGlowButton3 = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FillGrid();
    // The picked validity period ends before it starts: refused with a box
    // naming both dates.
    bool PeriodRefused() const;

    std::unique_ptr<Ui::FormOrderingProcessVitrines> ui_;
    kvx::PageControl* pages_;
    TVLMain& controller_;
    TVLEPS& eps_;
};
