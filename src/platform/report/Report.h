#pragma once

#include <QPointF>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

#include "platform/report/DisplayList.h"
#include "platform/report/ReportControls.h"

namespace kvx {

class Report;

enum class BandType {
    PageHeader,  // top of every page (of the first page too with FirstPageHeader)
    SubDetail,   // printed once per "more data" of its need-data event
    GroupFooter, // printed after the loop of the sub-detail band that names it as footer
    PageFooter,  // at the bottom of every page (of the last too with LastPageFooter)
};

// A band of a report: a strip of the page as wide as the space between the
// margins, with its controls. Sub-detail bands form the report's loops: a
// sub-detail band without master is asked by the report, one with a master
// band is asked after each print of its master; each loop ends with the
// band's footer band, when it has one.
class ReportBand : public ReportContainer {
public:
    ReportBand(Report& report, BandType type, const QString& name, ReportBand* master);

    Report& OwnerReport() const { return report_; }
    BandType Type() const { return type_; }
    ReportBand* Master() const { return master_; }

    double Height() const { return height_; }
    void SetHeight(double mm) { height_ = mm; }
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool on) { enabled_ = on; }
    // Start a new page before the band unless the page holds nothing yet
    // but its page header.
    bool ForceNewPage() const { return forceNewPage_; }
    void SetForceNewPage(bool on) { forceNewPage_ = on; }
    // A band is never split across pages; with this flag (the default) it
    // moves to the next page when it does not fit, without it it is printed
    // where it stands and runs into the bottom margin.
    bool KeepOnOnePage() const { return keepOnOnePage_; }
    void SetKeepOnOnePage(bool on) { keepOnOnePage_ = on; }
    // A sub-detail loop that printed nothing still prints its footer band
    // unless this is switched off.
    bool PrintIfEmpty() const { return printIfEmpty_; }
    void SetPrintIfEmpty(bool on) { printIfEmpty_ = on; }

    // The group footer printed when this sub-detail band's loop ends.
    ReportBand* FooterBand() const { return footer_; }
    void SetFooterBand(ReportBand* footer) { footer_ = footer; }

    // Sub-detail bands: asked before every print; set the flag to false to
    // end the loop. A band without the event is printed once per loop.
    std::function<void(ReportBand&, bool& moreData)> OnNeedData;
    // Just before the band is printed; set the flag to false to skip it.
    // The handler may change the band's height and controls.
    std::function<void(ReportBand&, bool& printBand)> BeforePrint;
    std::function<void(ReportBand&, bool printed)> AfterPrint;

private:
    Report& report_;
    BandType type_;
    ReportBand* master_;
    double height_ = 10;
    bool enabled_ = true, forceNewPage_ = false, keepOnOnePage_ = true, printIfEmpty_ = true;
    ReportBand* footer_ = nullptr;
};

// A banded report laid out in millimetres: page size and margins (changeable
// per job; a negative bottom margin lets bands run below the page), bands
// and the controls on them, and parking places for controls that are not
// printed. Print runs the whole report synchronously and gives one display
// list per page. The report owns its bands and parking places.
class Report {
public:
    Report();
    ~Report();
    Report(const Report&) = delete;
    Report& operator=(const Report&) = delete;

    // Page width and length in mm.
    double PageWidth() const { return pageWidth_; }
    double PageLength() const { return pageLength_; }
    void SetPageSize(double width, double length);
    void SetPageWidth(double mm) { pageWidth_ = mm; }
    void SetPageLength(double mm) { pageLength_ = mm; }
    double TopMargin() const { return top_; }
    double BottomMargin() const { return bottom_; }
    double LeftMargin() const { return left_; }
    double RightMargin() const { return right_; }
    void SetMargins(double top, double bottom, double left, double right);
    void SetTopMargin(double mm) { top_ = mm; }
    void SetBottomMargin(double mm) { bottom_ = mm; }
    void SetLeftMargin(double mm) { left_ = mm; }
    void SetRightMargin(double mm) { right_ = mm; }

    bool FirstPageHeader() const { return firstPageHeader_; }
    void SetFirstPageHeader(bool on) { firstPageHeader_ = on; }
    bool LastPageFooter() const { return lastPageFooter_; }
    void SetLastPageFooter(bool on) { lastPageFooter_ = on; }

    // Bands, in the order given; a sub-detail band without master is one of
    // the report's top-level loops.
    ReportBand* AddBand(BandType type, const QString& name, ReportBand* master = nullptr);
    ReportBand* Band(const QString& name) const;
    const std::vector<std::unique_ptr<ReportBand>>& Bands() const { return bands_; }

    // A place for controls that belong to the report but are not printed.
    ReportContainer* AddParking(const QString& name);

    // Before the first band; set the flag to false to print nothing.
    std::function<void(Report&, bool& print)> BeforePrint;
    // After the last band (also after a cancel).
    std::function<void(Report&)> AfterPrint;

    // Runs the report. The result has one page per page begun.
    DisplayDocument Print();
    // Ends a running print after the band being printed.
    void Cancel() { cancelled_ = true; }
    bool Cancelled() const { return cancelled_; }
    bool Printing() const { return printing_; }
    // Pages begun so far in the running (or last) print.
    int PageCount() const { return pagesBegun_; }
    // Where the next band would start on the current page, mm from its top.
    double CurrentY() const { return y_; }

private:
    void RunLoop(ReportBand& band);
    bool PrintBand(ReportBand& band);
    void NewPage();
    void EndPage(bool last);
    double FooterSpace() const;
    ReportBand* Find(BandType type) const;

    double pageWidth_ = 210, pageLength_ = 297;
    double top_ = 10, bottom_ = 10, left_ = 10, right_ = 10;
    bool firstPageHeader_ = true, lastPageFooter_ = true;
    std::vector<std::unique_ptr<ReportBand>> bands_;
    std::vector<std::unique_ptr<ReportContainer>> parking_;

    DisplayDocument document_;
    bool cancelled_ = false, printing_ = false, pageOpen_ = false, pageHasBands_ = false;
    double y_ = 0;
    int pagesBegun_ = 0;
};

} // namespace kvx
