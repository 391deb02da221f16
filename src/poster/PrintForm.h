#pragma once

#include <QString>

#include <memory>
#include <optional>
#include <vector>

#include "platform/TextFont.h"
#include "platform/report/Report.h"
#include "poster/PrintedReport.h"
#include "poster/ReportItems.h"

struct TextFitFonts;
class TVLStation;
class TVLTrack;
class TVLTrain;
class TVLWaggon;
class TVLLegendeContainer;
class TVLPrintOptions;

// The poster report window: a plain object that carries the banded report
// qrMainReport ("Wagenreihungsplan") of one track or, for the collective
// showcase, of several tracks. It is never shown. A job sets it up
// (SetUpJob), prints it (Print) and destroys it; the post-processor reads
// CurrentTrack, PrintTracks and the report's page settings afterwards.
//
// Bands in print order: the track header qrTrainDetailHeader, one train
// band qrTrainSubDetail per train, the footer strip qrTrainDetailFooter
// after the last train of a header, and the legend qrLegende at the bottom
// of every page. Geometry in millimetres; values that the layout rules give
// in report pixels (9.45 per mm, the print zoom of 250 %) are converted.
class TPrintForm {
public:
    TPrintForm();
    ~TPrintForm();
    TPrintForm(const TPrintForm&) = delete;
    TPrintForm& operator=(const TPrintForm&) = delete;

    // The page margins of the report as designed, in mm.
    static constexpr double kTopMargin = 5, kBottomMargin = 10, kLeftMargin = 20, kRightMargin = 20;

    // --- Set-up by the job ------------------------------------------------
    // What the job driver sets before it prints: the track (single-track
    // poster) or the track list (collective poster, tracks not owned), the
    // header caption and layout, the header languages, the legend band,
    // trains per page, row limit, page size, language variant and flags.
    // A language text that names no variant prints German only.
    // The station of the tracks gives the header's station name and
    // validity and the tracks whose car symbols the report takes.
    bool SetUpJob(const TVLStation& station, const TVLPrintOptions& options, TVLTrack* track,
                  std::optional<std::vector<TVLTrack*>> printTracks = std::nullopt);
    // The header layout of the job: the large header with title, logo and
    // validity, or the narrow header of the A4 control print, and the
    // header languages of LanguageVariant (large header only).
    bool SetupHeaderLanguages(bool largeHeader);
    // Runs the report: one display list per page. A run that the label pool
    // cancels is run again with the doubled pool, a few times at most.
    kvx::DisplayDocument Print();
    // Whether the last print holds every train row: false when it was
    // cancelled, the label pool still too small.
    bool PrintedWhole() const;
    static constexpr int kPoolGrowths = 6;
    // What the post-processor reads of the printed report: current track,
    // track list and the page's left margin.
    TVLPrintedReport PrintedReport() const;

    // --- Report events ------------------------------------------------------
    void FormShow();
    void FormClose() {}
    void qrMainReportBeforePrint(bool& print);
    void qrMainReportAfterPrint();
    void qrTrainDetailHeaderNeedData(bool& moreData);
    void qrTrainSubDetailNeedData(bool& moreData);
    void qrTrainDetailFooterBeforePrint(bool& printBand);
    void lDest1Print(kvx::ReportLabel& label, QString& text);
    void lNamePrint(kvx::ReportLabel& label, QString& text);

    // --- Layout steps -------------------------------------------------------
    // Widths of the remark and direction columns for CurrentTrack.
    void SetRemarkAndDirectionFields();
    // The section-letter boxes of header and footer.
    bool DrawSectionLetters(const QString& letters, bool perTrack);
    // Moves every car-symbol control of the printed tracks onto the band.
    bool CollectTrainGraphics(kvx::ReportContainer* band);
    // Makes the legend of CurrentTrack and moves it onto the band.
    bool BuildLegend(kvx::ReportContainer* band);
    bool IsTrackPrinted(const TVLTrack* track) const;

    // The label pool of the train band.
    kvx::ReportLabel* NextDynamicLabel();
    kvx::ReportLabel* AppendTextLabel(kvx::ReportLabel* anchor, const QString& text, bool bold,
                                      const QColor& colour, const kvx::TextFont& font);
    bool AppendPictogramLabel(kvx::ReportLabel* anchor, const QString& text, bool bold, int verticalOffset,
                              const QColor& colour, const kvx::TextFont& font);
    bool SetTrainNumbers(const QString& colour, const QString& type1, const QString& no1,
                         const QString& type2, const QString& no2, const QString& type3, const QString& no3,
                         const QString& type4, const QString& no4, const kvx::TextFont& measuringFont,
                         int firstTop, int firstLeft);

    // The steps of one train row.
    bool SetNameAndRemarks(TVLTrain* train);
    bool SetDestinations(TVLTrain* train);
    bool PlaceComposition(TVLTrain* train);
    bool DrawWaggonGraphic(const TVLWaggon* item, double left, double top);
    bool ClearTrainBand();

    // Width in pixels of a 96-dpi screen of a text in a font: the unit in
    // which remark and destination widths are counted.
    static int TextWidth(const kvx::TextFont& font, const QString& text);
    // The fonts the text fit of a track is measured in: those of the remark
    // memo and of the via and destination labels, as they stand now.
    TextFitFonts FitFonts() const;

    // --- The report and its controls ----------------------------------------
    kvx::Report qrMainReport;
    // The parking place of controls that are not printed.
    kvx::ReportContainer* qrSpaceReport = nullptr;

    kvx::ReportBand* qrTrainDetailHeader = nullptr;
    kvx::ReportLabel* QRLabel1 = nullptr;
    kvx::ReportLabel* QRLabel16 = nullptr;
    kvx::ReportLabel* qrErstellDatum = nullptr;
    kvx::ReportImage* qriLogo = nullptr;
    kvx::ReportLabel* qrlEnglish1 = nullptr;
    kvx::ReportLabel* qrlEnglish2 = nullptr;
    kvx::ReportLabel* qrlSeperator = nullptr;
    kvx::ReportLabel* qrlFrench1 = nullptr;
    kvx::ReportLabel* qrlFrench2 = nullptr;
    kvx::ReportLabel* qrlFrench3 = nullptr;
    kvx::ReportLabel* qrlFrench4 = nullptr;
    kvx::ReportShape* QRShape1 = nullptr;
    kvx::ReportLabel* QRLabel2 = nullptr;
    kvx::ReportLabel* QRLabel3 = nullptr;
    kvx::ReportLabel* QRLabel6 = nullptr;
    kvx::ReportLabel* QRLabel4 = nullptr;
    kvx::ReportLabel* qrlTimeEnglish = nullptr;
    kvx::ReportLabel* qrlTimeSeperator = nullptr;
    kvx::ReportLabel* qrlTimeFrench = nullptr;
    kvx::ReportLabel* qrlTrainEnglish = nullptr;
    kvx::ReportLabel* qrlTrainSeperator = nullptr;
    kvx::ReportLabel* qrlTrainFrench = nullptr;
    kvx::ReportLabel* qrlAnnoEnglish = nullptr;
    kvx::ReportLabel* qrlAnnoSeperator = nullptr;
    kvx::ReportLabel* qrlAnnoFrench = nullptr;
    kvx::ReportLabel* qrlDirectionEnglish = nullptr;
    kvx::ReportLabel* qrlDirectionSeperator = nullptr;
    kvx::ReportLabel* qrlDirectionFrench = nullptr;

    kvx::ReportBand* qrTrainSubDetail = nullptr;
    kvx::ReportShape* QRShape9 = nullptr;
    kvx::ReportLabel* lZeit = nullptr;
    kvx::ReportLabel* lName = nullptr;
    kvx::ReportMemo* mAnno = nullptr;
    kvx::ReportLabel* lDest1 = nullptr;
    kvx::ReportLabel* lDest2 = nullptr;
    kvx::ReportLabel* lDest3 = nullptr;
    kvx::ReportLabel* lDest4 = nullptr;
    kvx::ReportShape* QRShape2 = nullptr;
    kvx::ReportShape* QRShape3 = nullptr;

    kvx::ReportBand* qrTrainDetailFooter = nullptr;
    kvx::ReportShape* QRShape12 = nullptr;
    kvx::ReportShape* QRShape5 = nullptr;
    kvx::ReportLabel* qrStation_Name = nullptr;

    kvx::ReportBand* qrLegende = nullptr;
    kvx::ReportLabel* qrlLegendeHeader = nullptr;
    kvx::ReportLabel* qrlLegendeHeaderMultiLang = nullptr;
    kvx::ReportLabel* qrlStandort = nullptr;
    kvx::ReportLabel* qrlStandortText = nullptr;
    kvx::ReportLabel* qrlSlash1 = nullptr;
    kvx::ReportLabel* qrlStandortTextEng = nullptr;
    kvx::ReportLabel* qrlSlash2 = nullptr;
    kvx::ReportLabel* qrlStandortTextFra = nullptr;

    // --- State of the running print ---------------------------------------
    std::optional<std::vector<TVLTrack*>> PrintTracks; // collective poster; not owned
    TVLTrack* CurrentTrack = nullptr;                  // not owned
    const TVLStation* Station = nullptr;               // of the job; not owned
    int TrackIndex = 0;
    int RowIndex = 0;
    int CurrentRow = 0;
    int RowLimit = 0;
    int MaxTrainCount = 0; // below 1: no page limit
    bool TrackDone = false;
    int PaperWidth = 0;  // the poster height, mm (the page length)
    int PaperHeight = 0; // the poster width, mm (the page width)
    int LanguageVariant = 1;
    bool LargeHeader = true;
    bool ShowLegend = true;
    int RemarkWidth = 0;      // pixels of a 96-dpi screen
    int DestinationWidth = 0; // pixels of a 96-dpi screen
    std::vector<std::unique_ptr<kvx::ReportLabel>> DynamicLabels;
    int DynamicLabelIndex = 0;
    std::vector<std::unique_ptr<kvx::ReportControl>> SectionLetterControls;
    std::optional<ReportItemList> MovedControls;
    std::unique_ptr<TVLLegendeContainer> LegendContainer;
    // Where the train rows of the last print stand, in print order.
    std::vector<TVLPrintedReport::Row> PrintedRows;

private:
    // Whether the current page can take no further row of the track block.
    bool PageIsFull() const;
    // Notes where a train row was printed.
    void RowPrinted(const kvx::ReportBand& band);
    // Starts counting the rows of a new track block.
    void StartBlock() {
        blockRowsOnPage_ = 0;
        blockPage_ = 0;
    }
    const TVLTrain* printingTrain_ = nullptr;
    bool poolExhausted_ = false;
    int blockRowsOnPage_ = 0;
    int blockPage_ = 0;

    void BuildHeaderBand();
    void BuildTrainBand();
    void BuildFooterBand();
    void BuildLegendBand();
    // The header labels of the other languages for a track name.
    void SetTrackLanguageLabels(const QString& trackName);
    // Moves a header text right of the one before it when that one runs
    // into it.
    void KeepHeaderLabelsApart();
    static constexpr double kTrackLabelLeft = 222.8, kEnglish2Left = 146.7, kFrench4Left = 209.0;
    // A destination text by the mark rule: the printed text and the glyph
    // with its vertical offset (report pixels) when the text holds a mark.
    struct MarkedText {
        QString Text;
        QString Glyph;
        int Offset = 0;
    };
    MarkedText ApplyMarkRule(const QString& text) const;
    void SetMarkedText(kvx::ReportLabel* label, const QString& text);
    // Cuts a text before the first character that makes it wider than the
    // limit (96-dpi screen pixels) in the font.
    static QString CutToWidth(const kvx::TextFont& font, const QString& text, int limit);
    // A text followed by a mark glyph, cut so that the glyph too stays
    // within the limit (96-dpi screen pixels from the text's start).
    static QString CutBeforeGlyph(const kvx::TextFont& font, const QString& text, const QString& glyph,
                                  double limit);
    // Width of a mark glyph in the pictogram font at the font's size and
    // style (96-dpi screen pixels).
    static double GlyphWidth(const kvx::TextFont& font, const QString& glyph);

    // Designed left edges of the header labels that variant 4 moves.
    double seperatorLeft_ = 0, french1Left_ = 0, french2Left_ = 0;
};
