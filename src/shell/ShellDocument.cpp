#include "shell/ShellDocument.h"

#include "platform/PageControl.h"

namespace {

// Until the model-backed document replaces it: an empty program that holds
// no document. Every flow of the main window runs against it and ends where
// a document would be needed.
class TPendingShellDocument : public TShellDocument {
public:
    int TrackCount() const override { return -1; }
    bool ImportRawData(const QString&) override { return false; }
    bool ReadTransferFile(const QString&, const QString&) override { return false; }
    void ClearPages(kvx::PageControl& pages, bool) override { pages.Clear(); }
    bool BuildPages(kvx::PageControl&, int) override { return false; }
    bool CheckSchema(const QString&) override { return false; }
    bool WriteTransferFile(const QString&, const QString&) override { return false; }
    void SortTracks(kvx::PageControl&) override {}
    void DeleteEmptyTracks(kvx::PageControl&) override {}
    QString CountTrains() override { return {}; }
    QString StationName() const override { return {}; }
    QString OrderRangeFrom() const override { return {}; }
    QString OrderRangeTo() const override { return {}; }
    QString MakeValidFileName(const QString& name) override {
        return name.isEmpty() ? QStringLiteral("autosave") : name;
    }
    void ShowShowcaseEditor(QWidget*, bool, bool, bool) override {}
    void FreeShowcaseEditor() override {}
    QString StationShortName() const override { return {}; }
    bool ExportStationXml(const QString&) override { return false; }
    bool ShowPrintDialogForTrack(QWidget*, const QString&) override { return false; }
    void ShowPrintDialogForStation(QWidget*) override {}
    void ShowOrderWizard(QWidget*) override {}
    bool CleanupTemDir() override { return true; }
};

} // namespace

std::unique_ptr<TShellDocument> MakeShellDocument() {
    return std::make_unique<TPendingShellDocument>();
}
