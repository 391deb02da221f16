/*
 * Runs a report from top to bottom and records what it draws, page by page. Print opens the first
 * page and starts a loop for each sub-detail band without master; RunLoop repeats its band and
 * recurses into the bands below it, and PrintBand places one band, breaking the page first when
 * needed. All of them share the cursor y_, the page flags and document_, whose last page is the
 * one being drawn, so NewPage must have run before a band is printed.
 */
#include "platform/report/Report.h"

namespace kvx {

ReportBand::ReportBand(Report& report, BandType type, const QString& name, ReportBand* master)
    : ReportContainer(name), report_(report), type_(type), master_(master) {}

Report::Report() = default;

Report::~Report() {
    // Controls may lie on bands they are not owned by; the containers
    // detach them as they go, in any order.
    parking_.clear();
    bands_.clear();
}

void Report::SetPageSize(double width, double length) {
    pageWidth_ = width;
    pageLength_ = length;
}

void Report::SetMargins(double top, double bottom, double left, double right) {
    top_ = top;
    bottom_ = bottom;
    left_ = left;
    right_ = right;
}

ReportBand* Report::AddBand(BandType type, const QString& name, ReportBand* master) {
    bands_.push_back(std::make_unique<ReportBand>(*this, type, name, master));
    return bands_.back().get();
}

ReportBand* Report::Band(const QString& name) const {
    for (const auto& b : bands_)
        if (b->Name() == name)
            return b.get();
    return nullptr;
}

ReportContainer* Report::AddParking(const QString& name) {
    parking_.push_back(std::make_unique<ReportContainer>(name));
    return parking_.back().get();
}

// Takes the first enabled band of the type in the order added, so handlers can switch between
// several headers or footers by enabling one.
ReportBand* Report::Find(BandType type) const {
    for (const auto& b : bands_)
        if (b->Type() == type && b->Enabled())
            return b.get();
    return nullptr;
}

// Bands keep clear of the footer even on a last page that goes without it, because nobody knows
// yet that the page is the last.
double Report::FooterSpace() const {
    const ReportBand* footer = Find(BandType::PageFooter);
    return footer ? footer->Height() : 0;
}

DisplayDocument Report::Print() {
    document_ = DisplayDocument();
    cancelled_ = false;
    pageOpen_ = false;
    pagesBegun_ = 0;
    y_ = top_;
    printing_ = true;

    bool print = true;
    if (BeforePrint)
        BeforePrint(*this, print);
    if (print) {
        NewPage();
        // Handlers run inside this loop and may add bands, so it goes by index; a band keeps its
        // address when bands_ grows.
        for (size_t i = 0; i < bands_.size() && !cancelled_; ++i) {
            ReportBand& band = *bands_[i];
            if (band.Type() == BandType::SubDetail && !band.Master())
                RunLoop(band);
        }
        if (pageOpen_)
            EndPage(true);
    }
    printing_ = false;
    if (AfterPrint)
        AfterPrint(*this);
    return std::move(document_);
}

// Without OnNeedData the first pass leaves more true and the second makes it false, which gives
// one print per loop. The child loops run even when PrintBand skipped the band.
void Report::RunLoop(ReportBand& band) {
    int printed = 0;
    bool once = false;
    while (!cancelled_) {
        bool more = true;
        if (band.OnNeedData)
            band.OnNeedData(band, more);
        else
            more = !once;
        once = true;
        if (!more || cancelled_)
            break;
        if (PrintBand(band))
            ++printed;
        // The loops of the bands that have this one as master.
        for (size_t i = 0; i < bands_.size() && !cancelled_; ++i) {
            ReportBand& child = *bands_[i];
            if (child.Type() == BandType::SubDetail && child.Master() == &band)
                RunLoop(child);
        }
    }
    // A cancel drops the group footer, while Print still closes the page with its page footer.
    if (!cancelled_ && band.FooterBand() && (printed > 0 || band.PrintIfEmpty()))
        PrintBand(*band.FooterBand());
}

bool Report::PrintBand(ReportBand& band) {
    if (!band.Enabled())
        return false;
    bool print = true;
    if (band.BeforePrint)
        band.BeforePrint(band, print);
    if (!print) {
        if (band.AfterPrint)
            band.AfterPrint(band, false);
        return false;
    }
    if (band.ForceNewPage() && pageHasBands_)
        NewPage();
    // With a 297 mm page, a 10 mm margin and a 10 mm footer the limit is 277: a 10 mm band at 267
    // just fits, and 1e-9 absorbs the rounding of summed heights. The height is read after
    // BeforePrint, which may change it. A band too tall for any page goes on a fresh page without
    // leaving a blank one before it.
    const double limit = pageLength_ - bottom_ - FooterSpace();
    if (band.KeepOnOnePage() && pageHasBands_ && y_ + band.Height() > limit + 1e-9)
        NewPage();
    band.Snapshot(document_.pages.back(), QPointF(left_, y_));
    y_ += band.Height();
    pageHasBands_ = true;
    if (band.AfterPrint)
        band.AfterPrint(band, true);
    return true;
}

// The old page is closed before the new one is added, since EndPage draws its footer on the last
// page in the list. The header moves y_ but leaves pageHasBands_ false.
void Report::NewPage() {
    if (pageOpen_)
        EndPage(false);
    DisplayPage page;
    page.number = int(document_.pages.size()) + 1;
    page.size = QSizeF(pageWidth_, pageLength_);
    document_.pages.push_back(std::move(page));
    pagesBegun_ = int(document_.pages.size());
    pageOpen_ = true;
    pageHasBands_ = false;
    y_ = top_;
    ReportBand* header = Find(BandType::PageHeader);
    if (header && (document_.pages.size() > 1 || firstPageHeader_)) {
        bool print = true;
        if (header->BeforePrint)
            header->BeforePrint(*header, print);
        if (print) {
            header->Snapshot(document_.pages.back(), QPointF(left_, y_));
            y_ += header->Height();
        }
        if (header->AfterPrint)
            header->AfterPrint(*header, print);
    }
}

void Report::EndPage(bool last) {
    pageOpen_ = false;
    ReportBand* footer = Find(BandType::PageFooter);
    if (!footer || (last && !lastPageFooter_))
        return;
    bool print = true;
    if (footer->BeforePrint)
        footer->BeforePrint(*footer, print);
    if (print) {
        // The footer stands on the page bottom, at its height of this moment.
        const double top = pageLength_ - bottom_ - footer->Height();
        footer->Snapshot(document_.pages.back(), QPointF(left_, top));
    }
    if (footer->AfterPrint)
        footer->AfterPrint(*footer, print);
}

} // namespace kvx
