/*
 * Builds, sets up and prints the coach-sequence poster as a banded report. The constructor creates
 * the bands and their fixed controls once; a job then calls SetUpJob, Print and afterwards
 * PrintedWhole and PrintedReport. During a run the report calls back: qrMainReportBeforePrint
 * resets the counters, moves car symbols and legend onto their bands, sizes the columns and
 * refills the label pools; further handlers feed and trim the rows, and qrMainReportAfterPrint
 * empties the pools. The handlers share CurrentTrack, PrintTracks and the row counters, while
 * MovedControls remembers the borrowed controls so that the next run can detach them.
 */
#include "poster/PrintForm.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "document/TextFitFonts.h"
#include "document/VLDataToGrid.h"
#include "document/VLMain.h"
#include "document/VLStation.h"
#include "document/VLTrack.h"
#include "platform/Ui.h"
#include "platform/report/ReportUnits.h"
#include "poster/FittingStart.h"
#include "poster/PosterGeometry.h"
#include "poster/VLGraphicContainer.h"
#include "poster/VLLegendeContainer.h"
#include "poster/VLPrintOptions.h"
#include "settings/VLConfigurationData.h"
#include "settings/VLErrorManagement.h"

using kvx::ReportLabel;
using kvx::ReportShape;
using kvx::units::ReportPixelsToMm;

namespace {

VLConfigurationData& Settings() {
    return VLConfigurationData::Required();
}

const QString kPosterFont = QStringLiteral("ZA Vuve Zeze");
const QString kTitleFont = QStringLiteral("RI Deza Vozar");
const QString kHeadFont = QStringLiteral("ZI Raza Dedavozev");
const QColor kGrey(128, 128, 128);

// Font and auto-size are set before the text, so the label already has its final font when the
// text arrives. The band creates the label; the returned pointer is for later access and must not
// be deleted.
ReportLabel* MakeLabel(kvx::ReportContainer* band, const QString& name, double left, double top,
                       const QString& family, double points, const QString& text, bool bold = false,
                       bool italic = false, const QColor& colour = Qt::black) {
    auto* label = band->Add<ReportLabel>(name);
    label->SetFont(posteritems::Font(family, points, bold, italic, colour));
    label->SetAutoSize(true);
    label->SetText(text);
    label->SetLeft(left);
    label->SetTop(top);
    return label;
}

ReportShape* MakeRect(kvx::ReportContainer* band, const QString& name, double left, double top, double width,
                      double height, const QColor& brush) {
    auto* shape = band->Add<ReportShape>(name);
    shape->SetBounds(left, top, width, height);
    shape->SetBrushColor(brush);
    // A default QColor is an invalid colour, so the rectangle starts without a pen colour of its
    // own. A caller that wants an outline sets one afterwards, as BuildFooterBand does for
    // QRShape5.
    shape->SetPenColor(QColor());
    return shape;
}

// The operator logo of the header: a red sign with the station line's
// initials, 90 x 60 mm as designed.
QImage OperatorLogo() {
    // 360 x 240 pixels for 90 x 60 mm give 4 pixels per mm.
    QImage image(360, 240, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(236, 0, 22));
    p.drawRoundedRect(QRectF(20, 40, 320, 160), 24, 24);
    p.setBrush(Qt::white);
    // The white panel lies 24 pixels inside the red one on every side (44 - 20 and 64 - 40), which
    // leaves a red frame of 6 mm at the designed size.
    p.drawRoundedRect(QRectF(44, 64, 272, 112), 12, 12);
    QFont font(QStringLiteral("Liberation Sans"));
    // A pixel size keeps the letters in proportion to the image whatever resolution the paint
    // device reports; a point size would depend on it.
    font.setPixelSize(96);
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor(236, 0, 22));
    p.drawText(QRectF(44, 64, 272, 112), Qt::AlignCenter, QStringLiteral("LB"));
    return image;
}

} // namespace

// ---------------------------------------------------------------- window

TPrintForm::TPrintForm() {
    // The designed page leaves 1065 - 20 - 20 = 1025 mm between the side margins, the width that
    // the strips and lines of the bands are drawn to. qrMainReportBeforePrint replaces the page
    // size when the job gives one.
    qrMainReport.SetPageSize(1065, 1380);
    qrMainReport.SetMargins(kTopMargin, kBottomMargin, kLeftMargin, kRightMargin);
    qrMainReport.SetFirstPageHeader(true);
    qrMainReport.SetLastPageFooter(true);
    // The handlers capture this, so the form must stay at its address for as long as the report
    // can call them; the deleted copy operations help to ensure that.
    qrMainReport.BeforePrint = [this](kvx::Report&, bool& print) { qrMainReportBeforePrint(print); };
    qrMainReport.AfterPrint = [this](kvx::Report&) { qrMainReportAfterPrint(); };
    qrSpaceReport = qrMainReport.AddParking(QStringLiteral("qrSpaceReport"));
    // The order matters: BuildTrainBand names the header band as its parent, and BuildFooterBand
    // attaches the footer to the train band, so each needs the pointer that the one before it has
    // set.
    BuildHeaderBand();
    BuildTrainBand();
    BuildFooterBand();
    BuildLegendBand();
}

// Defined here and not in the header because destroying the unique_ptr to TVLLegendeContainer
// needs the complete type, which the header only declares.
TPrintForm::~TPrintForm() {
    // The moved controls and the pools go before the bands they lie on.
    MovedControls.reset();
    DynamicLabels.clear();
    SectionLetterControls.clear();
    LegendContainer.reset();
}

void TPrintForm::BuildHeaderBand() {
    qrTrainDetailHeader =
        qrMainReport.AddBand(kvx::BandType::SubDetail, QStringLiteral("qrTrainDetailHeader"));
    kvx::ReportBand* b = qrTrainDetailHeader;
    // The grey heading strip ends at 95.2 + 19.6 = 114.8 mm, just inside this height. A control
    // moved below it needs a higher band.
    b->SetHeight(116.4);
    b->OnNeedData = [this](kvx::ReportBand&, bool& more) { qrTrainDetailHeaderNeedData(more); };

    QRLabel1 = MakeLabel(b, QStringLiteral("QRLabel1"), 0, 38.2, kTitleFont, 72,
                         QStringLiteral("Wagenreihungsplan"));
    // Starts empty: SetUpJob fills in the track caption, and only for a single-track poster.
    QRLabel16 =
        MakeLabel(b, QStringLiteral("QRLabel16"), kTrackLabelLeft, 37.9, kTitleFont, 72, QString(), true);
    qrErstellDatum = MakeLabel(b, QStringLiteral("qrErstellDatum"), 545.0, 49.1, kPosterFont, 40, QString());
    qrErstellDatum->SetTransparent(false);
    qriLogo = b->Add<kvx::ReportImage>(QStringLiteral("qriLogo"));
    qriLogo->SetBounds(920.8, 9.8, 90, 60);
    qriLogo->SetStretch(true);
    qriLogo->SetCenter(true);
    qriLogo->SetPicture(OperatorLogo());

    // These second-line texts in other languages start disabled, so the header stays German unless
    // a language set-up enables them.
    auto language = [b](const QString& name, double left, double top, const QString& text, bool bold,
                        const QString& family = kTitleFont) {
        ReportLabel* label = MakeLabel(b, name, left, top, family, 38, text, bold, true);
        label->SetEnabled(false);
        return label;
    };
    qrlEnglish1 =
        language(QStringLiteral("qrlEnglish1"), 0, 71.4, QStringLiteral("Coach sequence indicator"), false);
    qrlEnglish2 =
        language(QStringLiteral("qrlEnglish2"), kEnglish2Left, 71.7, QStringLiteral("Platform"), true);
    qrlSeperator = language(QStringLiteral("qrlSeperator"), 218.4, 70.3, QStringLiteral("/"), true);
    qrlFrench1 = language(QStringLiteral("qrlFrench1"), 229.3, 71.7,
                          QStringLiteral("Diagramm de composition des trains"), false);
    qrlFrench2 = language(QStringLiteral("qrlFrench2"), 438.0, 71.7, QStringLiteral("Voie"), true);
    qrlFrench3 = language(QStringLiteral("qrlFrench3"), 0, 71.7,
                          QStringLiteral("Diagramm de composition des trains"), false);
    qrlFrench4 = language(QStringLiteral("qrlFrench4"), kFrench4Left, 71.7, QStringLiteral("Voie"), true);
    // Recorded while the labels still stand where they were designed; once a language variant has
    // moved them, these edges could not be read back from the labels.
    seperatorLeft_ = qrlSeperator->Left();
    french1Left_ = qrlFrench1->Left();
    french2Left_ = qrlFrench2->Left();

    QRShape1 = MakeRect(b, QStringLiteral("QRShape1"), 0, 95.2, 1025.1, 19.6, QColor(217, 217, 217));
    auto head = [b](const QString& name, double left, const QString& text) {
        return MakeLabel(b, name, left, 96.4, kHeadFont, 26, text, true, false, kGrey);
    };
    QRLabel2 = head(QStringLiteral("QRLabel2"), 2.6, QStringLiteral("Zeit"));
    QRLabel3 = head(QStringLiteral("QRLabel3"), 37.0, QStringLiteral("Zug"));
    QRLabel6 = head(QStringLiteral("QRLabel6"), 86.1, QStringLiteral("Hinweis"));
    // This left edge is only a starting value. SetRemarkAndDirectionFields moves the heading, its
    // translations and the destination labels together once the width of the remarks is known.
    QRLabel4 = head(QStringLiteral("QRLabel4"), 132.3, QStringLiteral("Richtung"));
    // The translated column headings form a smaller line below the German ones, at 107.0 mm
    // against 96.4 mm, still within the grey strip. Like the header texts they start disabled.
    auto other = [b](const QString& name, double left, const QString& text) {
        ReportLabel* label = MakeLabel(b, name, left, 107.0, kHeadFont, 14, text, false, true, kGrey);
        label->SetEnabled(false);
        return label;
    };
    const QString slash = QStringLiteral("/");
    qrlTimeEnglish = other(QStringLiteral("qrlTimeEnglish"), 2.6, QStringLiteral("Time"));
    qrlTimeSeperator = other(QStringLiteral("qrlTimeSeperator"), 14.4, slash);
    qrlTimeFrench = other(QStringLiteral("qrlTimeFrench"), 17.1, QStringLiteral("Horaire"));
    qrlTrainEnglish = other(QStringLiteral("qrlTrainEnglish"), 37.0, QStringLiteral("Train"));
    qrlTrainSeperator = other(QStringLiteral("qrlTrainSeperator"), 49.1, slash);
    qrlTrainFrench = other(QStringLiteral("qrlTrainFrench"), 51.7, QStringLiteral("Train"));
    qrlAnnoEnglish = other(QStringLiteral("qrlAnnoEnglish"), 86.1, QStringLiteral("Notes"));
    qrlAnnoSeperator = other(QStringLiteral("qrlAnnoSeperator"), 99.4, slash);
    qrlAnnoFrench = other(QStringLiteral("qrlAnnoFrench"), 102.0, QStringLiteral("Observations"));
    qrlDirectionEnglish = other(QStringLiteral("qrlDirectionEnglish"), 132.3, QStringLiteral("Direction"));
    qrlDirectionSeperator = other(QStringLiteral("qrlDirectionSeperator"), 153.5, slash);
    qrlDirectionFrench = other(QStringLiteral("qrlDirectionFrench"), 156.1, QStringLiteral("Direction"));
}

void TPrintForm::BuildTrainBand() {
    qrTrainSubDetail = qrMainReport.AddBand(kvx::BandType::SubDetail, QStringLiteral("qrTrainSubDetail"),
                                            qrTrainDetailHeader);
    kvx::ReportBand* b = qrTrainSubDetail;
    b->SetHeight(PosterGeometry::kRowHeight);
    // A train row is not split over two pages: time, remarks and car symbols have to be read
    // together.
    b->SetKeepOnOnePage(true);
    b->OnNeedData = [this](kvx::ReportBand&, bool& more) { qrTrainSubDetailNeedData(more); };
    // Only a row that really reached the page is noted, so PrintedRows holds no position for a row
    // that the report skipped.
    b->AfterPrint = [this](kvx::ReportBand& band, bool printed) {
        if (printed)
            RowPrinted(band);
    };

    QRShape9 = MakeRect(b, QStringLiteral("QRShape9"), 0, 0, 36.0, 27.0, QColor(217, 217, 217));
    lZeit = MakeLabel(b, QStringLiteral("lZeit"), 2.6, 0, kPosterFont, 32, QString());
    lZeit->SetAutoStretch(true);
    lName =
        MakeLabel(b, QStringLiteral("lName"), 86.1, 0.3, kPosterFont, 12, QString(), false, false, Qt::red);
    lName->SetAutoSize(false);
    lName->SetWordWrap(true);
    // The box ends at 0.3 + 6.2 = 6.5 mm, exactly where the remark memo begins, and at 86.1 + 46.2
    // = 132.3 mm, where the destinations begin. There is room for one line only, which lNamePrint
    // enforces.
    lName->SetBounds(86.1, 0.3, 46.2, 6.2);
    lName->OnPrint = [this](ReportLabel& label, QString& text) { lNamePrint(label, text); };
    mAnno = b->Add<kvx::ReportMemo>(QStringLiteral("mAnno"));
    mAnno->SetFont(posteritems::Font(kPosterFont, 14));
    mAnno->SetBounds(86.1, 6.5, 46.2, 21.2);
    mAnno->SetTransparent(false);
    mAnno->SetColor(Qt::white);
    // Four lines about 5.9 mm apart. The first three share the regular font and the last is bold,
    // which is why FitFonts takes its fonts from lDest1 and lDest4.
    const double tops[4] = {0.3, 6.2, 12.1, 17.9};
    // Pointers to the members let one loop create all four labels and give them the same print
    // handler, so the same width limit applies to each.
    ReportLabel** dest[4] = {&lDest1, &lDest2, &lDest3, &lDest4};
    for (int i = 0; i < 4; ++i) {
        *dest[i] = MakeLabel(b, QStringLiteral("lDest%1").arg(i + 1), 132.3, tops[i], kPosterFont, 14,
                             QString(), i == 3);
        (*dest[i])->OnPrint = [this](ReportLabel& label, QString& text) { lDest1Print(label, text); };
    }
    QRShape2 = b->Add<ReportShape>(QStringLiteral("QRShape2"));
    QRShape2->SetKind(kvx::ShapeKind::HorizontalLine);
    // Bounds and pen are both 2 report pixels thick, 2 / 9.45 = 0.21 mm, so the line fills its box
    // exactly.
    QRShape2->SetBounds(0, 0, 1025.1, ReportPixelsToMm(2));
    QRShape2->SetPenWidth(ReportPixelsToMm(2));
    QRShape3 = b->Add<ReportShape>(QStringLiteral("QRShape3"));
    QRShape3->SetKind(kvx::ShapeKind::VerticalLine);
    // The line is set in by its own thickness so that it ends flush with the right edge of the
    // horizontal lines at 1025.1 mm.
    QRShape3->SetBounds(1025.1 - ReportPixelsToMm(2), 0, ReportPixelsToMm(2), 26.5);
    QRShape3->SetPenColor(kGrey);
    QRShape3->SetPenWidth(ReportPixelsToMm(2));
}

void TPrintForm::BuildFooterBand() {
    qrTrainDetailFooter =
        qrMainReport.AddBand(kvx::BandType::GroupFooter, QStringLiteral("qrTrainDetailFooter"));
    kvx::ReportBand* b = qrTrainDetailFooter;
    b->SetHeight(26.5);
    b->SetKeepOnOnePage(true);
    b->BeforePrint = [this](kvx::ReportBand&, bool& print) { qrTrainDetailFooterBeforePrint(print); };
    // Ties the footer to the train band, so it follows the train rows of a header;
    // qrTrainSubDetail must exist by now.
    qrTrainSubDetail->SetFooterBand(b);
    QRShape12 = b->Add<ReportShape>(QStringLiteral("QRShape12"));
    QRShape12->SetKind(kvx::ShapeKind::HorizontalLine);
    QRShape12->SetBounds(0, 0, 1025.1, ReportPixelsToMm(2));
    QRShape12->SetPenWidth(ReportPixelsToMm(2));
    QRShape5 = MakeRect(b, QStringLiteral("QRShape5"), 0, 1.9, 1025.1, 19.8, QColor(217, 217, 217));
    QRShape5->SetPenColor(Qt::black);
    QRShape5->SetPenWidth(ReportPixelsToMm(1));
    qrStation_Name =
        MakeLabel(b, QStringLiteral("qrStation_Name"), 1025.1, 22.0, QStringLiteral("Arial"), 12, QString());
    qrStation_Name->SetAlignment(kvx::TextAlignment::Right);
    // With width 0 both edges of the label lie at 1025.1 mm, the right end of the strip. The
    // station name itself comes in qrMainReportBeforePrint.
    qrStation_Name->SetWidth(0);
}

void TPrintForm::BuildLegendBand() {
    qrLegende = qrMainReport.AddBand(kvx::BandType::PageFooter, QStringLiteral("qrLegende"));
    kvx::ReportBand* b = qrLegende;
    // The height leaves room for the legend controls that BuildLegend adds. SetUpJob lowers it to
    // 10 mm for a poster without a legend.
    b->SetHeight(162.9);
    qrlLegendeHeader = MakeLabel(b, QStringLiteral("qrlLegendeHeader"), 0.5, 11.6, kPosterFont, 11,
                                 QStringLiteral("Zeichenerklärung"));
    // A single blank stands in this and the other foreign-language labels until a language text
    // replaces it, so a German legend shows nothing there.
    qrlLegendeHeaderMultiLang = MakeLabel(b, QStringLiteral("qrlLegendeHeaderMultiLang"), 0.6, 16.8,
                                          kPosterFont, 11, QStringLiteral(" "), false, true);
    qrlStandort = MakeLabel(b, QStringLiteral("qrlStandort"), 0.8, 35.9, QStringLiteral("ZR"), 16,
                            QStringLiteral("T"), false, false, Qt::red);
    qrlStandortText = MakeLabel(b, QStringLiteral("qrlStandortText"), 14.4, 38.6, kPosterFont, 11,
                                QStringLiteral("Standort"));
    qrlSlash1 = MakeLabel(b, QStringLiteral("qrlSlash1"), 29.9, 38.6, kPosterFont, 11, QStringLiteral(" "));
    qrlStandortTextEng = MakeLabel(b, QStringLiteral("qrlStandortTextEng"), 14.4, 43.8, kPosterFont, 11,
                                   QStringLiteral(" "), false, true);
    qrlSlash2 = MakeLabel(b, QStringLiteral("qrlSlash2"), 35.9, 43.8, kPosterFont, 11, QStringLiteral(" "),
                          false, true);
    qrlStandortTextFra = MakeLabel(b, QStringLiteral("qrlStandortTextFra"), 14.4, 49.5, kPosterFont, 11,
                                   QStringLiteral(" "), false, true);
}

void TPrintForm::FormShow() {
    CurrentRow = RowIndex;
    TrackIndex = 0;
}

// ---------------------------------------------------------------- job set-up

bool TPrintForm::SetUpJob(const TVLStation& station, const TVLPrintOptions& options, TVLTrack* track,
                          std::optional<std::vector<TVLTrack*>> printTracks) {
    try {
        // Only the address is kept. The station and the tracks must outlive the printing and any
        // use of what PrintedReport returns.
        Station = &station;
        PrintTracks = std::move(printTracks);
        // A collective poster starts with the first track of its list; with no list, or an empty
        // one, the single track counts. When that is null too, the set-up fails, with Station and
        // PrintTracks already replaced.
        CurrentTrack = PrintTracks && !PrintTracks->empty() ? PrintTracks->front() : track;
        if (!CurrentTrack)
            return false;
        // A collective poster gets no caption here, since its track changes from block to block.
        if (!PrintTracks)
            QRLabel16->SetText(options.TrackCaption());
        TrackIndex = 0;
        TrackDone = false;
        // A language text that names no variant prints German only.
        LanguageVariant = std::max(1, options.LanguageCode());
        LargeHeader = options.LargeHeader;
        ShowLegend = options.ShowLegend;
        // Must follow the assignments above, because the header layout depends on LanguageVariant.
        if (!SetupHeaderLanguages(LargeHeader))
            return false;
        for (ReportLabel* label : {qrlLegendeHeader, qrlLegendeHeaderMultiLang, qrlStandort, qrlStandortText,
                                   qrlSlash1, qrlStandortTextEng, qrlSlash2, qrlStandortTextFra})
            label->SetEnabled(ShowLegend);
        // The band itself stays, so the page keeps a narrow strip of 10 mm at its foot where the
        // legend would stand.
        if (!ShowLegend)
            qrLegende->SetHeight(10);
        MaxTrainCount = options.MaxTrainCount;
        RowIndex = 0;
        // On a collective poster the limit cuts each track; on a single-track poster every train
        // is printed and MaxTrainCount acts per page. With 30 trains and a maximum of 12, RowLimit
        // is 12 in the first case and 30 in the second.
        RowLimit = options.Collective ? options.MaxTrainCount : int(CurrentTrack->Trains.size());
        // The two names are crossed against the options: PaperWidth takes the poster height and
        // becomes the page length, PaperHeight takes the poster width and becomes the page width.
        // The conversion to int drops any fraction of a millimetre.
        PaperWidth = int(options.PosterHeight);
        PaperHeight = int(options.PosterWidth);
        return true;
    } catch (const std::exception& e) {
        VL_LOG_EXCEPTION(this, "Code\\PrintForm", "TPrintForm::SetUpJob", &e);
        return false;
    }
}

kvx::DisplayDocument TPrintForm::Print() {
    // This call runs the whole chain of events, beginning with qrMainReportBeforePrint, which
    // rebuilds the label pool. A rerun therefore picks up a larger pool without further work here.
    kvx::DisplayDocument document = qrMainReport.Print();
    // A train row that needs more labels than the pool holds cancels the
    // run and doubles the pool; the poster is printed again with the larger
    // pool, so that it comes out whole.
    for (int again = 0; again < kPoolGrowths && poolExhausted_; ++again) {
        // TrackIndex and TrackDone have to be reset here because qrMainReportBeforePrint leaves
        // them alone; it resets only the row counters. With six reruns a doubling pool reaches 64
        // times its first size: 50 labels would grow to 3200.
        poolExhausted_ = false;
        TrackIndex = 0;
        TrackDone = false;
        document = qrMainReport.Print();
    }
    return document;
}

bool TPrintForm::PrintedWhole() const {
    // Both values describe the last run only, as poolExhausted_ is cleared at the start of each.
    return !qrMainReport.Cancelled() && !poolExhausted_;
}

// The result holds copies of the row positions but plain pointers to the tracks. Its track list
// stays empty for a single-track poster, so the reader has to fall back on CurrentTrack.
TVLPrintedReport TPrintForm::PrintedReport() const {
    TVLPrintedReport printed;
    printed.CurrentTrack = CurrentTrack;
    if (PrintTracks)
        printed.PrintTracks.assign(PrintTracks->begin(), PrintTracks->end());
    printed.LeftMargin = qrMainReport.LeftMargin();
    printed.Rows = PrintedRows;
    return printed;
}

// ---------------------------------------------------------------- print start and end

void TPrintForm::qrMainReportBeforePrint(bool&) {
    // The print flag is left untouched, so this handler never refuses the print: a failure on the
    // way shows a message, and the steps after it are left out.
    try {
        const VLConfigurationData& s = Settings();
        CurrentRow = RowIndex;
        poolExhausted_ = false;
        PrintedRows.clear();
        printingTrain_ = nullptr;
        StartBlock();
        // What an earlier print of this window gathered (a cancelled one
        // leaves its legend on the band) is dropped; this print gathers anew.
        if (MovedControls) {
            // Clearing the list alone would not take the controls off their bands, and the car
            // symbols live on with their waggons. Each one is therefore detached first.
            for (const ReportItem& control : *MovedControls)
                control->SetParent(nullptr);
            MovedControls->clear();
        }
        CollectTrainGraphics(qrTrainSubDetail);
        // Comes after the detaching above, because BuildLegend replaces LegendContainer and with
        // it the legend of the run before.
        BuildLegend(qrLegende);

        // The configured colours replace the design colours on every print, so a changed setting
        // takes effect without rebuilding the bands.
        const QColor lightGrey = posteritems::Colour(s.CMYK_LIGHTGREY);
        const QColor black = posteritems::Colour(s.CMYK_BLACK);
        QRShape1->SetBrushColor(lightGrey);
        QRShape5->SetBrushColor(lightGrey);
        QRShape9->SetBrushColor(lightGrey);
        QRLabel1->SetFontColor(black);
        QRLabel16->SetFontColor(black);
        qrErstellDatum->SetFontColor(black);

        // The configured position and size override those given in BuildHeaderBand.
        qriLogo->SetBounds(s.LABEL_Logo_Bahn_Left, s.LABEL_Logo_Bahn_Top, s.LABEL_Logo_Bahn_Width,
                           s.LABEL_Logo_Bahn_Height);
        RowIndex = 0;
        CurrentRow = 0;
        // A job that sets no page size keeps the designed one.
        if (PaperHeight > 0)
            qrMainReport.SetPageWidth(PaperHeight);
        if (PaperWidth > 0)
            qrMainReport.SetPageLength(PaperWidth);

        // Without a station or an order header, both labels keep the text they had, which is empty
        // on a new form.
        const TVLShowCase* header = Station ? Station->OrderHeader.get() : nullptr;
        if (header) {
            qrStation_Name->SetText(header->StationName);
            qrErstellDatum->SetText(header->OrderRangeFrom + QStringLiteral(" - ") + header->OrderRangeTo);
        }
        SetRemarkAndDirectionFields();

        // The old labels are destroyed before new ones are made, so no pointer into the pool may
        // be kept from one run to the next. The size is read from the settings each time, which is
        // how an enlarged pool comes into use.
        DynamicLabels.clear();
        for (int i = 0; i < s.DYN_LABEL_COUNT; ++i) {
            auto label = std::make_unique<ReportLabel>();
            label->SetParent(qrTrainSubDetail);
            label->SetAutoSize(true);
            label->SetTransparent(true);
            DynamicLabels.push_back(std::move(label));
        }
        SectionLetterControls.clear();
        // Each pass adds a shape and then a label, so pair i sits at 2 * i and 2 * i + 1: the
        // third box is entry 4 and its text entry 5. The list ends up with 52 entries, and code
        // that indexes it relies on this alternation.
        for (int i = 0; i < 26; ++i) {
            auto shape = std::make_unique<ReportShape>();
            shape->SetParent(qrTrainDetailHeader);
            // Until it is used, a box waits invisible, one report pixel in size, about 1 mm
            // outside the top left corner of the band.
            shape->SetBounds(ReportPixelsToMm(-10), ReportPixelsToMm(-10), ReportPixelsToMm(1),
                             ReportPixelsToMm(1));
            shape->SetVisible(false);
            SectionLetterControls.push_back(std::move(shape));
            auto label = std::make_unique<ReportLabel>();
            label->SetParent(qrTrainDetailHeader);
            label->SetAutoSize(true);
            label->SetTransparent(true);
            SectionLetterControls.push_back(std::move(label));
        }
        if (CurrentTrack)
            DrawSectionLetters(CurrentTrack->Reference, false);
    } catch (...) {
        kvx::ui().Error(QStringLiteral("Fehler beim Initialisieren des Drucks (VL-0057)!"));
    }
}

void TPrintForm::qrMainReportAfterPrint() {
    // The pool labels end with the run, before Print returns its document, so nothing that reads
    // the printed poster may refer to them.
    DynamicLabels.clear();
    SectionLetterControls.clear();
}

void TPrintForm::qrTrainDetailFooterBeforePrint(bool& printBand) {
    printBand = true;
    // A single-track poster starts every further header on a new page; the
    // track blocks of a collective poster follow each other.
    qrTrainDetailHeader->SetForceNewPage(!PrintTracks.has_value());
}

// ---------------------------------------------------------------- remark and direction columns

int TPrintForm::TextWidth(const kvx::TextFont& font, const QString& text) {
    return TextFitFonts::Width(font, text);
}

TextFitFonts TPrintForm::FitFonts() const {
    // The fonts are read from the controls themselves, so that a text is measured in the font it
    // is printed in. A font changed on one of these controls changes the column widths too.
    return TextFitFonts{mAnno->Font(), lDest1->Font(), lDest4->Font()};
}

void TPrintForm::SetRemarkAndDirectionFields() {
    if (!CurrentTrack) {
        kvx::ui().Error(QStringLiteral("Fehler beim Setzen der Hinweis- und Richtungsfelder "
                                       "(VL-0056)!\nGleis kann nicht ermittelt werden."));
        return;
    }
    try {
        // Has to run before TextWidthMaxAnno is read: it measures the texts of this track in the
        // current fonts.
        CurrentTrack->MeasureTextWidths(FitFonts());
        const int a = CurrentTrack->TextWidthMaxAnno;
        // Text widths are pixels of a 96-dpi screen and report pixels are
        // 1/9.45 mm whatever the screen, so these factors take no screen
        // scaling: the poster comes out the same on every screen.
        const double px = 3.78000378;
        // px is pixels per mm, mmpx its inverse in mm per pixel, and rp report pixels per mm.
        // RemarkWidth and DestinationWidth are kept in screen pixels for cutting texts, memoWidth
        // in report pixels for placing the memo.
        const double mmpx = 0.26455;
        const double rp = 9.45;
        int memoWidth = 0; // report pixels
        // The remark column lies between 56 and 105 mm, and the two columns share 161 mm. A widest
        // remark of 150 pixels is below 211, so the remarks get the minimum of 211 pixels (memo
        // 529 report pixels) and the destinations 396.
        if (a < int(56 * px)) {
            RemarkWidth = int(56 * px);
            memoWidth = int(56 * rp);
            DestinationWidth = int(105 * px);
        } else if (a < int(105 * px)) {
            // In between, the column fits the widest remark and the destinations get the rest. For
            // 300 pixels the memo is 749 report pixels wide and 608 - 300 = 308 pixels are left.
            RemarkWidth = a;
            memoWidth = int(a * mmpx * rp);
            DestinationWidth = int(161 * px) - a;
        } else {
            // From 396 pixels on the remark column stops growing, so that the destinations keep
            // their 56 mm, or 211 pixels. The memo is then 992 report pixels wide.
            RemarkWidth = int(105 * px);
            memoWidth = int(105 * rp);
            DestinationWidth = int(56 * px);
        }
        // The rows of the track before sized the memo to their text.
        mAnno->SetAutoSize(false);
        mAnno->SetWidth(ReportPixelsToMm(memoWidth));
        for (ReportLabel* label : {lDest2, lDest3, lDest4})
            label->SetWidth(lDest1->Width());
        // The destinations start 30 report pixels, about 3.2 mm, right of the memo. With the
        // narrowest memo at 86.1 mm that is 86.1 + 56.0 + 3.2 = 145.3 mm.
        const double destLeft = mAnno->Left() + ReportPixelsToMm(memoWidth) + ReportPixelsToMm(30);
        for (ReportLabel* label : {lDest1, lDest2, lDest3, lDest4, QRLabel4, qrlDirectionEnglish})
            label->SetLeft(destLeft);
        // Each label is placed at the right edge of the one before it, so the English text has to
        // be moved first, then the slash, then the French text.
        qrlDirectionSeperator->SetLeft(qrlDirectionEnglish->Right());
        qrlDirectionFrench->SetLeft(qrlDirectionSeperator->Right());
    } catch (...) {
        kvx::ui().Error(QStringLiteral("Fehler beim Setzen der Hinweis- und Richtungsfelder (VL-0055)!"));
    }
}

QString TPrintForm::CutToWidth(const kvx::TextFont& font, const QString& text, int limit) {
    // The limit is inclusive: a start exactly as wide as the limit still fits. TextWidth and the
    // limit are both in 96-dpi screen pixels and must stay in the same unit.
    return FittingStart(text, [&](const QString& start) { return TextWidth(font, start) <= limit; });
}

void TPrintForm::lDest1Print(ReportLabel& label, QString& text) {
    try {
        label.SetAutoSize(true);
        // One handler serves all four destination labels, so it measures in the font of the label
        // passed in; the bold fourth line is cut sooner than a regular one. DestinationWidth must
        // have been set by SetRemarkAndDirectionFields.
        text = CutToWidth(label.Font(), text, DestinationWidth);
    } catch (...) {
        kvx::ui().Error(QStringLiteral("Fehler beim Ermitteln der Maximallänge (VL-0056)!"));
    }
}

void TPrintForm::lNamePrint(ReportLabel& label, QString& text) {
    try {
        // The name has one line above the remarks: a second one would print
        // over the first remark line.
        label.SetWordWrap(false);
        label.SetAutoSize(true);
        // The name stands above the remarks and shares their column, hence the limit RemarkWidth.
        text = CutToWidth(label.Font(), text, RemarkWidth);
    } catch (...) {
        kvx::ui().Error(QStringLiteral("Fehler beim Ermitteln der Maximallänge  (VL-0057)!"));
    }
}

// ---------------------------------------------------------------- car symbols and legend

bool TPrintForm::IsTrackPrinted(const TVLTrack* track) const {
    if (!PrintTracks)
        return track == CurrentTrack;
    // Tracks are compared by address, not by content. With a list that is present but empty no
    // track counts as printed, not even CurrentTrack.
    return std::find(PrintTracks->begin(), PrintTracks->end(), track) != PrintTracks->end();
}

bool TPrintForm::CollectTrainGraphics(kvx::ReportContainer* band) {
    try {
        if (!MovedControls)
            MovedControls.emplace();
        const TrackList* tracks = Station ? Station->Tracks.get() : nullptr;
        // A station without tracks has no symbols to move, which counts as success.
        if (!tracks)
            return true;
        for (const auto& track : *tracks) {
            if (!IsTrackPrinted(track.get()))
                continue;
            for (const auto& train : track->Trains)
                for (const auto& item : train->Waggons) {
                    // Waggons for which no symbol is found are skipped. Symbols are gathered for
                    // all trains of a printed track, also for those beyond RowLimit.
                    const TVLGraphicContainer* symbol = TVLGraphicContainer::Of(*Station, item.get());
                    if (!symbol)
                        continue;
                    for (const ReportItem& control : symbol->Items) {
                        posteritems::MoveOnto(control.get(), band);
                        // The control is moved, not copied, and the list remembers it so that the
                        // next run can take it off the band again.
                        MovedControls->push_back(control);
                    }
                }
        }
        return true;
    } catch (const std::exception& e) {
        // The caller ignores the result, so after a failure the poster is still printed, with the
        // symbols moved up to that point.
        VL_LOG_EXCEPTION(this, "Code\\PrintForm", "TPrintForm::CollectTrainGraphics", &e);
        return false;
    }
}

bool TPrintForm::BuildLegend(kvx::ReportContainer* band) {
    try {
        if (!ShowLegend)
            return true;
        if (!MovedControls)
            MovedControls.emplace();
        // A collective poster explains what every one of its tracks shows:
        // the first RowLimit trains of each.
        if (PrintTracks)
            LegendContainer =
                std::make_unique<TVLLegendeContainer>(*PrintTracks, RowLimit, LanguageVariant, this);
        else
            LegendContainer = std::make_unique<TVLLegendeContainer>(CurrentTrack, LanguageVariant, this);
        // The legend comes in millimetres of the report, so it stands where
        // it stands whatever the screen.
        for (const ReportItem& control : LegendContainer->ReportElements) {
            control->SetParent(band);
            // Legend controls join the car symbols in one list, so that a single loop at the start
            // of the next run detaches both.
            MovedControls->push_back(control);
        }
        return true;
    } catch (const std::exception& e) {
        VL_LOG_EXCEPTION(this, "Code\\PrintForm", "TPrintForm::BuildLegend", &e);
        return false;
    }
}
