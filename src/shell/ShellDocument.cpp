#include "shell/ShellDocument.h"

#include <QPointer>

#include "document/VLClassVitrineData.h"
#include "document/VLDataToGrid.h"
#include "document/VLMain.h"
#include "platform/PageControl.h"
#include "platform/Ui.h"
#include "poster/FormPrintVitrines.h"
#include "shell/FormOrderingProcessVitrines.h"
#include "shell/MainForm.h"
#include "showcases/FormEditVitrineData.h"
#include "transfer/StationExport.h"
#include "transfer/VLXML_Data.h"
#include "transfer/dm_XML.h"

namespace {

// The document of the renderer: its track list and order header, imported
// from raw data, read and written as transfer files and shown as pages by
// the renderer and the controller, with the showcase editor and the print
// and order dialogs on it.
class TModelShellDocument : public TShellDocument {
public:
    int TrackCount() const override {
        const TVLDataToGrid* renderer = TVLDataToGrid::Instance();
        return renderer->Tracks ? int(renderer->Tracks->size()) : -1;
    }
    QString StationName() const override { return Header() ? Header()->StationName : QString(); }
    QString OrderRangeFrom() const override { return Header() ? Header()->OrderRangeFrom : QString(); }
    QString OrderRangeTo() const override { return Header() ? Header()->OrderRangeTo : QString(); }
    void ClearPages(kvx::PageControl& pages, bool) override {
        TVLMain::Instance()->ClearPages(&pages);
        // The grids of the replaced document are gone: now its tracks may go.
        replacedTracks_.reset();
        replacedHeader_.reset();
    }

    bool CheckSchema(const QString& schemaPath) override { return dm_XML()->CheckSchema(schemaPath); }
    bool ReadTransferFile(const QString& fileName, const QString& folder) override {
        // The editor of the last use refers to the showcases that a read
        // replaces and frees.
        FreeShowcaseEditor();
        bool read = false;
        TVLXML_Data data(read, fileName, folder, nullptr);
        return read;
    }
    bool WriteTransferFile(const QString& fileName, const QString& folder) override {
        writeFailure_.clear();
        bool written = false;
        TVLXML_Data data(written, fileName, folder, TVLDataToGrid::Instance()->Tracks.get());
        return written && data.Save(&writeFailure_);
    }
    QString WriteFailure() const override { return writeFailure_; }
    QString StationExportFileName() override { return ::StationExportFileName(); }
    bool ExportStationXml(const QString& path, QString* error) override {
        return ::ExportStationXml(path, error);
    }

    bool ImportRawData(const QString& fileName) override {
        // The import starts a new track list of its own: the open document
        // is put aside, and back when the file cannot be read.
        TVLDataToGrid* renderer = TVLDataToGrid::Instance();
        std::unique_ptr<TrackList> openTracks = renderer->TakeTrackList();
        std::unique_ptr<TVLShowCase> openHeader = std::move(renderer->OrderHeader);
        const auto putBack = [&] {
            renderer->PutTrackListBack(std::move(openTracks));
            renderer->OrderHeader = std::move(openHeader);
        };
        bool read = false;
        try {
            read = TVLMain::Instance()->OpenRawData(fileName);
        } catch (...) {
            putBack();
            throw;
        }
        if (!read || !renderer->Tracks) {
            putBack();
            return false;
        }
        // The pages still show the old tracks: they are freed with the pages.
        replacedTracks_ = std::move(openTracks);
        replacedHeader_ = std::move(openHeader);
        // The showcases go with the document they belonged to (and the
        // editor of the last use, which refers to them, before them).
        FreeShowcaseEditor();
        VLClassVitrineData::FreeVitrineList();
        return true;
    }
    bool BuildPages(kvx::PageControl& pages, int mode) override {
        return TVLDataToGrid::Instance()->BuildPages(&pages, mode);
    }
    void SortTracks(kvx::PageControl& pages) override { TVLMain::Instance()->SortTracks(&pages); }
    void DeleteEmptyTracks(kvx::PageControl& pages) override {
        TVLMain::Instance()->DeleteEmptyTracks(&pages);
    }
    QString CountTrains() override {
        TVLMain* controller = TVLMain::Instance();
        const kvx::PageControl* pages = controller->TrackPageControl();
        const QString caption =
            pages && pages->ActivePageIndex() >= 0 ? pages->Caption(pages->ActivePageIndex()) : QString();
        return controller->CountTrains(TVLDataToGrid::Instance()->Tracks.get(), caption);
    }
    QString MakeValidFileName(const QString& name) override { return TVLMain::MakeValidFileName(name); }
    bool CleanupTemDir() override { return TVLMain::Instance()->CleanupTemDir(); }
    // The editor is made anew for each opening and kept until the next one:
    // the main window frees it before its next use.
    void ShowShowcaseEditor(QWidget* owner, bool normalStart, bool offerNewShowcase, bool) override {
        FreeShowcaseEditor();
        auto* mainForm = qobject_cast<TMainForm*>(owner);
        const bool noMessage = TVLMain::Instance()->no_message;
        editor_ = new TFormEditVitrineData(owner, mainForm ? mainForm->PageControl : nullptr, noMessage,
                                           normalStart || offerNewShowcase);
        kvx::ui().ExecDialog(*editor_);
    }
    void FreeShowcaseEditor() override { delete editor_.data(); }
    bool ShowPrintDialogForTrack(QWidget* owner, const QString& pageCaption) override {
        const TVLTrack* track = TVLMain::Instance()->FindTrack(pageCaption);
        if (!track)
            return false;
        TFormPrintVitrines dialog(PagesOf(owner), owner);
        QString number = track->No;
        dialog.FillForTrack(number.remove(QStringLiteral("Gleis ")));
        kvx::ui().ExecDialog(dialog);
        return true;
    }
    void ShowPrintDialogForStation(QWidget* owner) override {
        TFormPrintVitrines dialog(PagesOf(owner), owner);
        dialog.FillForStation();
        kvx::ui().ExecDialog(dialog);
    }
    QString ShowOrderWizard(QWidget* owner) override {
        TFormOrderingProcessVitrines wizard(PagesOf(owner), owner);
        kvx::ui().ExecDialog(wizard);
        return wizard.StationFile;
    }

private:
    // The track pages of the main window that owns a dialog.
    static kvx::PageControl* PagesOf(QWidget* owner) {
        if (auto* main = qobject_cast<TMainForm*>(owner))
            return main->PageControl;
        return MainForm ? MainForm->PageControl : nullptr;
    }

    QPointer<TFormEditVitrineData> editor_;

    static const TVLShowCase* Header() { return TVLDataToGrid::Instance()->OrderHeader.get(); }

    // The document replaced by the last import, kept until its pages go.
    std::unique_ptr<TrackList> replacedTracks_;
    std::unique_ptr<TVLShowCase> replacedHeader_;
    QString writeFailure_;
};

} // namespace

std::unique_ptr<TShellDocument> MakeShellDocument() {
    return std::make_unique<TModelShellDocument>();
}
