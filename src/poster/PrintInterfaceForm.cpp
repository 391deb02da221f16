#include "poster/PrintInterfaceForm.h"

#include <QLabel>

#include <algorithm>
#include <cmath>
#include <functional>
#include <stdexcept>

#include "document/VLClassVitrineData.h"
#include "document/VLDataToGrid.h"
#include "document/VLMain.h"
#include "document/VLStation.h"
#include "document/VLTrack.h"
#include "platform/Application.h"
#include "platform/Exception.h"
#include "platform/PageControl.h"
#include "platform/Ui.h"
#include "platform/report/PsWriter.h"
#include "poster/PostScriptJoiner.h"
#include "poster/PrintForm.h"
#include "poster/SafeFileName.h"
#include "poster/VLEPS.h"
#include "poster/VLGraphicContainer.h"
#include "poster/VLPrintOptions.h"
#include "poster/VLPrinterToolBox.h"
#include "poster/WaggonGraphics.h"
#include "settings/VLConfigurationData.h"
#include "settings/VLErrorManagement.h"
#include "ui_PrintInterfaceForm.h"

namespace {

// AddPrinter's answer when the printer is there already.
constexpr std::int32_t kPrinterAlreadyExists = 1802;

QString WithSeparator(const QString& folder) {
    return folder.endsWith(u'/') || folder.endsWith(u'\\') ? folder : folder + u'/';
}

// Runs the end of a job however it is left.
class JobEnd {
public:
    explicit JobEnd(std::function<void()> end) : end_(std::move(end)) {}
    ~JobEnd() { end_(); }
    JobEnd(const JobEnd&) = delete;
    JobEnd& operator=(const JobEnd&) = delete;

private:
    std::function<void()> end_;
};

} // namespace

TPrintInterfaceForm::TPrintInterfaceForm(TVLMain& controller, TVLEPS& eps, kvx::PageControl* pages,
                                         QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::PrintInterfaceForm>()), controller_(controller), eps_(eps),
      pages_(pages) {
    ui_->setupUi(this);
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint);
    setFixedSize(229, 53);
    lbStatus = ui_->lbStatus;
    lbProgress = ui_->lbProgress;
    lbProgress->setVisible(false);
}

TPrintInterfaceForm::~TPrintInterfaceForm() = default;

TPrintForm& TPrintInterfaceForm::ReportWindow() {
    if (!report_) {
        kvx::BusyCursor busy;
        report_ = std::make_unique<TPrintForm>();
    }
    return *report_;
}

void TPrintInterfaceForm::SetStatus(const QString& text) {
    lbStatus->setText(text);
    // The job runs no message loop of its own. A window just shown is not on
    // the screen until its first expose has been handled, and a paint of it
    // before that draws nothing; the windows beneath (the main window where
    // the folder dialog closed) wait for their paints too. So the pending
    // paints run here, user input held back, before the text is painted.
    kvx::Application::ProcessMessages();
    lbStatus->repaint();
    if (StatusShown)
        StatusShown(text);
}

void TPrintInterfaceForm::SetJobPosition(int number, int count) {
    // A single poster needs no count.
    const bool shown = count > 1 && number >= 1;
    lbProgress->setText(shown ? QStringLiteral("Plakat %1 von %2").arg(number).arg(count) : QString());
    lbProgress->setVisible(shown);
}

QString TPrintInterfaceForm::MakeSafeFileName(const QString& name) {
    return ::MakeSafeFileName(name);
}

QString TPrintInterfaceForm::FolderPart(const QString& path) {
    const qsizetype cut = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    return cut < 0 ? QString() : path.left(cut + 1);
}

double TPrintInterfaceForm::ApplyScaleCorrection(double scale) const {
    return ScaleCorrection != 0 ? scale * (1 + ScaleCorrection / 100) : scale;
}

// ---------------------------------------------------------------- the job

bool TPrintInterfaceForm::PrintVitrine(TVLPrintOptions& options) {
    // The job finds its track by the showcase, not by the page in front: the
    // page the planner printed from stays in front, also behind the boxes of
    // a job that fails.
    show();
    SetStatus(QStringLiteral("Druckkonfiguration..."));
    Options = &options;
    JobEnd end([this] {
        FreeCachedGraphics();
        hide();
    });

    const VLConfigurationData& settings = *VLConfigurationData::Instance();
    options.PdfFileName = MakeSafeFileName(options.PdfFileName);
    const QString pdfTarget = options.OutputFolder.isEmpty()
                                  ? FolderPart(settings.PDFPath) + options.PdfFileName
                                  : WithSeparator(options.OutputFolder) + options.PdfFileName;
    TVLEPS* eps = &eps_;
    eps->SetJobFiles(options.AdvertisingFile, settings.PostScriptPath, settings.OutputPath, pdfTarget,
                     settings.GhostScriptPath);

    SetStatus(QStringLiteral("Druck wird ausgeführt..."));
    if (!PrintReport()) {
        // A failure whose box has named its cause is not followed by a
        // guess at another one.
        if (!FailureTold)
            kvx::ui().Error(
                kvx::WithReason(QStringLiteral("Fehler bei Postscript-Ausgabe. Möglicherweise ist der "
                                               "Drucker nicht richtig eingerichtet."),
                                FailureReason));
        return false;
    }

    SetStatus(QStringLiteral("Nachbereitung wird gestartet..."));
    eps->SectionLetter = options.SectionLetter;
    eps->EpsLeft = 0;
    eps->EpsTop = 0;
    eps->PosterWidth = options.PosterWidth;
    eps->PosterHeight = options.PosterHeight;
    eps->LargeHeader = options.LargeHeader;
    eps->Collective = options.Collective;
    eps->Scale = Scale;
    eps->SectionPercentage = int(std::trunc(options.SectionPercentage));
    eps->TrainsPerPage = options.MaxTrainCount;
    eps->PositionLineColor = options.PositionLineColor;
    eps->PositionLineWidth = options.PositionLineWidth;
    eps->PositionMarker = options.PositionMarker;
    eps->Language = options.Language;
    eps->PrintedReport = ReportWindow().PrintedReport();

    setWindowTitle(options.PdfFileName);
    SetStatus(QStringLiteral("Nachbereitung..."));
    QString failure;
    const bool processed = eps->RunJob(options.MergePdf, &failure);
    // Without a cause the merge has shown its own box, which names the step
    // and the file.
    if (!processed && !failure.isEmpty())
        kvx::ui().Error(
            kvx::WithReason(QStringLiteral("Fehler bei EPS Nachbearbeitung. Möglicherweise ist Ghostscript "
                                           "nicht installiert oder die Zieldatei ist geöffnet."),
                            failure));
    options.PageCount = eps->PageCount;
    SetStatus(QStringLiteral("Druck wird abgeschlossen..."));
    // Every printed poster leaves a fresh report window to the next.
    report_.reset();
    return processed;
}

bool TPrintInterfaceForm::PrintReport() {
    FailureTold = false;
    FailureReason.clear();
    // A box that ends the step names the cause.
    const auto tell = [this](const QString& text) {
        kvx::ui().Error(text);
        FailureTold = true;
        return false;
    };
    try {
        ReportWindow();
        if (!PrepareTrackList())
            return false;
        // The car symbols of the tracks this poster prints: the collective
        // poster's list, or the showcase's own track.
        const std::vector<TVLTrack*> printed = printTracks_ ? *printTracks_ : std::vector<TVLTrack*>{track_};
        PrepareWaggonGraphics(controller_, pages_, true, &printed);
        // Header, languages, legend band, trains per page, rows, page size.
        if (!ReportWindow().SetUpJob(controller_.Station(), *Options, track_, printTracks_))
            return false;

        const VLConfigurationData& settings = *VLConfigurationData::Instance();
        VLPrinterToolBox* printers = &eps_.Printers();
        const QString port = settings.PostScriptPath;
        if (!printers->IsLocalPort(port)) {
            const std::int32_t result = printers->AddLocalPort(port);
            if (result != 0)
                return tell(QStringLiteral("Es ist während der Druckerkonfiguration ein Fehler (") +
                            QString::number(result) +
                            QStringLiteral(") aufgetreten:\n\nDruckerport existiert nicht und kann nicht "
                                           "angelegt werden"));
        }
        const QString printer = settings.PostScriptPrinterName;
        if (!printers->IsPrinterInstalled(printer)) {
            const std::int32_t result = printers->AddPrinter(printer, port);
            if (result != 0 && result != kPrinterAlreadyExists)
                return tell(QStringLiteral("Es ist während der Druckerkonfiguration ein Fehler (") +
                            QString::number(result) +
                            QStringLiteral(") aufgetreten:\n\nDrucker existiert nicht und kann nicht "
                                           "angelegt werden"));
        }
        if (!printers->IsPrinterInstalled(printer))
            return tell(QStringLiteral(
                "Es ist während der Druckerkonfiguration ein Fehler aufgetreten:\n\nDrucker konnte nicht "
                "gefunden werden"));

        Scale = ApplyScaleCorrection(ComputeScale());
        // No scale could be made (the box has said why): a report drawn at
        // zero size would give a blank poster, so it is printed unscaled.
        if (Scale <= 0)
            Scale = 100;
        kvx::PrintSetup setup;
        // The report is printed at the scale the post-processor places the
        // pictures with, so that they land on their cars.
        setup.scalePercent = Scale;
        setup.title = Options->PdfFileName;
        const kvx::DisplayDocument document = ReportWindow().Print();
        // A poster that misses train rows is no poster: the user hears why,
        // and the job fails instead of reporting success.
        if (!ReportWindow().PrintedWhole())
            return tell(QStringLiteral("Der Wagenreihungsplan ist unvollständig: Eine Zugzeile braucht mehr "
                                       "Beschriftungen, als der Druck anlegen kann. Bitte kürzen Sie die "
                                       "Zugnummern dieses Gleises."));
        return printers->PrintDocument(printer, document, setup, &FailureReason);
    } catch (const std::exception& e) {
        VL_LOG_EXCEPTION(this, "Code\\PrintInterface", "TPrintInterfaceForm::PrintReport", &e);
        FailureReason = kvx::UserMessage(e);
        return false;
    }
}

bool TPrintInterfaceForm::PrepareTrackList() {
    track_ = nullptr;
    printTracks_.reset();
    try {
        TPrintForm* form = &ReportWindow();
        if (Options->Collective) {
            const VLClassVitrineData* collective =
                controller_.Station().getVitrineByName(VLClassVitrineData::CollectiveVitrineName);
            if (!collective)
                return false;
            std::vector<TVLTrack*> list;
            const auto& tracks = controller_.Station().Tracks;
            // Every entry of the list, the text after the last comma too, in
            // list order; each track once.
            for (const QString& entry : collective->AUX.split(u','))
                if (tracks)
                    for (const auto& track : *tracks) {
                        if (track->No != QStringLiteral("Gleis ") + entry)
                            continue;
                        const bool listed = std::any_of(
                            list.begin(), list.end(), [&](const TVLTrack* t) { return t->No == track->No; });
                        if (!listed)
                            list.push_back(track.get());
                    }
            if (list.empty()) {
                kvx::ui().Error(
                    QStringLiteral("ERROR: Keine Gleise für den Sammel-Wagenreihungsplan ausgewählt!"));
                FailureTold = true;
                return false;
            }
            track_ = list.front();
            printTracks_ = list;
            form->CurrentTrack = track_;
            form->PrintTracks = list;
            return true;
        }
        if (!pages_ || pages_->ActivePageIndex() < 0)
            return false;
        TVLTrack* track = controller_.FindTrack(Options->TrackCaption());
        if (!track) {
            kvx::ui().Error(QStringLiteral("ERROR: Gleis nicht gefunden !"));
            FailureTold = true;
            return false;
        }
        track_ = track;
        form->CurrentTrack = track;
        form->QRLabel16->SetText(Options->TrackCaption());
        return true;
    } catch (const std::exception& e) {
        kvx::ui().Error(QStringLiteral("ERROR: Sammel-Wagenreihungsplan konnte nicht erzeugt werden !\n\n") +
                        kvx::UserMessage(e));
        FailureTold = true;
        return false;
    }
}

bool TPrintInterfaceForm::SetupHeaderLanguages(bool largeHeader) {
    try {
        return ReportWindow().SetupHeaderLanguages(largeHeader);
    } catch (const std::exception& e) {
        // The job ends with its own box; the log keeps the cause.
        VL_LOG_EXCEPTION(this, "Code\\PrintInterface", "TPrintInterfaceForm::SetupHeaderLanguages", &e);
        return false;
    }
}

double TPrintInterfaceForm::ComputeScale() {
    HeightScale = 100;
    WidthScale = 100;
    PageHeight = Options->PosterHeight;
    PageWidth = Options->PosterWidth;
    TrainLimit = Options->MaxTrainCount;
    try {
        TPrintForm& form = ReportWindow();
        kvx::Report& report = form.qrMainReport;
        const double band = form.qrTrainSubDetail->Height();
        if (band == 0)
            throw std::runtime_error("train band without height");
        const double available = PageHeight - form.qrLegende->Height() - form.qrTrainDetailHeader->Height() -
                                 form.qrTrainDetailFooter->Height() - report.TopMargin() -
                                 report.BottomMargin();
        // Halves to the even neighbour.
        const double rows = std::abs(std::nearbyint(available / band));
        double trains = Options->Collective ? rows : double(form.CurrentTrack->Trains.size());
        if (TrainLimit < trains)
            trains = TrainLimit;
        // No trains to place, or a limit below one (a showcase whose train
        // table could not be read gives -1): no scale can be made of it.
        if (trains < 1)
            throw std::runtime_error("no trains to place");
        HeightScale = rows / trains * 100;
        // The collective poster is one sheet: every track block after the
        // first brings a header and a footer strip of its own, and when the
        // blocks need more room than the sheet gives at full size, the
        // poster is printed smaller instead of running onto a second sheet
        // without header.
        if (Options->Collective && printTracks_ && !printTracks_->empty()) {
            double needed = 0;
            for (const TVLTrack* track : *printTracks_)
                needed += std::min(double(track->Trains.size()), double(TrainLimit));
            needed += double(printTracks_->size() - 1) *
                      (form.qrTrainDetailHeader->Height() + form.qrTrainDetailFooter->Height()) / band;
            const double room = available / band;
            if (needed > room)
                HeightScale = room / needed * 100;
        }

        // The report is printed at the scale; so that its pages fill the
        // poster, its margins are set in report millimetres: the train rows
        // centred on the poster's width, and the bottom margin where the
        // poster ends, so that the page holds the rows the scale was made
        // for and the legend stands at the poster's foot.
        const auto fitPage = [&](double scale) {
            const double factor = 100 / scale;
            report.SetBottomMargin(TPrintForm::kBottomMargin - PageHeight * (factor - 1));
            return factor;
        };
        if (!Options->ControlPrint && report.PageWidth() * HeightScale / 100 <= PageWidth) {
            const double factor = fitPage(HeightScale);
            const double bandWidth = report.PageWidth() - TPrintForm::kLeftMargin - TPrintForm::kRightMargin;
            const double margin = (PageWidth * factor - bandWidth) * 0.5;
            if (margin > 0)
                report.SetLeftMargin(margin);
            return HeightScale;
        }
        WidthScale = PageWidth / report.PageWidth() * 100;
        if (Options->ControlPrint)
            report.SetBottomMargin(-2000); // one page, whatever it holds
        else
            fitPage(WidthScale);
        return WidthScale;
    } catch (...) {
        kvx::ui().Error(QStringLiteral("ERROR: Breite,Höhe oder Zuganzahl wurde nicht richtig eingegeben !"));
        return 0;
    }
}

void TPrintInterfaceForm::FreeCachedGraphics() {
    controller_.Station().WaggonGraphics.clear();
}

bool TPrintInterfaceForm::MergePostScriptToPdf(const QStringList& files, const QString& outputFolder,
                                               QString* failure, TVLPostScriptJoiner::Outcome* outcome) {
    const TVLShowCase* header = controller_.Station().OrderHeader.get();
    TVLPostScriptJoiner::Progress progress;
    progress.Show = [this] { show(); };
    progress.Hide = [this] { hide(); };
    progress.SetCaption = [this](const QString& caption) { setWindowTitle(caption); };
    progress.SetStatus = [this](const QString& status) { SetStatus(status); };
    // The joiner hides the window however it ends.
    return TVLPostScriptJoiner::MergePostScriptToPdf(eps_.Printers(), files, outputFolder,
                                                     header ? header->StationName : QString(), progress,
                                                     failure, outcome);
}
