#include "shell/ShellDocument.h"

#include <QPointer>

#include "document/VLDataToGrid.h"
#include "document/VLMain.h"
#include "platform/PageControl.h"
#include "platform/Ui.h"
#include "poster/FormPrintVitrines.h"
#include "shell/MainForm.h"
#include "showcases/FormEditVitrineData.h"
#include "showcases/FormOrderingProcessVitrines.h"
#include "transfer/StationExport.h"
#include "transfer/VLXML_Data.h"
#include "transfer/dm_XML.h"

namespace {

// The document of the renderer: its track list and order header, read and
// written as transfer files. What the program cannot do yet - reading raw
// data, building pages, the showcase editor, the print dialogs - ends here
// as if it had failed quietly, and the open document stays as it is.
class TModelShellDocument : public TShellDocument {
public:
    int TrackCount() const override {
        const TVLDataToGrid* renderer = TVLDataToGrid::Instance();
        return renderer->Tracks ? int(renderer->Tracks->size()) : -1;
    }
    QString StationName() const override { return Header() ? Header()->StationName : QString(); }
    QString OrderRangeFrom() const override { return Header() ? Header()->OrderRangeFrom : QString(); }
    QString OrderRangeTo() const override { return Header() ? Header()->OrderRangeTo : QString(); }
    void ClearPages(kvx::PageControl& pages, bool) override { pages.Clear(); }

    bool CheckSchema(const QString& schemaPath) override { return dm_XML()->CheckSchema(schemaPath); }
    bool ReadTransferFile(const QString& fileName, const QString& folder) override {
        bool read = false;
        TVLXML_Data data(read, fileName, folder, nullptr);
        return read;
    }
    bool WriteTransferFile(const QString& fileName, const QString& folder) override {
        bool written = false;
        TVLXML_Data data(written, fileName, folder, TVLDataToGrid::Instance()->Tracks.get());
        return written && data.Save();
    }
    QString StationExportFileName() override { return ::StationExportFileName(); }
    bool ExportStationXml(const QString& path) override { return ::ExportStationXml(path); }

    // Pending: the raw import (which also empties the showcase list), the
    // page builder.
    bool ImportRawData(const QString&) override { return false; }
    bool BuildPages(kvx::PageControl&, int) override { return false; }
    void SortTracks(kvx::PageControl&) override {}
    void DeleteEmptyTracks(kvx::PageControl&) override {}
    QString CountTrains() override { return {}; }
    QString MakeValidFileName(const QString& name) override {
        return name.isEmpty() ? QStringLiteral("autosave") : name;
    }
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
    void ShowOrderWizard(QWidget* owner) override {
        TFormOrderingProcessVitrines wizard(PagesOf(owner), owner);
        kvx::ui().ExecDialog(wizard);
    }
    // Pending: the backup clean-up.
    bool CleanupTemDir() override { return true; }

private:
    // The track pages of the main window that owns a dialog.
    static kvx::PageControl* PagesOf(QWidget* owner) {
        if (auto* main = qobject_cast<TMainForm*>(owner))
            return main->PageControl;
        return MainForm ? MainForm->PageControl : nullptr;
    }

    QPointer<TFormEditVitrineData> editor_;

    static const TVLShowCase* Header() { return TVLDataToGrid::Instance()->OrderHeader.get(); }
};

} // namespace

std::unique_ptr<TShellDocument> MakeShellDocument() {
    return std::make_unique<TModelShellDocument>();
}
