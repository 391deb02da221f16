/*
 * Checks how a report's bands, labels and shapes turn into pages of display items, by comparing
 * the printed texts and positions with values worked out by hand. The poster cases share
 * PosterFlow, which builds a band tree and hangs callbacks on it; Print() asks those callbacks for
 * rows, and they answer from counters they advance themselves. A test therefore sets tracks and
 * limits before Print() and reads the pages afterwards through Texts and FindText. Other cases use
 * small reports or bare containers for cancelling, refusal, label layout, control lifetime and
 * drawing order, and the last one checks the unit conversions.
 */
#include <gtest/gtest.h>

#include <QStringList>

#include <algorithm>
#include <vector>

#include "platform/TextMeasure.h"
#include "platform/report/Report.h"
#include "platform/report/ReportFixture.h"
#include "platform/report/ReportUnits.h"

using namespace kvx;

namespace {

// Every character 2 mm wide at 10 pt (in proportion to the size); lines 5 mm
// high at 10 pt: a measure whose results a test can work out by hand.
class FixedMeasure : public TextMeasure {
public:
    double WidthPoints(const TextFont& f, const QString& t) const override {
        return units::MmToPoints(0.2 * f.pointSize) * t.size();
    }
    // At 10 pt the ascent is 4 mm and the descent 1 mm, which together make the 5 mm line.
    double AscentPoints(const TextFont& f) const override { return units::MmToPoints(0.4 * f.pointSize); }
    double DescentPoints(const TextFont& f) const override { return units::MmToPoints(0.1 * f.pointSize); }
};

// Installs the fixed measure for one scope. The destructor withdraws it even when a failed ASSERT
// leaves the test early, so the next test does not measure with it.
class ScopedMeasure {
public:
    ScopedMeasure() { TextMeasure::Install(std::make_unique<FixedMeasure>()); }
    ~ScopedMeasure() { TextMeasure::Install(nullptr); }
};

// The texts on a page, in drawing order.
QStringList Texts(const DisplayPage& page) {
    QStringList out;
    for (const DisplayItem& i : page.items)
        if (i.kind == DisplayItem::Kind::Text)
            out << i.text;
    return out;
}

// Returns the first item with exactly this text, or nullptr. The pointer leads into page.items, so
// it is valid only until that list is changed or the page goes away.
const DisplayItem* FindText(const DisplayPage& page, const QString& text) {
    for (const DisplayItem& i : page.items)
        if (i.kind == DisplayItem::Kind::Text && i.text == text)
            return &i;
    return nullptr;
}

// The band structure of the poster: a header sub-detail asked per page and
// per track, a train band below it, a footer strip that closes each block
// and a legend at the page bottom. Rows and headers are labels whose text
// says what was printed.
struct PosterFlow {
    Report report;
    ReportBand* header;
    ReportBand* train;
    ReportBand* footer;
    ReportBand* legend;
    ReportLabel* headerLabel;
    ReportLabel* rowLabel;

    // Input of the flow: the tests fill these in after construction and before Print(). The
    // counters below belong to the callbacks and are not reset for a second print.
    std::vector<QStringList> tracks; // trains per track
    bool collective = false;
    int maxTrainCount = 10;
    int trackIndex = 0, currentRow = 0;
    bool trackDone = false;

    // The callbacks capture this, so a PosterFlow has to stay where it was built: a copy would
    // carry callbacks that still work on the first object.
    PosterFlow() {
        report.SetPageSize(1065, 1380);
        // Top 5, bottom 10 and 20 at the sides: the tests find the header at y = 5 and the legend
        // 10 above the page end.
        report.SetMargins(5, 10, 20, 20);
        header = report.AddBand(BandType::SubDetail, QStringLiteral("qrTrainDetailHeader"));
        header->SetHeight(116.4);
        headerLabel = header->Add<ReportLabel>();
        train = report.AddBand(BandType::SubDetail, QStringLiteral("qrTrainSubDetail"), header);
        train->SetHeight(26.5);
        rowLabel = train->Add<ReportLabel>();
        footer = report.AddBand(BandType::GroupFooter, QStringLiteral("qrTrainDetailFooter"));
        footer->SetHeight(26.5);
        footer->Add<ReportLabel>()->SetText(QStringLiteral("footer"));
        train->SetFooterBand(footer);
        legend = report.AddBand(BandType::PageFooter, QStringLiteral("qrLegende"));
        legend->SetHeight(162.9);
        legend->Add<ReportLabel>()->SetText(QStringLiteral("legend"));

        // Decides whether another block begins. With a single track the header comes back until
        // the train band has reported the last row, once per page; in collective mode each call
        // takes the next track.
        header->OnNeedData = [this](ReportBand&, bool& more) {
            if (!collective) {
                more = !trackDone;
                headerLabel->SetText(QStringLiteral("header"));
                return;
            }
            more = trackIndex < int(tracks.size());
            if (!more)
                return;
            header->SetForceNewPage(false);
            headerLabel->SetText(QStringLiteral("header %1").arg(trackIndex + 1));
            // Moves on before the train band is asked, which is why that band reads tracks at
            // trackIndex - 1. The row counter starts again for the new track.
            ++trackIndex;
            currentRow = 0;
            trackDone = false;
        };
        train->OnNeedData = [this](ReportBand&, bool& more) {
            const QStringList& trains = tracks.at(collective ? trackIndex - 1 : 0);
            more = true;
            // This test has to come before the page-full test. With 20 trains and 10 per page both
            // hold after row 20; only this one sets trackDone, without which the header would open
            // a third page with no rows.
            if (currentRow == trains.size()) {
                trackDone = true;
                more = false;
                return;
            }
            // The page is full when the rows printed so far fill every page begun.
            if (report.PageCount() > 0 && double(currentRow) / report.PageCount() == maxTrainCount &&
                !collective) {
                // Ends the rows of this page but leaves trackDone false, so the header is asked
                // again. With a limit of 10 that happens at 10 / 1 and 20 / 2; once page 2 has
                // begun, 10 / 2 = 5 lets the rows go on. The division is done in double so that 21
                // / 2 does not count as 10.
                more = false;
                return;
            }
            rowLabel->SetText(trains.at(currentRow));
            ++currentRow;
        };
        // Closing a block makes the next header start a new page on a single-track poster, while
        // collective blocks follow each other on the same page. The first header is not forced, as
        // no footer has come before it.
        footer->BeforePrint = [this](ReportBand&, bool&) { header->SetForceNewPage(!collective); };
    }
};

QStringList Trains(int n, const QString& prefix = QStringLiteral("Zug ")) {
    QStringList out;
    for (int i = 1; i <= n; ++i)
        out << prefix + QString::number(i);
    return out;
}

} // namespace

class ReportEngine : public ::testing::Test {
protected:
    // Runs before each test of this fixture, so that labels are measured with the program's fonts
    // unless a ScopedMeasure replaces the measure.
    void SetUp() override { reportfixture::UseProgramFonts(); }
};

TEST_F(ReportEngine, SingleTrackPosterPrintsPagesOfMaxTrainCountRowsEachWithHeaderFooterAndLegend) {
    PosterFlow flow;
    flow.tracks = {Trains(25)};
    flow.maxTrainCount = 10;

    const DisplayDocument doc = flow.report.Print();

    ASSERT_EQ(doc.pages.size(), 3u);
    const int firstRow[] = {1, 11, 21}, lastRow[] = {10, 20, 25};
    for (int p = 0; p < 3; ++p) {
        SCOPED_TRACE(p + 1);
        QStringList expected{QStringLiteral("header")};
        for (int r = firstRow[p]; r <= lastRow[p]; ++r)
            expected << QStringLiteral("Zug %1").arg(r);
        expected << QStringLiteral("footer") << QStringLiteral("legend");
        EXPECT_EQ(Texts(doc.pages[p]), expected);
        EXPECT_EQ(doc.pages[p].number, p + 1);
        EXPECT_EQ(doc.pages[p].size, QSizeF(1065, 1380));
    }
    // Rows follow the header; the legend stands on the page bottom.
    const DisplayPage& first = doc.pages[0];
    // A text's origin is its baseline, so each expected y is the top of the band plus the ascent
    // of the default font, which the labels keep.
    const double ascent = TextMeasure::Instance().AscentMm(TextFont{});
    EXPECT_NEAR(FindText(first, QStringLiteral("Zug 1"))->origin.y(), 5 + 116.4 + ascent, 1e-9);
    EXPECT_NEAR(FindText(first, QStringLiteral("Zug 2"))->origin.y(), 5 + 116.4 + 26.5 + ascent, 1e-9);
    EXPECT_NEAR(FindText(first, QStringLiteral("legend"))->origin.y(), 1380 - 10 - 162.9 + ascent, 1e-9);
    EXPECT_NEAR(FindText(first, QStringLiteral("legend"))->origin.x(), 20, 1e-9);
}

TEST_F(ReportEngine, CollectivePosterPutsTrackBlocksOneAfterAnother) {
    PosterFlow flow;
    flow.collective = true;
    flow.tracks = {Trains(2, QStringLiteral("A")), Trains(3, QStringLiteral("B"))};

    const DisplayDocument doc = flow.report.Print();

    ASSERT_EQ(doc.pages.size(), 1u);
    EXPECT_EQ(Texts(doc.pages[0]), (QStringList{"header 1", "A1", "A2", "footer", "header 2", "B1", "B2",
                                                "B3", "footer", "legend"}));
}

TEST_F(ReportEngine, BandThatDoesNotFitStartsTheNextPageAboveTheCurrentFooterHeight) {
    PosterFlow flow;
    flow.tracks = {Trains(40)};
    // A limit of 100 keeps the page-full rule out of play (40 / 1 is never 100), so only the
    // height of the bands can break the page.
    flow.maxTrainCount = 100;
    // Room for rows: 1380 - 5 - 10 - 162.9 - 116.4 = 1085.7 mm: 40 rows of 26.5 mm fit,
    // with the footer strip 41 bands = 1086.5 mm do not.
    DisplayDocument doc = flow.report.Print();
    ASSERT_EQ(doc.pages.size(), 2u);
    EXPECT_EQ(Texts(doc.pages[1]), (QStringList{"footer", "legend"}));

    // A legend shrunk to 10 mm before the print leaves room for all of it.
    PosterFlow small;
    small.tracks = {Trains(40)};
    small.maxTrainCount = 100;
    small.legend->SetHeight(10);
    doc = small.report.Print();
    ASSERT_EQ(doc.pages.size(), 1u);
    EXPECT_NEAR(FindText(doc.pages[0], QStringLiteral("legend"))->origin.y(),
                1380 - 10 - 10 + TextMeasure::Instance().AscentMm(TextFont{}), 1e-9);
}

TEST_F(ReportEngine, NegativeBottomMarginLetsBandsRunPastThePageEnd) {
    PosterFlow flow;
    flow.tracks = {Trains(60)};
    flow.maxTrainCount = 100;
    flow.report.SetPageSize(297, 210);
    // Moves the lower limit for bands to 2210 mm on a page 210 mm high. Row 60 then starts at 5 +
    // 116.4 + 59 x 26.5 = 1684.9 mm, still on page 1.
    flow.report.SetBottomMargin(-2000);
    flow.legend->SetHeight(10);

    const DisplayDocument doc = flow.report.Print();

    ASSERT_EQ(doc.pages.size(), 1u);
    EXPECT_GT(FindText(doc.pages[0], QStringLiteral("Zug 60"))->origin.y(), 210);
}

TEST_F(ReportEngine, EachBandIsPrintedFromItsControlsStateAtThatMoment) {
    ScopedMeasure measure;
    Report report;
    report.SetMargins(0, 0, 0, 0);
    ReportContainer* parking = report.AddParking(QStringLiteral("qrSpaceReport"));
    ReportBand* band = report.AddBand(BandType::SubDetail, QStringLiteral("band"));
    band->SetHeight(20);
    auto* text = band->Add<ReportLabel>(QStringLiteral("text"));
    // Car symbols: made without a band, parked, brought onto the band for
    // their own row only, and moved by an offset.
    std::vector<std::unique_ptr<ReportShape>> symbols;
    for (int i = 0; i < 3; ++i) {
        symbols.push_back(std::make_unique<ReportShape>());
        symbols.back()->SetBounds(10, 2, 5, 5);
        symbols.back()->SetParent(band);
    }
    // A disabled control stays on the band but must not print: "nie" is missing from the expected
    // order below.
    auto* disabled = band->Add<ReportLabel>(QStringLiteral("disabled"));
    disabled->SetText(QStringLiteral("nie"));
    disabled->SetEnabled(false);

    int row = 0;
    band->OnNeedData = [&](ReportBand&, bool& more) {
        more = row < 3;
        if (!more)
            return;
        // The first call parks all three symbols, later calls the one from the row before. Without
        // this step each row would also print the symbols of the other rows.
        for (auto& s : symbols)
            if (s->Parent() == band)
                s->SetParent(parking);
        symbols[row]->SetParent(band);
        // Each symbol is moved once, in its own row, giving lefts of 10, 20 and 30. The tops 2, 22
        // and 42 come from the 20 mm band height.
        symbols[row]->SetLeft(symbols[row]->Left() + 10 * row);
        text->SetText(QStringLiteral("Zeile %1").arg(row + 1));
        // A control moved onto the band lies on top; the label is brought
        // to the front again so that it is drawn over the symbol.
        text->BringToFront();
        ++row;
    };

    const DisplayDocument doc = report.Print();

    ASSERT_EQ(doc.pages.size(), 1u);
    const auto& items = doc.pages[0].items;
    std::vector<QRectF> shapes;
    QStringList order;
    for (const DisplayItem& i : items) {
        if (i.kind == DisplayItem::Kind::Rect) {
            shapes.push_back(i.rect);
            order << QStringLiteral("shape");
        } else if (i.kind == DisplayItem::Kind::Text) {
            order << i.text;
        }
    }
    ASSERT_EQ(shapes.size(), 3u) << "one symbol per row, parked ones are not printed";
    EXPECT_EQ(shapes[0], QRectF(10, 2, 5, 5));
    EXPECT_EQ(shapes[1], QRectF(20, 22, 5, 5));
    EXPECT_EQ(shapes[2], QRectF(30, 42, 5, 5));
    EXPECT_EQ(order, (QStringList{"shape", "Zeile 1", "shape", "Zeile 2", "shape", "Zeile 3"}));
    // The fourth call returns before the parking loop, so the last symbol is still on the band and
    // only two are parked.
    EXPECT_EQ(parking->Controls().size(), 2u);
}

TEST_F(ReportEngine, CancelEndsThePrintAfterTheCurrentBand) {
    Report report;
    ReportBand* band = report.AddBand(BandType::SubDetail, QStringLiteral("band"));
    auto* label = band->Add<ReportLabel>();
    int row = 0;
    band->OnNeedData = [&](ReportBand&, bool& more) {
        if (row == 2)
            report.Cancel();
        // The third call still writes "3", but Cancel() has been called by then and the band is
        // not printed. Since more is left untouched, cancelling is what ends this print.
        label->SetText(QString::number(++row));
    };
    bool afterPrint = false;
    report.AfterPrint = [&](Report&) { afterPrint = true; };

    const DisplayDocument doc = report.Print();

    EXPECT_TRUE(report.Cancelled());
    EXPECT_TRUE(afterPrint);
    ASSERT_EQ(doc.pages.size(), 1u);
    EXPECT_EQ(Texts(doc.pages[0]), (QStringList{"1", "2"}));
}

TEST_F(ReportEngine, BeforePrintMayRefuseTheReportOrABand) {
    Report report;
    ReportBand* band = report.AddBand(BandType::SubDetail, QStringLiteral("band"));
    band->Add<ReportLabel>()->SetText(QStringLiteral("x"));
    report.BeforePrint = [](Report&, bool& print) { print = false; };
    EXPECT_TRUE(report.Print().pages.empty());

    report.BeforePrint = nullptr;
    band->BeforePrint = [](ReportBand&, bool& print) { print = false; };
    // Refusing the report gives no pages at all, whereas refusing its only band still gives a
    // page, with nothing on it.
    const DisplayDocument doc = report.Print();
    ASSERT_EQ(doc.pages.size(), 1u);
    EXPECT_TRUE(doc.pages[0].items.empty());
}

TEST_F(ReportEngine, LabelsSizeWrapAndFitTheirTexts) {
    ScopedMeasure measure;
    ReportContainer band;
    auto* right = band.Add<ReportLabel>();
    right->SetAlignment(TextAlignment::Right);
    right->SetBounds(50, 0, 40, 5); // right edge at 90
    right->SetAutoSize(true);
    right->SetText(QStringLiteral("Bonn")); // 4 x 2 mm
    // Auto-size shrinks the box from 40 to 8 mm and, with right alignment, keeps the right edge:
    // the left moves from 50 to 82.
    EXPECT_DOUBLE_EQ(right->Width(), 8);
    EXPECT_DOUBLE_EQ(right->Right(), 90);
    EXPECT_DOUBLE_EQ(right->Height(), 5);

    auto* wrapped = band.Add<ReportLabel>();
    wrapped->SetBounds(0, 10, 20, 5); // ten characters a line
    wrapped->SetWordWrap(true);
    // A break goes to a space where there is one. "Hamburg-Altona" has 14 characters and no space,
    // so it is split after the tenth, not at the hyphen.
    EXPECT_EQ(wrapped->LayoutLines(QStringLiteral("Ab nach Hamburg-Altona")),
              (QStringList{"Ab nach", "Hamburg-Al", "tona"}));

    // Fixed size: lines beyond the box are cut, and text is clipped to it.
    wrapped->SetText(QStringLiteral("Ab nach Hamburg-Altona"));
    DisplayPage page;
    // The point passed is added to the label's own position, so the box at (0, 10) prints at (100,
    // 110). Its 5 mm height holds one line.
    band.Snapshot(page, QPointF(100, 100));
    QStringList printed;
    for (const auto& i : page.items)
        if (i.kind == DisplayItem::Kind::Text && i.clipped) {
            printed << i.text;
            EXPECT_EQ(i.rect, QRectF(100, 110, 20, 5));
        }
    EXPECT_EQ(printed, QStringList{"Ab nach"});

    // The print hook changes what is printed, not the label.
    right->OnPrint = [](ReportLabel&, QString& text) { text.chop(2); };
    page.items.clear();
    band.Snapshot(page, QPointF(0, 0));
    ASSERT_NE(FindText(page, QStringLiteral("Bo")), nullptr);
    // "Bo" is 4 mm wide, so alignment uses the text left by the hook: 90 - 4 = 86.
    EXPECT_DOUBLE_EQ(FindText(page, QStringLiteral("Bo"))->origin.x(), 86) << "right aligned at 90";
    EXPECT_EQ(right->Text(), QStringLiteral("Bonn"));
}

TEST_F(ReportEngine, ControlsOutliveTheirBandAndBandsTheirControls) {
    auto shape = std::make_unique<ReportShape>();
    {
        Report report;
        ReportBand* band = report.AddBand(BandType::SubDetail, QStringLiteral("band"));
        shape->SetParent(band);
        auto* owned = band->Add<ReportLabel>();
        // The label is made by the band but sits in the parking place when the report goes, so the
        // teardown meets a control whose maker and parent differ.
        owned->SetParent(report.AddParking(QStringLiteral("park")));
    }
    EXPECT_EQ(shape->Parent(), nullptr);
    Report report;
    ReportBand* band = report.AddBand(BandType::SubDetail, QStringLiteral("band"));
    {
        // Destroying a control that is still on a band has to take it off the band's list.
        auto label = std::make_unique<ReportLabel>();
        label->SetParent(band);
        EXPECT_EQ(band->Controls().size(), 1u);
    }
    EXPECT_TRUE(band->Controls().empty());
}

// Controls moved back and forth between a parking place and bands, as the
// poster moves each train's car symbols, keep the drawing order of every
// list: a control moved onto a container lies on top, one sent to the back
// lies below all, and the lists never hold a control twice or one gone.
TEST_F(ReportEngine, ManyMovesKeepEveryListInDrawingOrder) {
    Report report;
    ReportBand* band = report.AddBand(BandType::SubDetail, QStringLiteral("band"));
    ReportContainer* parking = report.AddParking(QStringLiteral("park"));
    std::vector<ReportLabel*> labels;
    for (int i = 0; i < 200; ++i) {
        labels.push_back(parking->Add<ReportLabel>(QString::number(i)));
        // Sets the parent the label already has; the comparison with parked at the end would show
        // a second entry.
        labels.back()->SetParent(parking);
    }
    // What the lists must hold, kept by hand.
    std::vector<ReportControl*> onBand, parked(labels.begin(), labels.end());
    const auto move = [](std::vector<ReportControl*>& from, std::vector<ReportControl*>& to,
                         ReportControl* c) {
        from.erase(std::find(from.begin(), from.end(), c));
        to.push_back(c);
    };
    for (int row = 0; row < 40; ++row) {
        for (int k = 0; k < 5; ++k) {
            // Spreads the picks so that labels also come back: row 0 takes 0, 11, 22, 33 and 44,
            // and row 6 starts with 222 % 200 = 22, which returns to the parking place.
            ReportLabel* label = labels[(row * 37 + k * 11) % labels.size()];
            if (label->Parent() == band) {
                label->SetParent(parking);
                move(onBand, parked, label);
            } else {
                label->SetParent(band);
                move(parked, onBand, label);
            }
        }
        if (!onBand.empty()) {
            // The first control goes to the front and then to the back again, so both lists should
            // end in the order they had before.
            onBand.front()->BringToFront();
            std::rotate(onBand.begin(), onBand.begin() + 1, onBand.end());
            ReportControl* last = onBand.back();
            last->SendToBack();
            onBand.pop_back();
            onBand.insert(onBand.begin(), last);
        }
        ASSERT_EQ(band->Controls(), onBand) << "row " << row;
    }
    EXPECT_EQ(parking->Controls(), parked);
    // Label 0 is picked only in row 0 and stays on the band, so the parking place must not find
    // it.
    EXPECT_EQ(parking->FindControl(QStringLiteral("0")),
              labels[0]->Parent() == parking ? labels[0] : nullptr);
    for (ReportLabel* label : labels)
        label->SetParent(nullptr);
    EXPECT_TRUE(band->Controls().empty());
    EXPECT_TRUE(parking->Controls().empty());
}

// The factors are the rounded 9.45 and 3.78 pixels per mm; an exact 96 / 25.4 = 3.7795 would fail
// the second check.
TEST(ReportUnits, PixelConventionsOfTheLayout) {
    EXPECT_DOUBLE_EQ(units::ReportPixelsToMm(94.5), 10);
    EXPECT_DOUBLE_EQ(units::ScreenPixelsToMm(37.8), 10);
    EXPECT_DOUBLE_EQ(units::MmToReportPixels(1), 9.45);
    EXPECT_NEAR(units::PointsToMm(72), 25.4, 1e-12);
    EXPECT_NEAR(units::TenthMmToMm(130), 13, 1e-12);
}
