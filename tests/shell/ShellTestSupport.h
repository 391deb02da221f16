#pragma once

#include <QCoreApplication>
#include <QDialog>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpression>

#include <functional>
#include <memory>
#include <optional>

#include "document/VLDataToGrid.h"
#include "document/VLMain.h"
#include "document/VLMover.h"
#include "document/VLStation.h"
#include "platform/Exception.h"
#include "platform/PageControl.h"
#include "poster/VLEPS.h"
#include "settings/SettingsTestSupport.h"
#include "shell/CellEditors.h"
#include "shell/MainForm.h"
#include "shell/ShellDocument.h"

namespace kvxtest {

// A document for the main window's flows: tracks by name, an order header,
// and a record of what the window asked of it. Pages are built from the
// track names, plus the train store and the order page.
class FakeDocument : public TShellDocument {
public:
    // The open document; the train store is counted on top of these.
    QStringList tracks;
    bool hasList = false;
    QString station = QStringLiteral("Mainz");
    QString stationCode = QStringLiteral("FF");
    QString from = QStringLiteral("01.01.2024");
    QString to = QStringLiteral("31.12.2030");

    // What the next import or open reads: tracks, or failure.
    std::optional<QStringList> nextFile = QStringList{QStringLiteral("ohne Gleisnummer")};
    bool schemaOk = true;
    bool writeOk = true;
    bool writeThrows = false;
    // Why the next station export fails; empty: it works.
    QString exportError;
    // Run when the showcase editor is shown (may change from/to).
    std::function<void(bool normalStart)> onEditor;

    QStringList calls;
    QStringList written; // files written

    int TrackCount() const override { return hasList ? int(tracks.size()) + 1 : -1; }
    bool ImportRawData(const QString& fileName) override {
        return Read(QStringLiteral("import ") + fileName);
    }
    bool ReadTransferFile(const QString& fileName, const QString&) override {
        return Read(QStringLiteral("read ") + fileName);
    }
    void ClearPages(kvx::PageControl& pages, bool) override {
        calls << QStringLiteral("clear pages");
        pages.Clear();
    }
    bool BuildPages(kvx::PageControl& pages, int mode) override {
        calls << QStringLiteral("build %1").arg(mode);
        for (const QString& track : tracks)
            pages.AddPage(track);
        pages.AddPage(QStringLiteral("Zugspeicher"));
        pages.AddPage(QStringLiteral("Vitrinenangabe"));
        return true;
    }
    bool CheckSchema(const QString&) override { return schemaOk; }
    bool WriteTransferFile(const QString& fileName, const QString& folder) override {
        calls << QStringLiteral("write ") + fileName;
        if (writeThrows)
            throw kvx::FileError(QStringLiteral("Der Datenträger ist voll."));
        if (!writeOk)
            return false;
        QDir().mkpath(folder);
        QFile file(fileName);
        if (!file.open(QIODevice::WriteOnly))
            return false;
        file.write("<Header>" + station.toUtf8() + "</Header>");
        written << fileName;
        return true;
    }
    void SortTracks(kvx::PageControl&) override { calls << QStringLiteral("sort tracks"); }
    void DeleteEmptyTracks(kvx::PageControl&) override { calls << QStringLiteral("delete empty tracks"); }
    QString CountTrains() override { return QStringLiteral("Anzahl der Züge: 3"); }
    QString StationName() const override { return station; }
    QString OrderRangeFrom() const override { return from; }
    QString OrderRangeTo() const override { return to; }
    QString MakeValidFileName(const QString& name) override {
        return name.isEmpty() ? QStringLiteral("autosave") : name;
    }
    void ShowShowcaseEditor(QWidget*, bool normalStart, bool offerNew, bool hidden) override {
        calls << QStringLiteral("editor %1 %2 %3").arg(normalStart).arg(offerNew).arg(hidden);
        if (onEditor)
            onEditor(normalStart);
    }
    void FreeShowcaseEditor() override {}
    QString StationExportFileName() override { return QStringLiteral("/freigabe/") + stationCode + ".xml"; }
    bool ExportStationXml(const QString& path, QString* error) override {
        calls << QStringLiteral("export ") + path;
        if (!exportError.isEmpty() && error)
            *error = exportError;
        return exportError.isEmpty();
    }
    bool ShowPrintDialogForTrack(QWidget*, const QString& caption) override {
        calls << QStringLiteral("print track ") + caption;
        return tracks.contains(caption);
    }
    void ShowPrintDialogForStation(QWidget*) override { calls << QStringLiteral("print station"); }
    QString ShowOrderWizard(QWidget*) override {
        calls << QStringLiteral("order wizard");
        return {};
    }
    bool CleanupTemDir() override {
        calls << QStringLiteral("cleanup");
        return true;
    }

private:
    bool Read(const QString& call) {
        calls << call;
        if (!nextFile)
            return false;
        tracks = *nextFile;
        hasList = true;
        return true;
    }
};

// A sandbox with a complete program folder: settings file, support file in
// the unpacked library, station list.
class ShellTest : public SettingsTest {
protected:
    void SetUp() override {
        SettingsTest::SetUp();
        kvx::Environment::SetClock({});
        savedCurrent_ = QDir::currentPath();
    }
    void TearDown() override {
        // Windows of a test go before the settings they read.
        form.reset();
        SettingsTest::TearDown();
        kvx::Environment::SetClock({});
        // The library update makes the library the current folder.
        QDir::setCurrent(savedCurrent_);
    }

    QString SettingsText(const QString& extra = {}) const {
        return RequiredFolders(sandbox.ProgramFolder()) +
               QStringLiteral("Updatepath=%1Update/Korvanex.inf\n"
                              "RodedorIzavOutputPath=%1Freigabe/\n"
                              "[EPS]\nLibraryPath=%1Library/\n")
                   .arg(sandbox.ProgramFolder()) +
               extra + kColourType;
    }
    void WriteProgramFolder() {
        for (const char* folder : {"Import", "Export", "Rohdaten", "Bilder", "Freigabe", "Library", "Update"})
            Folder(QString::fromLatin1(folder));
        WriteIni(SettingsText());
        WriteGlobalIni();
        sandbox.WriteFile(QStringLiteral("DS100.csv"), "FF;Frankfurt (Main) Hbf\r\nMZ;Mainz Hbf\r\n");
    }
    void WriteGlobalIni() {
        const QString path = sandbox.TempFolder() + QStringLiteral("VOD_TMP/Global/VODGlobal.ini");
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(
            "[SUPPORT]\r\nmail=hilfe@example.org\r\nsubject=Korvanex Frage\r\nsupporter=Erika Muster\r\n"
            "department=Fahrgastinformation\r\ntelext=069 1234\r\ntelintern=955-1234\r\n"
            "telmobile=0170 1234567\r\nfax=069 1235\r\n");
    }

    // The main window after a good start, with a fake document.
    FakeDocument& StartWithDocument() {
        WriteProgramFolder();
        form = std::make_unique<TMainForm>();
        EXPECT_FALSE(form->StartupFailed());
        auto document = std::make_unique<FakeDocument>();
        FakeDocument& result = *document;
        form->SetDocument(std::move(document));
        Ui().Clear();
        return result;
    }
    // Opens a document with these tracks through the import.
    void Import(FakeDocument& document, const QStringList& tracks, const QString& file = {}) {
        document.nextFile = tracks;
        const QString path =
            file.isEmpty() ? sandbox.WriteFile(QStringLiteral("Rohdaten/bahnhof.csv"), "x") : file;
        Ui().AnswerPath(path);
        form->OpenRawDataExecute();
        Ui().Clear();
        document.calls.clear();
    }
    QAction* Find(const QString& name) const { return form->findChild<QAction*>(name); }

    // The station of the window's document and its controller (with the
    // controller's renderer and mover).
    TVLStation& Station() const { return form->Document().Station(); }
    TVLMain& Controller() const { return form->Controller(); }
    TVLDataToGrid& Renderer() const { return Controller().Renderer(); }
    TVLMove& Mover() const { return Controller().Mover(); }

    std::unique_ptr<TMainForm> form;

private:
    QString savedCurrent_;
};

// A left click on a widget, as the user gives it.
inline void Click(QWidget* widget) {
    const QPointF pos(2, 2);
    QMouseEvent press(QEvent::MouseButtonPress, pos, widget->mapToGlobal(pos), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, pos, widget->mapToGlobal(pos), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &press);
    QCoreApplication::sendEvent(widget, &release);
}

} // namespace kvxtest
