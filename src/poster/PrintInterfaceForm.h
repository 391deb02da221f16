#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "poster/PostScriptJoiner.h"

class QLabel;
class TPrintForm;
class TVLEPS;
class TVLMain;
class TVLPrintOptions;
class TVLTrack;

namespace kvx {
class PageControl;
}

namespace Ui {
class PrintInterfaceForm;
}

// The status window "Druckvorgang" that runs one poster job from start to
// end: it prepares the poster report with tracks, car symbols, header,
// languages and legend, sets up the program's PostScript printer and its
// file port, computes the print scale, prints the report into the port file
// and lets the post-processor turn it into the merged PostScript file and
// the PDF.
//
// One window, one job: the caller creates a window, calls PrintVitrine
// once with a filled record, reads PageCount and the cleaned PdfFileName
// from the record and deletes the window. The same window joins the
// PostScript files of several jobs into PDFs (MergePostScriptToPdf).
//
// The station printed is that of the controller, the post-processor (with
// its printer service) and the track pages are those of the main window,
// all handed in by the caller; the job leaves the page in front as it is.
class TPrintInterfaceForm : public QDialog {
    Q_OBJECT
public:
    TPrintInterfaceForm(TVLMain& controller, TVLEPS& eps, kvx::PageControl* pages, QWidget* parent = nullptr);
    ~TPrintInterfaceForm() override;

    // Runs one whole poster job; true when the report was printed and the
    // post-processing succeeded. Writes the cleaned PDF name and the page
    // count into the record.
    bool PrintVitrine(TVLPrintOptions& options);
    // Report and printer preparation and the report print of the job. On
    // false, FailureTold says whether a box has named the cause already,
    // and FailureReason holds it when none has (empty when it is unknown).
    bool PrintReport();
    bool FailureTold = false;
    QString FailureReason;
    // Which tracks the report prints: the tracks of the collective
    // showcase's list, or the track of the job.
    bool PrepareTrackList();
    // Header layout and header languages of the report.
    bool SetupHeaderLanguages(bool largeHeader);
    // The print scale in percent; sets the job's page size and may move the
    // report's left and bottom margins. 0 after an error box.
    double ComputeScale();
    double ApplyScaleCorrection(double scale) const;
    // Frees the car-symbol containers of all formation items.
    void FreeCachedGraphics();
    // The poster file-name cleaner.
    static QString MakeSafeFileName(const QString& name);
    // The folder part of a path, up to and including its last separator
    // ("/" or "\"); empty when there is none.
    static QString FolderPart(const QString& path);
    // Joins the PostScript files that share visible width, paper width and
    // track into one PDF per group in the output folder; the window shows
    // the progress. False when a group could not be made; *failure then
    // says why, and *outcome (when given) which PDFs were written.
    bool MergePostScriptToPdf(const QStringList& files, const QString& outputFolder,
                              QString* failure = nullptr, TVLPostScriptJoiner::Outcome* outcome = nullptr);

    // The track page control the job works on.
    kvx::PageControl* Pages() const { return pages_; }

    // The poster report window of the job: made when the job first needs it
    // (hourglass meanwhile) and freed when a poster has been printed, so
    // that every poster starts from a fresh one.
    TPrintForm& ReportWindow();
    // The report window, or null while there is none.
    TPrintForm* Report() const { return report_.get(); }

    // --- State of the job -----------------------------------------------------
    TVLPrintOptions* Options = nullptr; // the running job's record; not owned
    double Scale = 0;                   // percent, after the correction
    double ScaleCorrection = 0;         // percent; nothing changes it
    double HeightScale = 100;
    double WidthScale = 100;
    double PageHeight = 0; // mm
    double PageWidth = 0;  // mm
    int TrainLimit = 0;

    QLabel* lbStatus = nullptr;
    // "Plakat n von m" under the status while a print of several posters
    // runs; hidden for a single poster.
    QLabel* lbProgress = nullptr;
    // Tells which poster of a print of several this job is (counted from 1).
    void SetJobPosition(int number, int count);
    // Called with each status text once it is on the screen.
    std::function<void(const QString&)> StatusShown;

private:
    void SetStatus(const QString& text);

    std::unique_ptr<Ui::PrintInterfaceForm> ui_;
    TVLMain& controller_;
    TVLEPS& eps_;
    kvx::PageControl* pages_;
    // The tracks chosen by PrepareTrackList (not owned).
    TVLTrack* track_ = nullptr;
    std::optional<std::vector<TVLTrack*>> printTracks_;
    std::unique_ptr<TPrintForm> report_;
};
