#include "shell/MainForm.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QProgressBar>
#include <QScopeGuard>
#include <QScreen>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QToolBar>
#include <QToolTip>

#include <algorithm>
#include <utility>

#include "document/VLDataToGrid.h"
#include "document/VLMain.h"
#include "document/VLMover.h"
#include "document/VLStation.h"
#include "platform/Application.h"
#include "platform/Environment.h"
#include "platform/Exception.h"
#include "platform/Format.h"
#include "platform/OwnFolder.h"
#include "platform/PageControl.h"
#include "platform/StringGrid.h"
#include "platform/StringGridView.h"
#include "platform/TextFile.h"
#include "platform/Ui.h"
#include "poster/VLEPS.h"
#include "poster/VLPrinterToolBox.h"
#include "poster/VLUpdater.h"
#include "settings/VLConfigurationData.h"
#include "settings/VLErrorManagement.h"
#include "shell/CellEditors.h"
#include "shell/FormInfo.h"
#include "shell/FormShiftCount.h"
#include "shell/FormSupport.h"
#include "shell/FormTrackRename.h"
#include "shell/FormZoom.h"
#include "shell/ShellSupport.h"
#include "shell/WebUpdate.h"
#include "transfer/StationExport.h"
#include "transfer/VLXML_Data.h"
#include "ui_MainForm.h"

namespace {

const QString kSaveQuestion = QStringLiteral("Wollen Sie die aktuellen Daten speichern");

// Widths of the six status-bar panels.
constexpr int kPanelWidths[6] = {150, 200, 450, 250, 50, 50};
// The room the train line beside them keeps when squeezed: a time and a
// train number.
constexpr int kTrainLineWidth = 250;
// The designed client size of the main window.
constexpr QSize kClientSize(982, 629);

// A status-bar panel: its designed width, or as wide as its text where there
// is room. In a narrow window the panels give up their empty room first (an
// empty panel all of it); when even their texts do not fit, the widest give
// way first and their texts end in "…" (the whole text as a tool tip). The
// bar never makes the window wider.
class StatusPanel : public QLabel {
public:
    // keep: how much of its text a squeezed panel keeps; its designed width
    // unless said otherwise.
    StatusPanel(int width, QWidget* parent, int keep = -1)
        : QLabel(parent), width_(width), keep_(keep < 0 ? width : keep) {
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    }
    QSize sizeHint() const override { return {std::max(width_, TextWidth()), QLabel::sizeHint().height()}; }
    QSize minimumSizeHint() const override {
        const int narrowest = text().isEmpty() ? 0 : std::min(keep_, std::max(kNarrowest, TextWidth()));
        return {narrowest, QLabel::minimumSizeHint().height()};
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        if (!Cut()) {
            QLabel::paintEvent(event);
            return;
        }
        QPainter painter(this);
        painter.setPen(palette().color(foregroundRole()));
        painter.drawText(TextArea(), int(alignment()),
                         fontMetrics().elidedText(text(), Qt::ElideRight, TextArea().width()));
    }
    bool event(QEvent* event) override {
        if (event->type() == QEvent::ToolTip) {
            if (Cut())
                QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), text(), this);
            else
                QToolTip::hideText();
            return true;
        }
        return QLabel::event(event);
    }

private:
    static constexpr int kNarrowest = 48;
    int TextWidth() const { return fontMetrics().horizontalAdvance(text()) + 2 * margin() + 6; }
    QRect TextArea() const { return contentsRect().adjusted(margin(), 0, -margin(), 0); }
    bool Cut() const { return fontMetrics().horizontalAdvance(text()) > TextArea().width(); }
    int width_;
    int keep_;
};

// The cell under a point of a grid view; a merged block answers for all its
// cells with its first one, which is where the model keeps the item.
QPoint BlockBase(const kvx::StringGridView& view, const QPoint& pos) {
    const QPoint cell = view.CellAt(pos);
    if (cell.x() < 0 || cell.y() < 0)
        return cell;
    return view.Grid()->BaseCell(cell.x(), cell.y());
}

kvx::FileDialogRequest FileRequest(const QString& folder, const QString& fileName, const QString& defaultExt,
                                   const QString& filter) {
    kvx::FileDialogRequest request;
    request.folder = folder;
    request.fileName = fileName;
    request.defaultExt = defaultExt;
    request.filter = filter;
    return request;
}

QString FolderOf(const QString& fileName) {
    return QFileInfo(fileName).absolutePath() + u'/';
}

} // namespace

TMainForm::TMainForm(QWidget* parent)
    : QMainWindow(parent), ui_(std::make_unique<Ui::MainForm>()),
      printers_(std::make_unique<VLPrinterToolBox>()), eps_(std::make_unique<TVLEPS>(*printers_)),
      document_(MakeShellDocument(*eps_)) {
    ui_->setupUi(this);
    PageControl = ui_->PageControl;
    StatusBar1 = ui_->StatusBar1;
    MainMenu1 = ui_->MainMenu1;
    ToolBar2 = ui_->ToolBar2;
    AdvCircularProgressMain = ui_->AdvCircularProgressMain;
    designCaption_ = windowTitle();

    for (int i = 0; i < 6; ++i) {
        auto* panel = new StatusPanel(kPanelWidths[i], StatusBar1);
        panel->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        if (i == 4)
            panel->setAlignment(Qt::AlignCenter);
        StatusBar1->addWidget(panel);
    }
    // The simple text (the train of the selected row) stands beside the
    // panels: a message of the bar itself would hide them until cleared. It
    // is as wide as its text and keeps that room as a panel does, so that
    // the planner sees the train when the window has its designed width; a
    // long text is cut with a sign rather than widening the window.
    auto* simpleText = new StatusPanel(0, StatusBar1, kTrainLineWidth);
    simpleText->setObjectName(QStringLiteral("StatusSimpleText"));
    StatusBar1->addWidget(simpleText, 1);
    // However long the texts of a station, the bar takes the window's width.
    StatusBar1->setMinimumWidth(1);
    connect(StatusBar1, &QStatusBar::messageChanged, this, [this](const QString& text) {
        if (text.isEmpty())
            return;
        ShowTrainLine(text);
        StatusBar1->clearMessage();
    });

    WebUpdateVOD = new TWebUpdate(this);
    WebUpdateWizardVOD = new TWebUpdateWizard(this);
    WebUpdateWizardVOD->WebUpdate = WebUpdateVOD;
    connect(WebUpdateVOD, &TWebUpdate::success, this, &TMainForm::WebUpdateVODSuccess);
    connect(WebUpdateVOD, &TWebUpdate::threadUpdateDone, this, &TMainForm::WebUpdateVODThreadUpdateDone);

    BuildActions();
    BuildMenus();
    connect(PageControl, &kvx::PageControl::activePageChanged, this, [this](int index) {
        if (PageControl->Caption(index) != kOrderPage)
            pageBeforeSheet_ = PageControl->Page(index);
    });
    connect(PageControl, &kvx::PageControl::userPageChanged, this, &TMainForm::PageControlChange);
    // The tab menu acts on the track whose tab was right-clicked: its page
    // comes to the front first. The order sheet's tab (which would open the
    // showcase editor) leaves the page in front as it is.
    connect(PageControl, &kvx::PageControl::tabContextMenuRequested, this, [this](int index, const QPoint&) {
        tabMenuCaption_ = PageControl->Caption(index);
        if (index < 0 || index == PageControl->ActivePageIndex() || tabMenuCaption_ == kOrderPage)
            return;
        PageControl->SetActivePageIndex(index);
        PageControlChange();
    });

    // The designed client size, centred on the screen; it fits a laptop's
    // 1280 x 800 screen with the window's frame.
    resize(kClientSize);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    startupFailed_ = !Startup();
}

TMainForm::~TMainForm() {
    // The controller goes with the window's document; nothing of it may
    // call back into a window half torn down.
    Controller().MainWindow = {};
    // The grids go with the pages; the zoom window must not keep one. The
    // dialogs go before the document whose controller they hold.
    FormZoom.reset();
    cellEditors_.reset();
    FormShiftCount.reset();
    FormTrackRename.reset();
    Form_Support.reset();
    FormInfo.reset();
}

void TMainForm::SetDocument(std::unique_ptr<TShellDocument> document) {
    // The new document's controller takes over the window's link and what
    // the start-up read into the old one.
    TVLMain& next = document->Controller();
    next.MainWindow = WindowLink();
    next.VersionText = Controller().VersionText;
    next.SetStationCodes(Controller().StationCodes());
    // Cell editors made before work with the old controller: they go, and
    // the next use makes them for the new one.
    cellEditors_.reset();
    document_ = std::move(document);
}

// ---------------------------------------------------------------------------
// Start-up

bool TMainForm::Startup() {
    try {
        TVLMain* controller = &Controller();
        // The document code reaches the window (its pages, grid events and
        // status bar) through this link.
        controller->MainWindow = WindowLink();

        int major = 0, minor = 0, release = 0, build = 0;
        if (controller->ReadProgramVersion(major, minor, release, build))
            setWindowTitle(designCaption_ + u' ' + controller->VersionText);

        VLConfigurationData* settings = VLConfigurationData::Instance();
        if (!settings || !VLConfigurationData::PathsValid) {
            kvx::ui().Information(
                QStringLiteral("Die initialen Pfadangaben sind fehlerhaft, das Programm wird beendet !"));
            return false;
        }

        // Installs a newer graphic library before the support file is read
        // from the unpacked library.
        Updater = std::make_unique<VLUpdater>(*eps_, WebUpdateWizardVOD, settings->LibraryPath);

        // When the start has said why it has no library, no file of it is
        // named as missing besides.
        if (!settings->OpenGlobalIni(!Updater->LibraryFailureTold())) {
            kvx::ui().Information(
                QStringLiteral("Die initialen Pfadangaben für die gloable Konfiguration sind "
                               "fehlerhaft, das Programm wird beendet !"));
            return false;
        }

        LoadStationCodes();
    } catch (const std::exception& e) {
        VL_LOG_EXCEPTION(this, "Code\\Main", "TMainForm::TMainForm", &e);
    }
    return true;
}

void TMainForm::LoadStationCodes() {
    StationCodes.clear();
    const VLConfigurationData* settings = VLConfigurationData::Instance();
    StationCodes = kvx::TextFile::ReadLines(settings->DSpath + QStringLiteral("DS100.csv"));
    Controller().SetStationCodes(StationCodes);
}

void TMainForm::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (!shownOnce_) {
        shownOnce_ = true;
        CentreFrame();
        // A window manager may put its frame round the window only after it
        // is shown: the window is centred again once the frame is known.
        centrePending_ = frameGeometry() == geometry();
        FormShow();
    }
}

void TMainForm::moveEvent(QMoveEvent* event) {
    QMainWindow::moveEvent(event);
    if (centrePending_ && frameGeometry() != geometry()) {
        centrePending_ = false;
        CentreFrame();
    }
}

void TMainForm::CentreFrame() {
    if (const QScreen* screen = this->screen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

void TMainForm::FormShow() {
    PageControl->update();
    // The seven shared cell editors, each with this window as owner and
    // PageControl as their page control.
    CellEditors();

    NewVersionFound = false;
    const VLConfigurationData* settings = VLConfigurationData::Instance();
    WebUpdateVOD->URL = settings ? settings->Updatepath : QString();
    if (WebUpdateVOD->NewVersionAvailable()) {
        NewVersionFound = true;
        WebUpdateWizardVOD->Execute(this);
    }
}

void TMainForm::WebUpdateVODSuccess() {
    if (NewVersionFound)
        Terminate();
}

void TMainForm::WebUpdateVODThreadUpdateDone() {
    if (NewVersionFound)
        Terminate();
}

void TMainForm::Terminate() {
    if (terminated_)
        return;
    terminated_ = true;
    hide();
    // Queued, so that it also ends a message loop that has not started yet.
    QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
}

// ---------------------------------------------------------------------------
// Close

void TMainForm::closeEvent(QCloseEvent* event) {
    if (terminated_ || closing_) {
        event->accept();
        return;
    }
    if (FormClose()) {
        closing_ = true;
        event->accept();
    } else {
        event->ignore();
    }
}

bool TMainForm::FormClose() {
    try {
        if (DocumentOpen()) {
            // Escape and the box's close button mean Abbrechen: the window
            // and the document stay as they were. Only Nein lets unsaved
            // work go.
            const kvx::MsgResult answer =
                kvx::ui().Message(kvx::MsgKind::Confirmation, kSaveQuestion, kvx::MsgButtons::YesNoCancel);
            if (answer == kvx::MsgResult::Cancel)
                return false;
            if (answer == kvx::MsgResult::Yes && !SaveTransferData())
                return false;
        }
    } catch (const std::exception& e) {
        // A save that broke off has not stored the document: the window
        // stays open, so nothing is lost.
        VL_LOG_EXCEPTION(this, "Code\\Main", "TMainForm::FormClose", &e);
        kvx::Application::ShowException(e);
        return false;
    }
    try {
        document_->CleanupTemDir();
    } catch (const std::exception& e) {
        VL_LOG_EXCEPTION(this, "Code\\Main", "TMainForm::FormClose", &e);
    }
    try {
        Updater.reset();
        eps_->ReleaseLibrary();
        VLConfigurationData::ReleaseInstance();
        FormZoom.reset();
    } catch (const std::exception& e) {
        VL_LOG_EXCEPTION(this, "Code\\Main", "TMainForm::FormClose", &e);
    }
    return true;
}

void TMainForm::CloseAppExecute() {
    close();
}

// ---------------------------------------------------------------------------
// Document flows

bool TMainForm::HasPages() const {
    return PageControl->PageCount() > 0;
}

bool TMainForm::DocumentOpen() const {
    return document_->TrackCount() >= 2;
}

bool TMainForm::SaveQuestion() {
    if (!DocumentOpen())
        return true;
    switch (kvx::ui().Message(kvx::MsgKind::Confirmation, kSaveQuestion, kvx::MsgButtons::YesNoCancel)) {
    case kvx::MsgResult::Yes:
        // Only a station that is stored may be replaced: a save that was
        // cancelled or failed (its box has said why) ends the command, and
        // the station stays open as it is.
        return SaveTransferData();
    case kvx::MsgResult::No:
        return true;
    default:
        return false;
    }
}

void TMainForm::ShowOpenedDocument(const QString& fileName) {
    UpdateStatusBar(PageControl->ActiveGrid(), fileName);
    // No train of the station before stays in the line behind the check's box.
    ShowSelectedTrain();
    EnableMenus();
    bool valid = false;
    CheckShowcaseValidityPeriod(nullptr, valid, false);
    // The check may have set the validity in the showcase editor.
    ShowDocumentAsItIs();
}

void TMainForm::OpenRawDataExecute() {
    SelectedCol = 0;
    SelectedRow = 0;
    VLConfigurationData* settings = VLConfigurationData::Instance();
    const kvx::FileDialogRequest request =
        FileRequest(settings ? settings->Rawdatapath : QString(), QStringLiteral("*.csv"),
                    QStringLiteral("CSV"), QStringLiteral("CSV-Datei (*.csv)|*.csv"));

    if (!SaveQuestion())
        return;
    const QString fileName = kvx::ui().OpenFileName(request);
    if (fileName.isEmpty())
        return;

    kvx::BusyCursor busy;
    // The file is read into a new document first: one that cannot be read
    // leaves the open document and its pages as they were.
    if (!document_->ImportRawData(fileName))
        return;
    document_->ClearPages(*PageControl, false);
    document_->BuildPages(*PageControl, 1);
    PageControl->SetActivePageIndex(-1);
    if (HasPages()) {
        PageControl->SetActivePageIndex(0);
        ShowOpenedDocument(fileName);
    }
    if (settings)
        settings->SetRawDataPath(FolderOf(fileName));
}

void TMainForm::OpenXMLDataExecute() {
    try {
        if (!SaveQuestion())
            return;
    } catch (const std::exception& e) {
        // A save that broke off has not stored the station: it stays open.
        VL_LOG_EXCEPTION(this, "Code\\Main", "TMainForm::OpenXMLDataExecute", &e);
        kvx::Application::ShowException(e);
        return;
    }
    VLConfigurationData* settings = VLConfigurationData::Instance();
    const kvx::FileDialogRequest request =
        FileRequest(settings ? settings->Importpath : QString(), QStringLiteral("*.xml"),
                    QStringLiteral("XML"), QStringLiteral("XML-Datei (*.xml)|*.xml"));
    const QString fileName = kvx::ui().OpenFileName(request);
    if (fileName.isEmpty())
        return;

    kvx::BusyCursor busy;
    // The open station stays on screen, under the busy indicator, until
    // another one has been read: a file that cannot be read (its box comes
    // up during the read) leaves the planner looking at the station kept.
    // The loop runs without user input meanwhile, so the pages need no
    // hiding from clicks.
    AdvCircularProgressMain->raise();
    AdvCircularProgressMain->setEnabled(true);
    AdvCircularProgressMain->show();
    AdvCircularProgressMain->repaint();
    kvx::Application::ProcessMessages();
    const auto restore = [this] {
        AdvCircularProgressMain->hide();
        AdvCircularProgressMain->setEnabled(false);
        PageControl->update();
    };

    try {
        const QString schema = kvx::Environment::ProgramFolder() + QStringLiteral("wagenstand.xsd");
        if (!QFileInfo::exists(schema)) {
            kvx::ui().Error(
                QStringLiteral("ACHTUNG: XML kann nicht geladen werden. Keine Schema Datei gefunden!"));
            restore();
            return;
        }
        if (!document_->CheckSchema(schema)) {
            restore();
            return;
        }
        // The reader builds a new document and replaces the open one only
        // when the whole file could be read.
        const bool read = document_->ReadTransferFile(fileName, FolderOf(fileName));
        kvx::Application::ProcessMessages();
        if (read) {
            document_->ClearPages(*PageControl, true);
            document_->BuildPages(*PageControl, 2);
            kvx::Application::ProcessMessages();
            PageControl->SetActivePageIndex(-1);
            if (HasPages()) {
                kvx::Application::ProcessMessages();
                PageControl->SetActivePageIndex(0);
                document_->SortTracks(*PageControl);
                document_->DeleteEmptyTracks(*PageControl);
                ShowOpenedDocument(fileName);
            }
        }
        if (settings)
            settings->SetImportPath(FolderOf(fileName));
    } catch (...) {
        restore();
        throw;
    }
    restore();
}

void TMainForm::SaveXMLDataExecute() {
    SaveTransferData();
}

QString TMainForm::BackupFileName(const QString& chosenFile, const QDateTime& when) {
    const QString name = QFileInfo(chosenFile).fileName();
    // The name without its extension ".xml" (its last four characters).
    return name.left(std::max<qsizetype>(0, name.size() - 4)) +
           kvx::Format::FormatDateTime(u"dd_mm_yyyy_hh_nn_ss", when) + QStringLiteral("_Backup.xml");
}

QString TMainForm::SaveFailedText(const QString& fileName, const QString& reason, bool existed,
                                  bool replaced) {
    return QStringLiteral("Die Transferdaten wurden nicht in der Datei \"%1\" gespeichert.\n\n%2\n\n%3")
        .arg(QDir::toNativeSeparators(fileName), reason,
             replaced  ? QStringLiteral("Die Datei enthält den neuen Stand; bitte speichern Sie erneut.")
             : existed ? QStringLiteral("Die bisherige Datei ist unverändert.")
                       : QStringLiteral("Die Datei wurde nicht angelegt."));
}

bool TMainForm::SaveTransferData() {
    if (!HasPages()) {
        kvx::ui().SetBusyCursor(false);
        return true;
    }
    bool valid = false;
    if (!CheckShowcaseValidityPeriod(nullptr, valid, true))
        return false;

    VLConfigurationData* settings = VLConfigurationData::Instance();
    const kvx::FileDialogRequest request = FileRequest(
        settings ? settings->Exportpath : QString(), document_->MakeValidFileName(document_->StationName()),
        QStringLiteral("xml"), QStringLiteral("XML-Datei (*.xml)|*.xml"));

    if (document_->TrackCount() < 2) {
        kvx::ui().Error(
            QStringLiteral("ACHTUNG: XML kann nicht gespeichert werden. Gleisliste nicht vollständig !"));
        return false;
    }
    const QString fileName = kvx::ui().SaveFileName(request);
    if (fileName.isEmpty())
        return false;
    if (QFileInfo::exists(fileName) &&
        !kvx::ui().Confirm(
            QStringLiteral("Die Datei existiert bereits. \nMöchten Sie die Datei überschreiben?")))
        return false;

    kvx::BusyCursor busy;
    bool result = false;
    // Why the file could not be stored; empty when the writer has said why
    // in a box of its own.
    QString failure;
    const bool existed = QFileInfo::exists(fileName);
    // Whether the chosen file holds the new content although the save failed
    // (the disk did not confirm its folder).
    bool replaced = false;
    // The backups hold whole stations: they go into the program's own folder,
    // never into a folder or through a link that another user put there.
    QString backupFolder;
    try {
        backupFolder = kvx::Environment::MakePrivateFolder() + QStringLiteral("KVX_Backup_XML");
        kvx::OwnFolder::Make(backupFolder);
    } catch (const kvx::FileError& e) {
        VL_LOG_EXCEPTION(this, "Code\\Main", "TMainForm::SaveTransferData", &e);
        backupFolder.clear();
    }
    if (!backupFolder.isEmpty()) {
        const QString backup = backupFolder + u'/' + BackupFileName(fileName, kvx::Environment::Now());
        if (document_->WriteTransferFile(backup, backupFolder + u'/')) {
            // The chosen file changes only now that the whole document is
            // written; it is replaced in one step, never half-written.
            try {
                result =
                    kvx::TextFile::SaveBytes(fileName, kvx::TextFile::ReadBytes(backup), &failure, &replaced);
            } catch (const kvx::FileError& e) {
                failure = e.Message();
            }
        } else {
            failure = document_->WriteFailure();
        }
    } else {
        if (kvx::ui().Message(
                kvx::MsgKind::Warning,
                QStringLiteral("Sicherheitsspeicherpfad konnte nicht angelegt werden! \nEs wird keine "
                               "Sicherungskopie angelgt!\n Trotzdem fortfahren?"),
                kvx::MsgButtons::YesNo) != kvx::MsgResult::Yes)
            return false;
        result = document_->WriteTransferFile(fileName, FolderOf(fileName));
        if (!result)
            failure = document_->WriteFailure();
    }
    if (!failure.isEmpty()) {
        // A save that did not reach the disk must never pass for one that did.
        kvx::ui().Error(SaveFailedText(fileName, failure, existed, replaced));
    }
    if (result)
        UpdateStatusBar(PageControl->ActiveGrid(), fileName);
    // A folder the file could not be written into is no start folder for
    // the next save.
    if (settings && result)
        settings->SetExportPath(FolderOf(fileName));
    return result;
}

void TMainForm::PrintExecute() {
    try {
        if (!HasPages()) {
            kvx::ui().SetBusyCursor(false);
            kvx::ui().Information(QStringLiteral("Keine Aktive Seite - Druck ist nicht möglich !"));
            return;
        }
        kvx::BusyCursor busy;
        const QString caption = PageControl->Caption(PageControl->ActivePageIndex());
        if (caption == kOrderPage || caption == kTrainStore)
            return;
        if (!document_->ShowPrintDialogForTrack(this, caption))
            kvx::ui().Error(QStringLiteral("Das Gleis konnte nicht geöffnet werden!"));
    } catch (const std::exception& e) {
        VL_LOG_EXCEPTION(this, "Code\\Main", "TMainForm::PrintExecute", &e);
        kvx::ui().SetBusyCursor(false);
    }
}

QString TMainForm::PanelText(int panel) const {
    const auto* label = StatusBar1->findChild<QLabel*>(QStringLiteral("StatusPanel%1").arg(panel));
    return label ? label->text() : QString();
}

QString TMainForm::SimpleText() const {
    const auto* label = StatusBar1->findChild<QLabel*>(QStringLiteral("StatusSimpleText"));
    return label ? label->text() : QString();
}

void TMainForm::SetPanelText(int panel, const QString& text) {
    if (auto* label = StatusBar1->findChild<QLabel*>(QStringLiteral("StatusPanel%1").arg(panel)))
        label->setText(text);
}

void TMainForm::UpdateStatusBar(kvx::StringGrid* grid, const QString& fileName) {
    statusFile_ = fileName;
    const QFileInfo info(fileName);
    SetPanelText(0, info.fileName());
    SetPanelText(1, QStringLiteral("Bahnhof: ") + (grid ? document_->StationName() : QString()));
    SetPanelText(2, grid ? document_->CountTrains() : QStringLiteral("Anzahl der Züge: ---"));
    SetPanelText(3, QStringLiteral("Letzte Änderung:   ") +
                        kvx::Format::FormatDateTime(u"dd.mm.yyyy hh:nn:ss", info.lastModified()));
}

void TMainForm::ShowValidityOnPages() {
    const TVLStation& station = Controller().Station();
    const TVLShowCase* header = station.OrderHeader.get();
    // Until a validity is set the pages show the one of the raw data.
    if (!station.Tracks || !header || !header->HasValidityRange())
        return;
    for (const auto& track : *station.Tracks) {
        if (!track->Grid || track->No == kTrainStore)
            continue;
        // The header line as the next save writes it, in the line's own form.
        QStringList fields;
        TVLXML_Data::SplitRowFields(fields, track->Row1);
        QString line = TVLXML_Data::JoinRowFields(11, header->ValidityRange(), fields);
        if (!track->Row1.startsWith(u';'))
            line.remove(0, 1);
        Controller().Renderer().ShowHeaderRow(track->Grid, line);
    }
}

void TMainForm::ShowDocumentAsItIs() {
    ShowValidityOnPages();
    RefreshStatusBar();
}

void TMainForm::RefreshStatusBar() {
    ShowSelectedTrain();
    if (!HasPages())
        return;
    UpdateStatusBar(PageControl->ActiveGrid(), statusFile_);
}

void TMainForm::EnableMenus() {
    try {
        SetDocumentMenusEnabled(true);
    } catch (const std::exception& e) {
        VL_LOG_EXCEPTION(this, "Code\\Main", "TMainForm::EnableMenus", &e);
    }
}

// ---------------------------------------------------------------------------
// Validity period of the order header

bool TMainForm::CheckShowcaseValidityPeriod(QObject* /*sender*/, bool& valid, bool saving) {
    valid = false;
    bool result = false;
    try {
        // Each use of the editor is followed by a new check, until the period
        // is there (and, when saving, long enough or confirmed) or the user
        // declines.
        for (;;) {
            document_->FreeShowcaseEditor();
            const QString from = document_->OrderRangeFrom().trimmed();
            const QString to = document_->OrderRangeTo().trimmed();
            if (TVLShowCase::IsMissingDate(from) || TVLShowCase::IsMissingDate(to)) {
                QString text =
                    QStringLiteral("In der Vitrinenangabe ist kein Gültigkeitszeitraum definiert !\n\n");
                if (saving)
                    text += QStringLiteral("Es kann erst gespeichert werden,\n") +
                            QStringLiteral("nachdem ein Gültigkeitszeitraum eingerichtet wurde. \n\n");
                text += QStringLiteral("Wollen Sie die Änderung jetzt vornehmen ?");
                if (kvx::ui().Message(kvx::MsgKind::Information, text, kvx::MsgButtons::YesNo) !=
                    kvx::MsgResult::Yes) {
                    result = false;
                    break;
                }
                document_->ShowShowcaseEditor(this, false, false, false);
                continue;
            }
            if (!saving) {
                result = true;
                break;
            }
            // Either form the order header keeps: "11.12.2027" as the editor
            // writes it, "11.Dez 2027" as the order data's date dialog does.
            QDate end;
            if (!kvx::Format::TryStrToValidityDate(to, end))
                throw kvx::ConvertError(QStringLiteral("'%1' ist kein gültiges Datum").arg(to));
            const QDate limit = kvx::Environment::Now().date().addMonths(1);
            if (end >= limit) {
                result = true;
                break;
            }
            if (kvx::ui().Message(
                    kvx::MsgKind::Information,
                    QStringLiteral("Sie sind im Begriff den Plan mit einer Gültigkeit von weniger als 4 "
                                   "Wochen zu speichern.\n\n") +
                        QStringLiteral("Sind Sie sicher? \n"),
                    kvx::MsgButtons::YesNo) == kvx::MsgResult::Yes) {
                result = true;
                break;
            }
            document_->ShowShowcaseEditor(this, true, false, false);
        }
    } catch (const std::exception& e) {
        VL_LOG_EXCEPTION(this, "Code\\Main", "TMainForm::CheckShowcaseValidityPeriod", &e);
        result = false;
    }
    valid = result;
    return result;
}

// ---------------------------------------------------------------------------
// Output, showcase and help commands

void TMainForm::Gleisdrucken1Click() {
    const QString caption = HasPages() ? PageControl->Caption(PageControl->ActivePageIndex()) : QString();
    if (!document_->ShowPrintDialogForTrack(this, caption))
        kvx::ui().Error(QStringLiteral("Das Gleis konnte nicht geöffnet werden!"));
}

void TMainForm::SammelWSAdrucken1Click() {
    document_->ShowPrintDialogForStation(this);
}

void TMainForm::Bestellen1Click() {
    if (!kvx::ui().Confirm(
            QStringLiteral("Die Änderungen werden dauerhaft gespeichert. Möchten Sie fortfahren?")))
        return;
    if (SaveTransferData()) {
        if (const QString stationFile = document_->ShowOrderWizard(this); !stationFile.isEmpty())
            ShowFileWritten(StationExportWrittenText(stationFile));
    } else {
        kvx::ui().Error(
            QStringLiteral("Sie haben die Änderungen nicht gespeichert. Die Bestellung wird abgebrochen."));
    }
}

void TMainForm::ActionKVXCloudUpdateExecute() {
    if (!HasPages()) {
        kvx::ui().SetBusyCursor(false);
        kvx::ui().Information(QStringLiteral("Sie müssen erst einen Bahnhof zur Bearbeitung öffnen."));
        return;
    }
    // Hand-over folder + station code + "_" + the time + ".xml". A release
    // that cannot be written says why in a box.
    const QString path = document_->StationExportFileName();
    if (path.isEmpty())
        return;
    QString error;
    if (!document_->ExportStationXml(path, &error)) {
        kvx::ui().Error(error);
        return;
    }
    // One that worked gets no box, but the status bar says where it went.
    ShowFileWritten(StationExportWrittenText(path));
}

void TMainForm::ShowShowcaseEditor() {
    if (!HasPages()) {
        kvx::ui().Information(QStringLiteral("Öffen sie bitte zuerst einen Bahnhof zur Bearbeitung."));
        kvx::ui().SetBusyCursor(false);
        return;
    }
    document_->ShowShowcaseEditor(this, true, false, false);
}

void TMainForm::OpenShowCaseExecute() {
    ShowShowcaseEditor();
}

void TMainForm::ActionEditVitrinenDatenExecute() {
    ShowShowcaseEditor();
}

void TMainForm::System1Click() {
    if (!FormInfo)
        FormInfo = std::make_unique<TFormInfo>(Controller(), this);
    kvx::ui().ExecDialog(*FormInfo);
}

TCellEditors& TMainForm::CellEditors() {
    if (!cellEditors_)
        cellEditors_ = std::make_unique<TCellEditors>(this, PageControl, Controller());
    return *cellEditors_;
}

void TMainForm::MakeSupportDialog() {
    if (!Form_Support)
        Form_Support = std::make_unique<TForm_Support>(Controller(), this);
}

void TMainForm::Support1Click() {
    MakeSupportDialog();
    kvx::ui().ExecDialog(*Form_Support);
}

// ---------------------------------------------------------------------------
// Grid events

void TMainForm::OnMouseDown(QObject* sender, Qt::MouseButton button, Qt::KeyboardModifiers modifiers,
                            const QPoint& pos) {
    try {
        auto* view = qobject_cast<kvx::StringGridView*>(sender);
        if (!view || !view->Grid())
            return;
        const bool ctrl = modifiers.testFlag(Qt::ControlModifier);
        if (button == Qt::RightButton && !ctrl) {
            // The menu acts on the right-clicked cell: outside the marked
            // cells it becomes the one-cell selection, as a left click makes
            // it; inside them the marked range stays.
            // The view has already shown that choice: a selection of just
            // the cell's block is the right-clicked cell alone.
            const QPoint base = BlockBase(*view, pos);
            if (base.x() < 0 || base.y() < 0)
                return;
            const kvx::StringGrid* grid = view->Grid();
            const QList<QRect> shown = grid->Selection();
            if (shown.size() == 1 && shown.first() == grid->MergedRect(base.x(), base.y())) {
                FollowGridSelection(*view);
                SelectionChanged = true;
            }
            ClickCell(view->Grid(), base.y(), base.x());
            return;
        }
        if (button == Qt::RightButton) {
            for (QAction* item : PopupMenu1->actions())
                item->setEnabled(false);
            for (const char* name :
                 {"PopUpDeleteTrain", "PopUpCopyTrain", "PopUpMoveTrain", "PopUpCopyTrainDirectly",
                  "PopUpMoveTrainDirectly", "PopUpMoveTrainUpMultiple", "PopUpMoveTrainDownMultiple",
                  "PopUpAdjustTrain"})
                EnablePopupItem(PopupMenu1, QString::fromLatin1(name));
            return;
        }
        if (ctrl)
            return;
        // Either half of a long car is the car: its block's first column.
        const QPoint cell = BlockBase(*view, pos);
        if (cell.x() < 0 || cell.y() < 0)
            return;
        // A plain press marks the pressed cell until a drag extends it, so
        // the cell's menu items see one row, not the end of the last range;
        // Shift marks the range from the anchor at once.
        FollowGridSelection(*view);
        ClickCell(view->Grid(), cell.y(), cell.x());
    } catch (const std::exception& e) {
        VL_LOG_EXCEPTION(this, "Code\\Main", "TMainForm::OnMouseDown", &e);
    }
}

// ---------------------------------------------------------------------------
// Track grid events and selection

namespace {

// The grid of a sender that is a track grid's view, else null.
kvx::StringGridView* GridViewOf(QObject* sender) {
    auto* view = qobject_cast<kvx::StringGridView*>(sender);
    return view && view->Grid() ? view : nullptr;
}

// The train drawn in a row of the active track; null when none.
TVLTrain* TrainAtRow(const TVLMain& controller, kvx::PageControl* pageControl, int row) {
    TVLTrack* track = controller.ActiveTrack(pageControl);
    if (!track)
        return nullptr;
    for (const auto& train : track->Trains) {
        if (train->GridRow == row)
            return train.get();
    }
    return nullptr;
}

} // namespace

TVLMainWindowLink TMainForm::WindowLink() {
    TVLMainWindowLink link;
    link.TrackPages = PageControl;
    link.BindGridEvents = [this](kvx::StringGridView* view) { BindGridView(view); };
    link.ShowStatusText = [this](const QString& text) { ShowTrainLine(text); };
    link.SetLargeToolBar = [this](bool large) { UseLargeToolBar(large); };
    return link;
}

void TMainForm::BindGridView(kvx::StringGridView* view) {
    if (!view)
        return;
    view->SetContextMenu(PopupMenu1);
    view->SetCanEditCell([this](int col, int row) { return GridCanEditCell(row, col); });
    connect(view, &kvx::StringGridView::cellEdited, this, [this, view](int, int) { GridCellsChanged(view); });
    connect(view, &kvx::StringGridView::cellSelected, this, [this, view](int col, int row) {
        bool canSelect = true;
        SelectCell(view, col, row, canSelect);
    });
    connect(view, &kvx::StringGridView::cellDoubleClicked, this,
            [this, view](int col, int row) { DblClickCell(view, row, col); });
    connect(view, &kvx::StringGridView::mouseMoved, this,
            [this, view](Qt::KeyboardModifiers modifiers, const QPoint& pos) {
                FormMouseMove(view, modifiers, pos.x(), pos.y());
            });
    connect(view, &kvx::StringGridView::mousePressed, this,
            [this, view](Qt::MouseButton button, Qt::KeyboardModifiers modifiers, const QPoint& pos) {
                OnMouseDown(view, button, modifiers, pos);
            });
    connect(view, &kvx::StringGridView::mouseReleased, this,
            [this, view](Qt::MouseButton button, Qt::KeyboardModifiers modifiers, const QPoint& pos) {
                OnMouseUp(view, button, modifiers, pos.x(), pos.y());
            });
    connect(view, &kvx::StringGridView::keyPressed, this,
            [this, view](int key, Qt::KeyboardModifiers modifiers) { GridKeyDown(view, key, modifiers); });
    connect(view, &kvx::StringGridView::keyReleased, this,
            [this, view](int key, Qt::KeyboardModifiers modifiers) { GridKeyUp(view, key, modifiers); });
}

void TMainForm::ShowTrainLine(const QString& text) {
    auto* label = StatusBar1->findChild<QLabel*>(QStringLiteral("StatusSimpleText"));
    // The same text again is nothing new: a line naming a written file
    // stays over the panels.
    if (!label || label->text() == text)
        return;
    label->setText(text);
    // What the planner does next is what the bar shows.
    StatusBar1->clearMessage();
}

void TMainForm::ShowSelectedTrain() {
    // The row of the grid's current cell when it is selected, else the top
    // of the selection (a command may have selected other rows).
    const kvx::StringGrid* grid = HasPages() ? PageControl->ActiveGrid() : nullptr;
    int row = -1;
    if (grid && grid->HasSelection()) {
        row = grid->CurrentRow();
        if (!grid->IsRowSelected(row))
            row = grid->Selection().constFirst().top();
    }
    if (row >= 2 && TrainAtRow(Controller(), PageControl, row))
        Controller().ShowTrainInfo(row, PageControl);
    else
        ShowTrainLine(QString());
}

bool TMainForm::event(QEvent* event) {
    if (event->type() == QEvent::StatusTip) {
        const QString hint = static_cast<QStatusTipEvent*>(event)->tip();
        if (hint.isEmpty())
            ShowSelectedTrain();
        else
            ShowTrainLine(kvxshell::WithoutMnemonics(hint));
        return true;
    }
    return QMainWindow::event(event);
}

void TMainForm::ShowFileWritten(const QString& text) {
    // Beside the panels there is no room for a path: the line stands over
    // them until the planner goes on (the next command, a click on a train,
    // another page). The bar's own messages are otherwise taken for the
    // simple text; this one is not.
    const QSignalBlocker asItIs(StatusBar1);
    StatusBar1->showMessage(text);
}

void TMainForm::UseLargeToolBar(bool large) {
    // Tall rows get the large pictures, so that the bar keeps its place.
    ToolBar2->setIconSize(large ? QSize(32, 32) : QSize(16, 16));
}

kvx::StringGridView* TMainForm::ActiveView() const {
    const int index = PageControl->ActivePageIndex();
    return index >= 0 ? PageControl->GridView(index) : nullptr;
}

void TMainForm::ShowCellPosition(int col, int row) {
    SetPanelText(4, QString::number(col + 1) + u'/' + QString::number(row - 1));
}

void TMainForm::ClickCell(kvx::StringGrid* grid, int row, int col) {
    for (QAction* item : PopupMenu1->actions())
        item->setEnabled(false);
    if (row == 0 || row == 1)
        return;

    const auto enable = [this](std::initializer_list<const char*> names) {
        for (const char* name : names)
            EnablePopupItem(PopupMenu1, QString::fromLatin1(name));
    };
    const auto trainItems = [&] {
        enable({"PopUpDeleteTrain", "PopUpCopyTrain", "PopUpMoveTrain", "PopUpCopyTrainDirectly",
                "PopUpMoveTrainDirectly", "PopUpMoveTrainUpMultiple", "PopUpMoveTrainDownMultiple",
                "PopUpAdjustTrain"});
    };
    const auto clipboardItems = [&](const char* cut, const char* copy, const char* paste) {
        const std::pair<const char*, const char*> items[] = {
            {"CutMarkedObjects", cut}, {"CopyMarkedObjects", copy}, {"PasteObjects", paste}};
        for (const auto& [item, action] : items) {
            SetMenuItemAction(PopupMenu1, QStringLiteral("PopUp") + QString::fromLatin1(item),
                              Action(QString::fromLatin1(action)));
            SetMenuItemAction(MainMenu1, QStringLiteral("Menu") + QString::fromLatin1(item),
                              Action(QString::fromLatin1(action)));
        }
    };

    if (col == 0) {
        enable({"PopUpInsertBlankLine"});
        trainItems();
        enable({"PopUpSetBannerToTrack"});
    } else if (col == 1 || col == 2) {
        enable({"PopUpInsertBlankLine", "PopUpEditObject"});
        trainItems();
        enable({"PopUpSetBannerToTrack"});
    } else if (col == 3 || col == 5) {
        enable({"PopUpInsertBlankLine"});
        clipboardItems("CutCellText", "CopyCellText", "PasteCellText");
        enable({"PopUpEditObject"});
        trainItems();
        enable({"PopUpSetBannerToTrack"});
    } else if (col >= 6) {
        enable({"PopUpInsertBlankLine"});
        clipboardItems("CutMarkedObjects", "CopyMarkedObjects", "PasteObjects");
        enable({"PopUpEditObject", "PopUpMirrorObjects", "PopUpMoveObjectsLeft", "PopUpMoveObjectsRight",
                "PopUpMoveObjectsLeftMultiple", "PopUpMoveObjectsRightMultiple", "PopUpDeleteObject"});
        trainItems();
        enable({"PopUpInsertTrain", "PopUpInsertWaggon", "PopUpInsertArrowLeft", "PopUpInsertArrowRight",
                "PopUpSetBannerToTrack", "PopUpInsertImage"});
        const TVLTrain* train = TrainAtRow(Controller(), PageControl, SelTop);
        const TVLWaggon* item = train ? train->ItemAtColumn(SelLeft) : nullptr;
        if (item && item->IsWaggon)
            enable({"PopUpMarkedWaggons", "PopUpMirrorWaggon"});
    }
    // Column 4, the right half of the name and remarks, offers nothing.

    auto* mainMarkEnd = menuItemEdit->findChild<QMenu*>(QStringLiteral("MenuMarkEnd"));
    auto* popupMarkEnd = PopupMenu1->findChild<QMenu*>(QStringLiteral("PopUpMarkEnd"));
    const bool oneRow = SelTop == SelBottom;
    for (QMenu* menu : {mainMarkEnd, popupMarkEnd}) {
        if (menu)
            menu->menuAction()->setEnabled(oneRow);
    }
    if (oneRow) {
        const bool leftEnd = Controller().GetTrainAlignment(SelTop) == -1;
        for (const char* name : {"MenuMarkLeftEnd", "PopUpMarkLeftEnd"}) {
            for (QAction* item : findChildren<QAction*>(QString::fromLatin1(name)))
                item->setChecked(leftEnd);
        }
        for (const char* name : {"MenuMarkRightEnd", "PopUpMarkRightEnd"}) {
            for (QAction* item : findChildren<QAction*>(QString::fromLatin1(name)))
                item->setChecked(!leftEnd);
        }
        Controller().ShowTrainInfo(SelTop, PageControl);
    }
    Q_UNUSED(grid);
}

void TMainForm::FollowGridSelection(const kvx::StringGridView& view) {
    const kvx::StringGrid* grid = view.Grid();
    const QList<QRect> marked = grid ? grid->Selection() : QList<QRect>();
    if (marked.isEmpty())
        return;
    // Rows picked one by one with Ctrl count from the first to the last;
    // the columns are those of the range the selection began with.
    const QRect first = marked.constFirst();
    SelTop = first.top();
    SelBottom = first.bottom();
    for (const QRect& rect : marked) {
        SelTop = std::min(SelTop, rect.top());
        SelBottom = std::max(SelBottom, rect.bottom());
    }
    // A long car marked whole ends in its right half; the range ends at
    // the car, its first column, as a click on that half gives it.
    SelLeft = grid->BaseCell(first.left(), first.top()).x();
    SelRight = std::max(SelLeft, grid->BaseCell(first.right(), first.top()).x());
    CursorCol = grid->CurrentCol();
    CursorRow = grid->CurrentRow();
    AnchorCol = view.Anchor().x();
    AnchorRow = view.Anchor().y();
}

bool TMainForm::MoveMarked(int direction, int count) {
    try {
        TVLTrack* track = Controller().FindTrack(PageControl->Caption(PageControl->ActivePageIndex()));
        kvx::StringGrid* grid = track ? track->Grid : nullptr;
        if (!grid)
            return false;
        int selectedRows = 0;
        for (int row = SelTop; row <= SelBottom; ++row) {
            if (Controller().IsRowSelected(grid, row))
                ++selectedRows;
        }
        if (SelectionChanged && selectedRows != SelBottom - SelTop + 1) {
            kvx::ui().Information(
                QStringLiteral("Nur direkt untereinander stehende Züge können zusammen verschoben werden !"));
            return false;
        }
        grid->BeginUpdate();
        const auto resume = qScopeGuard([grid] { grid->EndUpdate(); });
        const bool moved = Controller().Mover().MoveMarkedObjects(grid, SelLeft, SelRight, SelTop, SelBottom,
                                                                  direction, count, track);
        SelectionChanged = false;
        grid->SelectRange(SelLeft, SelTop, SelRight, SelBottom);
        if (kvx::StringGridView* view = ActiveView(); view && view->Grid() == grid)
            view->ScrollToCell(SelLeft, SelTop);
        return moved;
    } catch (const std::exception& e) {
        kvx::Application::ShowException(e);
        return false;
    }
}

void TMainForm::GridCellsChanged(QObject* sender) {
    try {
        if (!HasPages()) {
            kvx::ui().SetBusyCursor(false);
            return;
        }
        TVLTrack* track = Controller().ActiveTrack(PageControl);
        kvx::StringGrid* grid = track ? track->Grid : nullptr;
        if (!grid) {
            if (const kvx::StringGridView* view = GridViewOf(sender))
                grid = view->Grid();
        }
        if (!track || !grid)
            return;
        // One upper-case letter (or a blank) per column from column 7 on.
        track->Reference.clear();
        for (int col = 7; col < grid->ColCount(); ++col) {
            QString text = grid->Cell(col, 1);
            if (text.isEmpty())
                text = QStringLiteral(" ");
            text = text.left(1).toUpper();
            track->Reference += text;
            grid->SetCell(col, 1, text);
        }
    } catch (const std::exception& e) {
        VL_LOG_EXCEPTION(this, "Code\\Main", "TMainForm::GridCellsChanged", &e);
    }
}

bool TMainForm::GridCanEditCell(int row, int col) const {
    return (col == 0 && row >= 2) || (row == 1 && col >= 6);
}

bool TMainForm::GridCanDeleteRow(int row) const {
    return row != 2;
}

void TMainForm::SelectCell(QObject* sender, int col, int row, bool& canSelect) {
    canSelect = true;
    try {
        // Keys, clicks and Shift+clicks all report the cell they moved to.
        if (const kvx::StringGridView* view = GridViewOf(sender))
            FollowGridSelection(*view);
        if (FormZoom)
            FormZoom->ShowCell(sender, row, col);
        if (row >= 2) {
            SelectedCol = col;
            SelectedRow = row;
        }
        ShowCellPosition(col, row);
        // By key or by mouse: the line names the train now selected.
        ShowSelectedTrain();
    } catch (const std::exception& e) {
        VL_LOG_EXCEPTION(this, "Code\\Main", "TMainForm::SelectCell", &e);
    }
}

void TMainForm::DblClickCell(QObject* sender, int row, int col) {
    if (row < 2 || !GridViewOf(sender))
        return;
    CellEditors().EditCell(row, col, false, PageControl);
    ShowDocumentAsItIs();
}

void TMainForm::FormMouseMove(QObject* sender, Qt::KeyboardModifiers /*modifiers*/, int x, int y) {
    try {
        const kvx::StringGridView* view = GridViewOf(sender);
        if (!view)
            return;
        // The right half of a long car counts as the car.
        QPoint cell = BlockBase(*view, QPoint(x, y));
        if (cell.x() < 0 || cell.y() < 0) {
            cell = QPoint(-1, -1);
            SetPanelText(4, QStringLiteral("-/-"));
        } else {
            ShowCellPosition(cell.x(), cell.y());
        }
        if (FormZoom && FormZoom->FollowMouse)
            FormZoom->ShowCell(sender, cell.y(), cell.x());
    } catch (const std::exception& e) {
        VL_LOG_EXCEPTION(this, "Code\\Main", "TMainForm::FormMouseMove", &e);
    }
}

void TMainForm::OnMouseUp(QObject* sender, Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int x,
                          int y) {
    try {
        kvx::StringGridView* view = GridViewOf(sender);
        if (!view || button != Qt::LeftButton)
            return;
        Q_UNUSED(modifiers);
        SelectionChanged = true;
        // The view has drawn the range to the released cell (or added the
        // Ctrl-clicked one): the fields take what it shows.
        FollowGridSelection(*view);
        if (RangeDrawn) {
            view->viewport()->update();
            RangeDrawn = false;
        } else if (SelLeft < SelRight - 1 || SelTop != SelBottom) {
            view->viewport()->update();
            RangeDrawn = true;
        }
        // A Ctrl click adds to the selection without moving to a new cell.
        ShowSelectedTrain();
    } catch (const std::exception& e) {
        VL_LOG_EXCEPTION(this, "Code\\Main", "TMainForm::OnMouseUp", &e);
    }
}

void TMainForm::GridKeyDown(QObject* sender, int key, Qt::KeyboardModifiers modifiers) {
    kvx::StringGridView* view = GridViewOf(sender);
    if (!view)
        return;
    Q_UNUSED(modifiers);
    if (key == Qt::Key_Shift)
        ClickCell(view->Grid(), SelTop, SelLeft);
    switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
        // The grid moves its current cell (and with Shift its range) after
        // this; the fields follow it when it reports the new cell.
        SelectionChanged = true;
        break;
    default:
        break;
    }
}

void TMainForm::GridKeyUp(QObject* sender, int key, Qt::KeyboardModifiers modifiers) {
    kvx::StringGridView* view = GridViewOf(sender);
    if (!view)
        return;
    if (modifiers.testFlag(Qt::ShiftModifier)) {
        FollowGridSelection(*view);
        ShowSelectedTrain();
    }
    if (key == Qt::Key_Shift)
        view->viewport()->update();
}

void TMainForm::PageControlChange() {
    try {
        StatusBar1->clearMessage();
        if (PageControl->Caption(PageControl->ActivePageIndex()) == kOrderPage) {
            // The order sheet's tab opens the showcase editor; the sheet
            // itself is never shown, and the page the user came from comes
            // back to the front.
            ActionEditVitrinenDatenExecute();
            const int before = pageBeforeSheet_ ? PageControl->indexOf(pageBeforeSheet_) : -1;
            PageControl->SetActivePageIndex(before >= 0 ? before : 0);
        } else {
            for (const char* name : {"MenuRenameTrack", "MenuDeleteTrack"}) {
                if (auto* item = menuItemEdit->findChild<QAction*>(QString::fromLatin1(name)))
                    item->setEnabled(true);
            }
        }
        // The count of the page now in front; the editor may have changed
        // the station and its validity.
        ShowDocumentAsItIs();
    } catch (const std::exception& e) {
        VL_LOG_EXCEPTION(this, "Code\\Main", "TMainForm::PageControlChange", &e);
    }
}

void TMainForm::pmPageControlPopup() {
    auto* rename = pmPageControl->findChild<QAction*>(QStringLiteral("PopUpRenameTrack"));
    auto* remove = pmPageControl->findChild<QAction*>(QStringLiteral("PopUpDeleteTrack"));
    if (!rename || !remove)
        return;
    // The page of the tab that was right-clicked, else the one in front.
    QString caption = HasPages() ? PageControl->Caption(PageControl->ActivePageIndex()) : QString();
    if (!tabMenuCaption_.isEmpty())
        caption = std::exchange(tabMenuCaption_, QString());
    if (caption == kOrderPage || caption == kTrainStore) {
        rename->setEnabled(false);
        remove->setEnabled(false);
        return;
    }
    rename->setEnabled(true);
    const TVLStation& station = Document().Station();
    if (!station.Tracks)
        return;
    for (const auto& track : *station.Tracks) {
        if (track->No == caption) {
            remove->setEnabled(track->Trains.empty());
            break;
        }
    }
}

void TMainForm::ZoomExecute() {
    try {
        if (!FormZoom) {
            FormZoom = std::make_unique<TFormZoom>(this);
            addDockWidget(Qt::RightDockWidgetArea, FormZoom.get());
            FormZoom->setFloating(true);
            FormZoom->PlaceBeside(this);
        }
        FormZoom->setVisible(!FormZoom->isVisible());
        // It opens on the cell selected in the grid in front, the one it
        // would have followed had it been open.
        if (FormZoom->isVisible())
            ShowSelectedCellZoomed();
    } catch (const std::exception& e) {
        VL_LOG_EXCEPTION(this, "Code\\Main", "TMainForm::ZoomExecute", &e);
    }
}

void TMainForm::ShowSelectedCellZoomed() {
    kvx::StringGridView* view = ActiveView();
    const kvx::StringGrid* grid = view ? view->Grid() : nullptr;
    if (grid && grid->IsSelected(grid->CurrentCol(), grid->CurrentRow()))
        FormZoom->ShowCell(view, grid->CurrentRow(), grid->CurrentCol());
    else
        FormZoom->ShowCell(nullptr, -1, -1);
}

void TMainForm::MoveObjectsLeftExecute() {
    if (!HasPages() || SelLeft < 7) {
        kvx::ui().SetBusyCursor(false);
        Controller().Mover().ShowMoveMessage(3);
        return;
    }
    if (SelLeft == 7) {
        kvx::ui().SetBusyCursor(false);
        kvx::ui().Information(QStringLiteral("Der Zug kann nicht noch weiter nach links veschoben werden!"));
        return;
    }
    if (TMenuItem::Invoking() && TMenuItem::Invoking()->parent() != ToolBar2) {
        MoveObjectsLeftMultipleExecute();
        return;
    }
    MoveMarked(TVLMove::Left, 1);
}

void TMainForm::MoveObjectsRightExecute() {
    if (!HasPages() || SelLeft < 7) {
        kvx::ui().SetBusyCursor(false);
        Controller().Mover().ShowMoveMessage(3);
        return;
    }
    if (TMenuItem::Invoking() && TMenuItem::Invoking()->parent() != ToolBar2) {
        MoveObjectsRightMultipleExecute();
        return;
    }
    MoveMarked(TVLMove::Right, 1);
}

void TMainForm::DeleteTrackExecute() {
    try {
        if (!HasPages())
            return;
        const int index = PageControl->ActivePageIndex();
        const QString caption = PageControl->Caption(index);
        if (caption == kOrderPage || caption == kTrainStore)
            return;
        TVLStation& station = Document().Station();
        if (!station.Tracks)
            return;
        TrackList& tracks = *station.Tracks;
        const auto track =
            std::find_if(tracks.begin(), tracks.end(), [&](const auto& t) { return t->No == caption; });
        if (track == tracks.end())
            return;
        if (!(*track)->Trains.empty()) {
            kvx::ui().Information(QStringLiteral("Das Gleis kann nicht gelöscht werden, \n") +
                                  QStringLiteral("da sich darauf noch Züge befinden !"));
            return;
        }
        tracks.erase(track);
        PageControl->DeletePage(index);
        PageControl->SetActivePageIndex(0);
        PageControl->update();
    } catch (const std::exception& e) {
        VL_LOG_EXCEPTION(this, "Code\\Main", "TMainForm::DeleteTrackExecute", &e);
    }
}

// The commands below need the controller, the mover or the renderer; they
// are completed as those join the program.
