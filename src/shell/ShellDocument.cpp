#include "shell/ShellDocument.h"

#include "document/VLDataToGrid.h"
#include "platform/PageControl.h"

namespace {

// The document of the renderer: its track list and order header. What the
// program cannot do yet - reading raw data, building pages, reading and
// writing transfer files, the showcase editor, the print dialogs - ends here
// as if it had failed quietly, and the open document stays as it is.
class TModelShellDocument : public TShellDocument {
public:
    int TrackCount() const override {
        const TVLDataToGrid* renderer = TVLDataToGrid::Instance();
        return renderer->Tracks ? int(renderer->Tracks->size()) : -1;
    }
    QString StationName() const override { return Header() ? Header()->StationName : QString(); }
    QString StationShortName() const override { return Header() ? Header()->StationShortName : QString(); }
    QString OrderRangeFrom() const override { return Header() ? Header()->OrderRangeFrom : QString(); }
    QString OrderRangeTo() const override { return Header() ? Header()->OrderRangeTo : QString(); }
    void ClearPages(kvx::PageControl& pages, bool) override { pages.Clear(); }

    // Pending: the raw import, the page builder, the transfer files.
    bool ImportRawData(const QString&) override { return false; }
    bool ReadTransferFile(const QString&, const QString&) override { return false; }
    bool BuildPages(kvx::PageControl&, int) override { return false; }
    bool CheckSchema(const QString&) override { return false; }
    bool WriteTransferFile(const QString&, const QString&) override { return false; }
    void SortTracks(kvx::PageControl&) override {}
    void DeleteEmptyTracks(kvx::PageControl&) override {}
    QString CountTrains() override { return {}; }
    QString MakeValidFileName(const QString& name) override {
        return name.isEmpty() ? QStringLiteral("autosave") : name;
    }
    // Pending: the showcase editor, the print dialogs, the order wizard, the
    // station export, the backup clean-up.
    void ShowShowcaseEditor(QWidget*, bool, bool, bool) override {}
    void FreeShowcaseEditor() override {}
    bool ExportStationXml(const QString&) override { return false; }
    bool ShowPrintDialogForTrack(QWidget*, const QString&) override { return false; }
    void ShowPrintDialogForStation(QWidget*) override {}
    void ShowOrderWizard(QWidget*) override {}
    bool CleanupTemDir() override { return true; }

private:
    static const TVLShowCase* Header() { return TVLDataToGrid::Instance()->OrderHeader.get(); }
};

} // namespace

std::unique_ptr<TShellDocument> MakeShellDocument() {
    return std::make_unique<TModelShellDocument>();
}
