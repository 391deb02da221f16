#pragma once

#include <QDialog>
#include <QString>

#include <memory>

class QCheckBox;
class QListWidget;
class QPushButton;
class TVLEPS;
class TVLMain;
class TVLPrintOptions;
class VLClassVitrineData;

namespace kvx {
class PageControl;
}

namespace Ui {
class FormPrintVitrines;
}

// The dialog in which the user prints posters as PDF files: the showcases
// of one track ("Gleis drucken") or of the whole station ("Bahnhof
// drucken"). Every ticked showcase becomes one poster job; with "PDF-Dateien
// zusammenfassen" the jobs stop at their PostScript files, which are joined
// into one PDF per track and size afterwards.
//
// The main window makes the dialog with the controller of its station, its
// post-processor and its track pages, fills it, shows it modally and
// deletes it.
class TFormPrintVitrines : public QDialog {
    Q_OBJECT
public:
    TFormPrintVitrines(TVLMain& controller, TVLEPS& eps, kvx::PageControl* pages, QWidget* parent = nullptr);
    ~TFormPrintVitrines() override;

    // The showcases of one track (its number, without "Gleis ").
    void FillForTrack(const QString& track);
    // Every showcase of the station.
    void FillForStation();
    // Fills the list with the names of the showcases of the track, of every
    // showcase for "-1".
    void CollectVitrines(const QString& track, QListWidget* list);

    void buttonPrintPDFClick();
    void buttonPrintDINA4Click();
    // Prints every ticked showcase: posters, or A4 control prints.
    void PrintSelected(bool controlPrint);

    // The poster file-name cleaner.
    static QString MakeSafeFileName(const QString& name);

    // The record of a poster job for a showcase. station is the order
    // header's station name, folder the chosen output folder.
    TVLPrintOptions OptionsFor(VLClassVitrineData& vitrine, bool controlPrint, const QString& station,
                               const QString& folder) const;

    QListWidget* frmListboxVitrines = nullptr;
    QCheckBox* frmCheckStandortmarkierung = nullptr;
    QCheckBox* frmCheckMergePDF = nullptr;
    QCheckBox* frmCheckWerbebanner = nullptr;
    QPushButton* buttonPrintDINA4 = nullptr;
    QPushButton* buttonPrintPDF = nullptr;

private:
    void RunPrint(bool controlPrint);

    std::unique_ptr<Ui::FormPrintVitrines> ui_;
    TVLMain& controller_;
    TVLEPS& eps_;
    kvx::PageControl* pages_;
};
