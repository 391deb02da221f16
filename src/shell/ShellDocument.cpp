#include "shell/ShellDocument.h"

#include <QFileInfo>
#include <QPointer>

#include "document/VLClassVitrineData.h"
#include "document/VLDataToGrid.h"
#include "document/VLMain.h"
#include "document/VLStation.h"
#include "platform/PageControl.h"
#include "platform/Ui.h"
#include "poster/FormPrintVitrines.h"
#include "poster/VLEPS.h"
#include "shell/FormOrderingProcessVitrines.h"
#include "shell/MainForm.h"
#include "showcases/FormEditVitrineData.h"
#include "transfer/StationExport.h"
#include "transfer/VLXML_Data.h"
#include "transfer/dm_XML.h"

namespace {

// The station of the main window: imported from raw data, read and written
// as transfer files and shown as pages by the controller and its renderer,
// with the showcase editor and the print and order dialogs on it.
class TModelShellDocument : public TShellDocument {
public:
    explicit TModelShellDocument(TVLEPS& eps) : eps_(eps) {}

    int TrackCount() const override {
        const TVLStation& station = Station();
        return station.Tracks ? int(station.Tracks->size()) : -1;
    }
    QString StationName() const override { return Header() ? Header()->StationName : QString(); }
    QString OrderRangeFrom() const override { return Header() ? Header()->OrderRangeFrom : QString(); }
    QString OrderRangeTo() const override { return Header() ? Header()->OrderRangeTo : QString(); }
    void ClearPages(kvx::PageControl& pages, bool) override {
        Controller().ClearPages(&pages);
        // The grids of the replaced document are gone: now its tracks may go.
        replaced_.reset();
    }

    bool CheckSchema(const QString& schemaPath) override { return xml_.CheckSchema(schemaPath); }
    bool ReadTransferFile(const QString& fileName, const QString& folder) override {
        // The editor of the last use refers to the showcases that a read
        // replaces and frees.
        FreeShowcaseEditor();
        // The file is read into a new station; the open one takes its
        // document over only when the whole file could be read.
        auto read = std::make_unique<TVLStation>();
        // The reader tells the user when the file was made with another
        // graphic library than the one the post-processor unpacked.
        bool ok = false;
        TVLXML_Data data(ok, fileName, folder, *read, TVLXML_Data::Read, eps_.LibraryVersion);
        if (!ok)
            return false;
        Replace(std::move(read));
        return true;
    }
    bool WriteTransferFile(const QString& fileName, const QString& folder) override {
        writeFailure_.clear();
        bool written = false;
        TVLXML_Data data(written, fileName, folder, Station(), TVLXML_Data::Write);
        return written && data.Save(&writeFailure_);
    }
    QString WriteFailure() const override { return writeFailure_; }
    QString StationExportFileName() override { return ::StationExportFileName(Station()); }
    bool ExportStationXml(const QString& path, QString* error) override {
        return ::ExportStationXml(Station(), path, error);
    }

    bool ImportRawData(const QString& fileName) override {
        // The import reads into a new station: a file that cannot be read
        // leaves the open document as it was.
        auto read = std::make_unique<TVLStation>();
        TVLTrack* const openImport = Controller().ImportTrack;
        if (!Controller().OpenRawData(fileName, *read) || !read->Tracks)
            return false;
        // A station that no save could keep is refused now, before the
        // planner's first step on it, rather than at the first save.
        if (const QString refusal = TVLXML_Data::SaveRefusal(*read); !refusal.isEmpty()) {
            Controller().ImportTrack = openImport;
            kvx::ui().Warning(QStringLiteral("Der Bahnhof der Datei \"%1\" ließe sich nicht speichern: %2\n"
                                             "Es wurden keine Daten eingelesen.")
                                  .arg(QFileInfo(fileName).fileName(), refusal));
            return false;
        }
        // The showcases go with the document they belonged to (and the
        // editor of the last use, which refers to them, before them).
        FreeShowcaseEditor();
        Replace(std::move(read));
        return true;
    }
    bool BuildPages(kvx::PageControl& pages, int mode) override {
        return Controller().Renderer().BuildPages(&pages, mode);
    }
    void SortTracks(kvx::PageControl& pages) override { Controller().SortTracks(&pages); }
    void DeleteEmptyTracks(kvx::PageControl& pages) override { Controller().DeleteEmptyTracks(&pages); }
    QString CountTrains() override {
        TVLMain& controller = Controller();
        const kvx::PageControl* pages = controller.TrackPageControl();
        const QString caption =
            pages && pages->ActivePageIndex() >= 0 ? pages->Caption(pages->ActivePageIndex()) : QString();
        return controller.CountTrains(Station().Tracks.get(), caption);
    }
    QString MakeValidFileName(const QString& name) override { return TVLMain::MakeValidFileName(name); }
    bool CleanupTemDir() override { return Controller().CleanupTemDir(); }
    // The editor is made anew for each opening and kept until the next one:
    // the main window frees it before its next use.
    void ShowShowcaseEditor(QWidget* owner, bool normalStart, bool offerNewShowcase, bool) override {
        FreeShowcaseEditor();
        auto* mainForm = qobject_cast<TMainForm*>(owner);
        const bool noMessage = Controller().no_message;
        editor_ = new TFormEditVitrineData(Controller(), owner, mainForm ? mainForm->PageControl : nullptr,
                                           noMessage, normalStart || offerNewShowcase);
        kvx::ui().ExecDialog(*editor_);
    }
    void FreeShowcaseEditor() override { delete editor_.data(); }
    bool ShowPrintDialogForTrack(QWidget* owner, const QString& pageCaption) override {
        const TVLTrack* track = Controller().FindTrack(pageCaption);
        if (!track)
            return false;
        TFormPrintVitrines dialog(Controller(), eps_, PagesOf(owner), owner);
        QString number = track->No;
        dialog.FillForTrack(number.remove(QStringLiteral("Gleis ")));
        kvx::ui().ExecDialog(dialog);
        return true;
    }
    void ShowPrintDialogForStation(QWidget* owner) override {
        TFormPrintVitrines dialog(Controller(), eps_, PagesOf(owner), owner);
        dialog.FillForStation();
        kvx::ui().ExecDialog(dialog);
    }
    QString ShowOrderWizard(QWidget* owner) override {
        TFormOrderingProcessVitrines wizard(Controller(), eps_, PagesOf(owner), owner);
        kvx::ui().ExecDialog(wizard);
        return wizard.StationFile;
    }

private:
    // The track pages of the main window that owns a dialog, else those of
    // the window the controller is linked to.
    kvx::PageControl* PagesOf(QWidget* owner) {
        if (auto* main = qobject_cast<TMainForm*>(owner))
            return main->PageControl;
        return Controller().TrackPageControl();
    }

    // The open station takes over the document read; the one it replaces
    // is kept until its pages go.
    void Replace(std::unique_ptr<TVLStation> read) {
        Station().AdoptDocument(*read);
        replaced_ = std::move(read);
    }

    const TVLShowCase* Header() const { return Station().OrderHeader.get(); }

    // The main window's post-processor, for the poster jobs.
    TVLEPS& eps_;
    QPointer<TFormEditVitrineData> editor_;
    // The schema check before a transfer file is opened.
    Tdm_XML xml_;
    // The document replaced by the last import or open, kept until its pages go.
    std::unique_ptr<TVLStation> replaced_;
    QString writeFailure_;
};

} // namespace

TShellDocument::TShellDocument()
    : station_(std::make_unique<TVLStation>()), controller_(std::make_unique<TVLMain>(*station_)) {}

TShellDocument::~TShellDocument() = default;

std::unique_ptr<TShellDocument> MakeShellDocument(TVLEPS& eps) {
    return std::make_unique<TModelShellDocument>(eps);
}
