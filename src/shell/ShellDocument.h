#pragma once

#include <QString>

#include <memory>

class QWidget;
class TVLEPS;
class TVLMain;
class TVLStation;

namespace kvx {
class PageControl;
class StringGrid;
} // namespace kvx

// The main window's document: the open station and the controller that
// works on it (with its renderer and mover), which the document owns, and
// what the window's file flows, validity check and close need of them: the
// transfer-file reader and writer, the showcase list and the showcase
// editor. Those flows reach the station only through the operations here,
// so that they run in tests against a small fake (which has a station and a
// controller of its own). Editing is the controller's: the window's commands
// on tracks, trains and cells, its cell editors and its tool bar work on
// the controller it gets from Controller(), and its pages are the ones the
// controller's renderer builds.
class TShellDocument {
public:
    TShellDocument();
    virtual ~TShellDocument();
    TShellDocument(const TShellDocument&) = delete;
    TShellDocument& operator=(const TShellDocument&) = delete;

    // The open station: one object for the document's life, which every
    // successful import or open fills with the document read (the train
    // store stays).
    TVLStation& Station() { return *station_; }
    const TVLStation& Station() const { return *station_; }
    // The controller of the station, which the main window links to itself.
    TVLMain& Controller() { return *controller_; }

    // Tracks in the station's track list, the train store included; -1 when
    // there is no list. Two or more mean an open document.
    virtual int TrackCount() const = 0;

    // Reads a raw-data file into a new document (track list, train store,
    // order header) and, only when that succeeded, puts it in place of the
    // open one, whose track list, order header and showcases are freed. A
    // file that cannot be read, or from which no train is read, leaves the
    // open document as it was (with a message saying why, except for a file
    // that is not there).
    virtual bool ImportRawData(const QString& fileName) = 0;
    // Reads a transfer file into a new document (tracks, order header,
    // showcases) and, only when the whole file could be read, puts it in
    // place of the open one. Otherwise shows the reader's message and leaves
    // the open document as it was.
    virtual bool ReadTransferFile(const QString& fileName, const QString& folder) = 0;
    // Removes every page with its grid (the pages of the document that was
    // just replaced). With processMessages the message loop runs between
    // pages.
    virtual void ClearPages(kvx::PageControl& pages, bool processMessages) = 0;
    // One page per track and the order page; mode 1 raw data, 2 transfer file.
    virtual bool BuildPages(kvx::PageControl& pages, int mode) = 0;

    // The schema check before a transfer file is opened; false when the file
    // is rejected (no message of its own).
    virtual bool CheckSchema(const QString& schemaPath) = 0;
    // Writes the whole document into the file (the folder is made when
    // missing); true only when it was created, written and stored.
    virtual bool WriteTransferFile(const QString& fileName, const QString& folder) = 0;
    // Why the last WriteTransferFile could not store the file (German,
    // naming it); empty after a success and when the writer failed with a
    // box of its own.
    virtual QString WriteFailure() const { return {}; }

    virtual void SortTracks(kvx::PageControl& pages) = 0;
    virtual void DeleteEmptyTracks(kvx::PageControl& pages) = 0;
    // The train-count line of the status bar for the track list.
    virtual QString CountTrains() = 0;

    // The order header; empty texts when there is none.
    virtual QString StationName() const = 0;
    virtual QString OrderRangeFrom() const = 0;
    virtual QString OrderRangeTo() const = 0;
    // The save dialog's proposal made of the station name.
    virtual QString MakeValidFileName(const QString& name) = 0;

    // Shows the showcase editor modally and keeps it until the next call
    // (which frees the one before). offerNewShowcase and hiddenShowcases are
    // the start flags of the validity check; normalStart ignores them and
    // starts the editor as the showcase commands do.
    virtual void ShowShowcaseEditor(QWidget* owner, bool normalStart, bool offerNewShowcase,
                                    bool hiddenShowcases) = 0;
    // Frees the editor kept from the last call, if any.
    virtual void FreeShowcaseEditor() = 0;

    // The file of the online release in the hand-over folder, named by the
    // station code and the time; empty (after saying why) when there is no
    // hand-over folder or no order header.
    virtual QString StationExportFileName() = 0;
    // Writes the station XML of the document into the file; false when
    // nothing was written, with the reason for the user in *error.
    virtual bool ExportStationXml(const QString& path, QString* error) = 0;

    // The showcase print dialog for the track whose name is the page
    // caption; false (nothing shown) when no track has that name.
    virtual bool ShowPrintDialogForTrack(QWidget* owner, const QString& pageCaption) = 0;
    // The showcase print dialog for the whole station.
    virtual void ShowPrintDialogForStation(QWidget* owner) = 0;
    // The print-order wizard, shown modally and freed. The station file it
    // wrote into the hand-over folder; empty when it wrote none.
    virtual QString ShowOrderWizard(QWidget* owner) = 0;

    // Deletes transfer-file backups older than 90 days.
    virtual bool CleanupTemDir() = 0;

private:
    std::unique_ptr<TVLStation> station_;
    std::unique_ptr<TVLMain> controller_;
};

// The document of a station, made with the post-processor that its print
// and order dialogs hand to their poster jobs.
std::unique_ptr<TShellDocument> MakeShellDocument(TVLEPS& eps);
