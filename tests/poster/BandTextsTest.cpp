#include <gtest/gtest.h>

#include <algorithm>

#include "common/PdfProbe.h"
#include "document/TextFitFonts.h"
#include "poster/PrintInterfaceForm.h"
#include "poster/PrintJobTestSupport.h"
#include "poster/PrintedPoster.h"
#include "poster/SamplePosterTestSupport.h"
#include "poster/VLPrintOptions.h"

// The texts of a train row at the longest the dialogs take: categories and
// numbers of five and seven characters, destinations of 80 characters in
// every layout of the direction column, destinations of single cars. Printed
// through the job driver and read back from the merged PostScript: no text
// of a row prints over another, over the formation or beyond its car.

namespace {

using printedposter::Mark;
using printedposter::Page;
using printedposter::Source;

const QString kLong80 =
    QStringLiteral("Ober-Unterhausen Nord (Abzweig Mühlbachtal) über Lindenstadt Hbf und Ährenfeld-S");
const QString kAirport =
    QStringLiteral("Ober-Unterhausen Nord Abzweig Mühlbachtal Lindenstadt \"Flug\" Ährenfeld-Süd Ost 1");

struct RowCase {
    const char* what;
    QStringList numbers; // category, number, category 2, number 2, ...
    QString name;
    QString remarks;
    int layout = 0;        // 0 destination and via, 1 two destinations, 2 three or four
    QStringList direction; // via lines (layout 0: the last is the destination) or DestVia
};

const RowCase kRows[] = {
    {"two numbers at the maxima",
     {"ÄÖü-Z", "1234567", "ÄÖü-Z", "1234567"},
     "Nachtzug",
     "Liegewagen",
     0,
     {"Lindenstadt", kLong80}},
    {"one number at the maxima", {"WWWWW", "8888888"}, "", "Bordbistro", 0, {kAirport}},
    {"three numbers",
     {"ÄÖü-Z", "1234567", "MMMMM", "1234567", "ÄÖü-Z", "1234567"},
     "Name",
     "",
     0,
     {kLong80, kLong80, kLong80, kLong80}},
    {"four numbers",
     {"ÄÖü-Z", "1234567", "ÄÖü-Z", "1234567", "ÄÖü-Z", "1234567", "ÄÖü-Z", "1234567"},
     "",
     "",
     1,
     {"vorderer Zugteil", kLong80, "hinterer Zugteil", kAirport}},
    {"four parts at 80 characters",
     {"ICE", "1234567"},
     "",
     "",
     2,
     {"Zugteil A", kLong80, "Zugteil B", kAirport, "Gleisabschnitt D - E", kLong80, "", kLong80}},
    {"four parts that fit",
     {"ICE", "12"},
     "",
     "",
     2,
     {"A", QStringLiteral("Münster Süd"), "B", QStringLiteral("Lindenstadt"), "C", QStringLiteral("Hafen"),
      "D", QStringLiteral("Nord")}},
};

class BandTexts : public printjobtest::StationTest {
protected:
    TVLTrain* AddRow(TVLTrack* track, const RowCase& c, int index) {
        TVLTrain* train =
            AddTrain(track, QStringLiteral("%1.59").arg(10 + index), QString(), QString(), QString(), 3);
        QString* fields[8] = {&train->Type,  &train->No,  &train->Type2, &train->No2,
                              &train->Type3, &train->No3, &train->Type4, &train->No4};
        for (int k = 0; k < 8; ++k)
            *fields[k] = k < c.numbers.size() ? c.numbers[k] : QString();
        for (const auto& item : train->Waggons)
            item->SetImageFile(QString()); // the symbols, which the reading finds
        train->Name = c.name;
        train->Anno = c.remarks;
        train->SecondDestination = c.layout == 1;
        train->ThirdFourthDestination = c.layout == 2;
        if (c.layout == 0) {
            train->DestVia = c.direction.mid(0, c.direction.size() - 1);
            train->Dest = c.direction.back();
        } else {
            train->DestVia = c.direction;
            train->Dest.clear();
        }
        return train;
    }

    // Prints track 1 as one poster and reads it back.
    printedposter::PrintedPoster PrintTrackOne() {
        TVLPrintOptions options;
        options.Track = QStringLiteral("1");
        options.PosterHeight = 1350;
        options.PosterWidth = 1065;
        options.MaxTrainCount = 25;
        options.PdfFileName = QStringLiteral("Gleis 1.pdf");
        options.OutputFolder = output;
        TPrintInterfaceForm job(Controller(), PostProcessor(), &pages);
        EXPECT_TRUE(job.PrintVitrine(options)) << Ui().BoxLog().join(u'\n').toStdString();
        // Kept for a look when KVX_KEEP_OUTPUT names a folder.
        const QString keep = qEnvironmentVariable("KVX_KEEP_OUTPUT");
        if (!keep.isEmpty()) {
            const QString name = keep + QStringLiteral("/BandTexts_") +
                                 ::testing::UnitTest::GetInstance()->current_test_info()->name() +
                                 QStringLiteral(".pdf");
            QFile::remove(name);
            QFile::copy(Pdf(options.PdfFileName), name);
        }
        return printedposter::PrintedPoster::Read(S().OutputPath, Pdf(options.PdfFileName));
    }

    static bool Overlap(const QRectF& a, const QRectF& b, double margin = 0.05) {
        const QRectF both = a.intersected(b);
        return both.width() > margin && both.height() > margin;
    }
};

} // namespace

TEST_F(BandTexts, NoTextOfATrainRowPrintsOverAnotherOrOverTheFormation) {
    TVLTrack* track = Station().FindTrack(QStringLiteral("Gleis 1"));
    ASSERT_NE(track, nullptr);
    track->Trains.clear();
    for (const RowCase& c : kRows)
        AddRow(track, c, int(&c - kRows));
    const printedposter::PrintedPoster poster = PrintTrackOne();
    ASSERT_TRUE(poster.error.isEmpty()) << poster.error.toStdString();
    ASSERT_EQ(poster.pages.size(), 1u);
    const Page& page = poster.pages.front();
    const std::vector<sampleposter::PrintedRow> rows =
        sampleposter::ReadRows(poster, S().SIZE_Wagon_Long_HEIGHT);
    ASSERT_EQ(rows.size(), std::size(kRows));

    // The column head "Hinweis": the train numbers keep left of it.
    const auto heads = page.WordsOf(QStringLiteral("Hinweis"));
    ASSERT_EQ(heads.size(), 1u);
    const double remarkColumn = heads.front().box.left();

    for (size_t r = 0; r < rows.size(); ++r) {
        const sampleposter::PrintedRow& row = rows[r];
        SCOPED_TRACE(kRows[r].what);
        ASSERT_EQ(row.cars.size(), 4u);
        const double formation = row.cars.front().left();
        std::vector<const Mark*> texts;
        for (const Mark& m : page.marks)
            if (m.IsText() && m.source == Source::Report && row.band.contains(m.box.center()) &&
                m.box.left() < formation && !m.text.trimmed().isEmpty())
                texts.push_back(&m);
        ASSERT_GE(texts.size(), 3u);
        for (const Mark* text : texts) {
            EXPECT_LT(text->box.right(), formation) << text->text.toStdString();
            for (const QRectF& car : row.cars)
                EXPECT_FALSE(Overlap(text->box, car)) << text->text.toStdString();
            // The number block: bold letters and other characters from the
            // "Zug" column's left edge up to the remarks.
            if (text->box.left() > row.band.left() + 30 && text->box.left() < remarkColumn - 1) {
                EXPECT_LE(text->box.right(), remarkColumn) << text->text.toStdString();
            }
        }
        for (size_t i = 0; i < texts.size(); ++i)
            for (size_t k = i + 1; k < texts.size(); ++k)
                EXPECT_FALSE(Overlap(texts[i]->box, texts[k]->box))
                    << texts[i]->text.toStdString() << " | " << texts[k]->text.toStdString();
    }
}

// What the gauge of a train part calls cut is cut on the poster, and what it
// lets pass prints whole: the part's gauge and the poster count alike.
TEST_F(BandTexts, APartIsCutOnThePosterExactlyWhenItsGaugeSaysSo) {
    TVLTrack* track = Station().FindTrack(QStringLiteral("Gleis 1"));
    ASSERT_NE(track, nullptr);
    track->Trains.clear();
    const RowCase parts = kRows[4];
    const RowCase fitting = kRows[5];
    AddRow(track, parts, 0);
    AddRow(track, fitting, 1);
    const printedposter::PrintedPoster poster = PrintTrackOne();
    ASSERT_TRUE(poster.error.isEmpty()) << poster.error.toStdString();
    const Page& page = poster.pages.front();

    // The room of the direction column on a track with short remarks, as
    // the gauge places its limit mark (whole pixels).
    const int room = int(396.9003969);
    const TextFitFonts fonts = TextFitFonts::LayoutDefaults();
    for (const RowCase* c : {&parts, &fitting})
        for (int p = 0; p + 1 < c->direction.size(); p += 2) {
            const QString destination = c->direction[p + 1];
            if (destination.contains(QStringLiteral("\"Flug\"")))
                continue;
            const bool cut = TextFitFonts::PartWidth(fonts, c->direction[p], destination) > room;
            bool printedWhole = false, printedPart = false;
            for (const Mark& m : page.marks) {
                if (!m.IsText() || m.source != Source::Report)
                    continue;
                if (m.text == destination)
                    printedWhole = true;
                else if (m.text.size() > 3 && destination.startsWith(m.text))
                    printedPart = true;
            }
            EXPECT_EQ(printedWhole, !cut) << destination.toStdString();
            if (cut) {
                EXPECT_TRUE(printedPart) << destination.toStdString();
            }
        }
}

// Two narrow cars side by side with the same destination of their own: each
// keeps to its car (cut where it would reach into the next one); a
// destination that fits its car prints whole.
TEST_F(BandTexts, ACarsOwnDestinationStaysOnItsCar) {
    TVLTrack* track = Station().FindTrack(QStringLiteral("Gleis 1"));
    ASSERT_NE(track, nullptr);
    TVLTrain* train = track->Trains.front().get();
    struct CarCase {
        int length;
        int widthVariant;
        QString destination;
    };
    const CarCase cars[] = {
        {1, 1, QStringLiteral("Münster Süd")},
        {1, 1, QStringLiteral("Münster Süd")},
        {2, 1, QStringLiteral("Münster Süd")},
        {2, 0, QStringLiteral("Lindenstadt über Ährenfeld und Ober-Unterhausen")},
        {2, 0, QStringLiteral("Hafen")},
    };
    for (const auto& item : train->Waggons)
        item->SetImageFile(QString());
    for (size_t k = 0; k < std::size(cars) && k + 1 < train->Waggons.size(); ++k) {
        TVLWaggon& car = *train->Waggons[k + 1];
        car.Length = cars[k].length;
        car.DiffWidthIndex = cars[k].widthVariant;
        car.SetImageFile(QString());
        car.SetDiffDest(cars[k].destination);
    }
    const printedposter::PrintedPoster poster = PrintTrackOne();
    ASSERT_TRUE(poster.error.isEmpty()) << poster.error.toStdString();
    const std::vector<sampleposter::PrintedRow> rows =
        sampleposter::ReadRows(poster, S().SIZE_Wagon_Long_HEIGHT);
    ASSERT_FALSE(rows.empty());
    const sampleposter::PrintedRow& row = rows.front();
    const Page& page = poster.pages.at(size_t(row.page - 1));
    ASSERT_EQ(row.cars.size(), train->Waggons.size());
    std::vector<const Mark*> shown;
    for (size_t k = 0; k < std::size(cars); ++k) {
        const QRectF& car = row.cars[k + 1];
        const QString& destination = cars[k].destination;
        const Mark* mark = nullptr;
        for (const Mark& m : page.marks)
            if (m.IsText() && m.source == Source::Report && row.band.contains(m.box.center()) &&
                m.box.left() >= car.left() - 0.5 && m.box.left() < car.right() && m.text.size() > 1 &&
                destination.startsWith(m.text))
                mark = &m;
        ASSERT_NE(mark, nullptr) << destination.toStdString() << " on car " << k;
        EXPECT_LE(mark->box.right(), car.right() + 0.05) << mark->text.toStdString() << " on car " << k;
        shown.push_back(mark);
    }
    for (size_t i = 0; i + 1 < shown.size(); ++i)
        EXPECT_LE(shown[i]->box.right(), shown[i + 1]->box.left()) << shown[i]->text.toStdString();
    // The short destination fits its long car and prints whole.
    EXPECT_EQ(shown.back()->text, QStringLiteral("Hafen"));
    EXPECT_NE(shown[3]->text, cars[3].destination);
}

// A text as long as the destination dialog lets pass, in every line of the
// direction column, prints whole; one character more prints cut. The
// dialog's gauges count as the poster: in its fonts, the destinations bold.
TEST_F(BandTexts, ATextAtTheDialogsLimitPrintsWholeAndOneCharacterMorePrintsCut) {
    TVLTrack* track = Station().FindTrack(QStringLiteral("Gleis 1"));
    ASSERT_NE(track, nullptr);
    track->Trains.clear();
    // Short remarks: the direction column has its full room, as the gauge
    // places its limit mark (whole pixels).
    const int room = int(396.9003969);
    const QString text =
        QStringLiteral("Ober-Unterhausen-Nord-Abzweig-Mühlbachtal-über-Lindenstadt-Ährenfeld");
    const TextFitFonts fonts = TextFitFonts::LayoutDefaults();
    const auto regular = [&](const QString& t) { return TextFitFonts::Width(fonts.Via, t); };
    const auto bold = [&](const QString& t) { return TextFitFonts::Width(fonts.Destination, t); };
    const auto afterRange = [&](const QString& t) {
        return TextFitFonts::PartWidth(fonts, QStringLiteral("Zugteil B"), t);
    };
    struct LineCase {
        const char* what;
        int layout;
        std::function<int(const QString&)> measure;
        // The direction column with the measured text in its place.
        std::function<QStringList(const QString&)> direction;
    };
    const LineCase cases[] = {
        {"the destination", 0, bold,
         [](const QString& t) {
             return QStringList{"Hafen", t};
         }},
        {"a via line", 0, regular,
         [](const QString& t) {
             return QStringList{t, "Hafen"};
         }},
        {"the range of part 1 of two", 1, regular,
         [](const QString& t) {
             return QStringList{t, "Hafen", "B", "Nord"};
         }},
        {"the destination of part 2 of two", 1, bold,
         [](const QString& t) {
             return QStringList{"A", "Hafen", "B", t};
         }},
        {"the destination of part 2 of four", 2, afterRange,
         [](const QString& t) { return QStringList{"A", "Hafen", "Zugteil B", t, "C", "Nord", "D", "Ost"}; }},
    };
    struct Printed {
        const LineCase* line;
        QString text;
        bool cut;
    };
    std::vector<Printed> printed;
    for (const LineCase& c : cases) {
        QString fits;
        for (QChar ch : text) {
            if (c.measure(fits + ch) > room)
                break;
            fits += ch;
        }
        ASSERT_LT(fits.size(), text.size()) << c.what;
        printed.push_back({&c, fits, false});
        printed.push_back({&c, text.left(fits.size() + 1), true});
    }
    for (size_t i = 0; i < printed.size(); ++i) {
        const QStringList direction = printed[i].line->direction(printed[i].text);
        const RowCase row{printed[i].line->what, {"IC", "12"}, "", "", printed[i].line->layout, direction};
        AddRow(track, row, int(i));
    }
    const printedposter::PrintedPoster poster = PrintTrackOne();
    ASSERT_TRUE(poster.error.isEmpty()) << poster.error.toStdString();
    const std::vector<sampleposter::PrintedRow> rows =
        sampleposter::ReadRows(poster, S().SIZE_Wagon_Long_HEIGHT);
    ASSERT_EQ(rows.size(), printed.size());
    for (size_t i = 0; i < printed.size(); ++i) {
        const Printed& p = printed[i];
        SCOPED_TRACE(std::string(p.line->what) + (p.cut ? ", one character over" : ", at the limit"));
        // The beginnings of the text that the row prints.
        QStringList shown;
        const Page& page = poster.pages.at(size_t(rows[i].page - 1));
        for (const Mark& m : page.marks)
            if (m.IsText() && m.source == Source::Report && rows[i].band.contains(m.box.center()) &&
                m.text.size() > 3 && text.startsWith(m.text))
                shown << m.text;
        // Whole at the limit; one character over, the text that fits and
        // not a character less.
        EXPECT_EQ(shown, QStringList{p.cut ? p.text.chopped(1) : p.text});
    }
}
