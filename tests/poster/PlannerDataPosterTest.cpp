#include <gtest/gtest.h>

#include <QSet>

#include <algorithm>
#include <cmath>
#include <map>

#include "poster/PosterGeometry.h"
#include "poster/SamplePosterTestSupport.h"

// The sample poster printed with the texts and formations planners really
// type: long train names, a name over four remark lines, long remarks and
// destinations, four train numbers, cars with many pictograms and
// three-digit numbers, pictures on the cars; read back from the words of
// the PDF and the marks of the PostScript.

namespace {

using printedposter::Mark;
using printedposter::Page;
using printedposter::PrintedPoster;
using printedposter::Source;
using printedposter::Word;
using sampleposter::Case;
using sampleposter::CaseName;
using sampleposter::kCases;
using sampleposter::PrintedRow;
using sampleposter::ReadRows;

QString Describe(const QRectF& box) {
    return QStringLiteral("%1,%2 %3x%4")
        .arg(box.left(), 0, 'f', 2)
        .arg(box.top(), 0, 'f', 2)
        .arg(box.width(), 0, 'f', 2)
        .arg(box.height(), 0, 'f', 2);
}

bool Overlap(const QRectF& a, const QRectF& b, double margin = 0.05) {
    const QRectF common = a.intersected(b);
    return common.width() > margin && common.height() > margin;
}

bool IsColour(const QColor& colour, WinColor wanted) {
    return std::abs(colour.red() - int(wanted & 255u)) < 3 &&
           std::abs(colour.green() - int((wanted >> 8) & 255u)) < 3 &&
           std::abs(colour.blue() - int((wanted >> 16) & 255u)) < 3;
}

bool IsWhite(const QColor& colour) {
    return colour.red() > 252 && colour.green() > 252 && colour.blue() > 252;
}

// The smallest white box painted before a mark under its middle: the tile
// of a pictogram, the box behind a car number.
const Mark* WhiteBoxUnder(const Page& page, const Mark& mark, Source source) {
    const Mark* box = nullptr;
    for (const Mark& m : page.marks)
        if (m.kind == Mark::Kind::Fill && m.source == source && m.order < mark.order && IsWhite(m.colour) &&
            m.box.contains(mark.box.center()) &&
            (!box || m.box.width() * m.box.height() < box->box.width() * box->box.height()))
            box = &m;
    return box;
}

// The inside of a framed box: the box less the half of its outline's line
// that lies on it (the outline is stroked on the box's edge).
QRectF InsideOfFrame(const Page& page, const Mark& box) {
    for (const Mark& m : page.marks)
        if (m.kind == Mark::Kind::Stroke && m.order > box.order && m.box.contains(box.box) &&
            m.box.width() - box.box.width() < 1) {
            const double half = (m.box.width() - box.box.width()) / 2;
            return box.box.adjusted(half, half, -half, -half);
        }
    return box.box;
}

// Room between a mark and the edges of the area it stands in; negative
// when it reaches beyond.
double RoomInside(const QRectF& mark, const QRectF& area) {
    return std::min({mark.left() - area.left(), area.right() - mark.right(), mark.top() - area.top(),
                     area.bottom() - mark.bottom()});
}

class PlannerDataPoster : public sampleposter::SamplePosterTest {
protected:
    // The trains of the sample as planners fill them in.
    void TypeAsPlanners() {
        auto& trains = track->Trains;
        trains[0]->Name = QStringLiteral("Ein sehr langer Zugname der nicht passt");
        trains[1]->Name = QStringLiteral("Lumetra-Sprinter Express");
        trains[1]->Anno = QStringLiteral("Mo - Fr\nnicht 24.12.\nnicht 31.12.\nnur mit Reservierung");
        TVLTrain& numbers = *trains[2];
        numbers.Type = QStringLiteral("RE");
        numbers.No = QStringLiteral("4711");
        numbers.Type2 = QStringLiteral("RB");
        numbers.No2 = QStringLiteral("31522");
        numbers.Type3 = QStringLiteral("IC");
        numbers.No3 = QStringLiteral("2023");
        numbers.Type4 = QStringLiteral("ICE");
        numbers.No4 = QStringLiteral("1009");
        trains[3]->DestVia = {QStringLiteral("Kestrel-Nord über Halvik"), QStringLiteral("Marnitz \"Flug\""),
                              QStringLiteral("Sorrel Hauptbahnhof (tief)")};
        trains[3]->Dest = QStringLiteral("Ostvik Hafen über Kardelen und Brenna");
        TVLTrain& split = *trains[4];
        split.ThirdFourthDestination = true;
        split.DestVia = {QStringLiteral("bis Tessaro"), QStringLiteral("Port Selin"),
                         QStringLiteral("ab Tessaro"),  QStringLiteral("Ardenau \"Stadion\""),
                         QStringLiteral("ab Ardenau"),  QStringLiteral("Lumetra Nord")};
        trains[5]->Name.clear();
        trains[5]->Anno =
            QStringLiteral("Mo - Fr\nnicht 24.12.\nnicht 31.12.\nnicht 1.1.\nnicht 6.1.\nFahrrad");
        trains[6]->Name = QStringLiteral("Vallmora-Nachtexpress Nordlicht");
        trains[6]->Anno = QStringLiteral("Sa, So\nnicht 1.1.\nZugteilung in Brenna");
        TVLTrain& second = *trains[7];
        second.SecondDestination = true;
        second.DestVia = {QStringLiteral("bis Brenna"), QStringLiteral("Wyberg"), QStringLiteral("ab Brenna"),
                          QStringLiteral("Olmhof \"Flug\"")};
        trains[8]->Time = QStringLiteral("23.59");
        trains[8]->Type = QStringLiteral("ICE");
        trains[8]->No = QStringLiteral("12345");
    }

    // Cars as planners equip them: every short car with four pictograms and
    // a three-digit number, one of them with an extra destination too; long
    // cars with six pictograms, or four and no number, or a car that does
    // not run daily.
    void EquipCars() {
        bool destination = false;
        for (const auto& train : track->Trains)
            for (const auto& item : train->Waggons) {
                if (!item->IsWaggon || item->Length != 1)
                    continue;
                item->Symbols = QStringLiteral("Cfeh");
                item->No = QStringLiteral("301");
                if (!destination)
                    item->SetDiffDest(QStringLiteral("Wyberg"));
                destination = true;
            }
        auto& first = track->Trains.front()->Waggons;
        first.at(1)->Symbols = QStringLiteral("ABCDEf");
        first.at(2)->No.clear();
        first.at(2)->Symbols = QStringLiteral("hkef");
        first.at(3)->Symbols = QStringLiteral("U Qk");
    }

    // Where the formation starts on the paper: the text columns end before.
    static double FormationLeft(const PrintedRow& row) {
        const double scale = row.band.height() / PosterGeometry::kRowHeight;
        return row.band.left() + PosterGeometry().Values().StartLeft * scale;
    }

    // The words printed in a row's text columns.
    static std::vector<Word> TextColumnWords(const PrintedPoster& poster, const PrintedRow& row) {
        std::vector<Word> found;
        for (const Word& word : poster.pages.at(size_t(row.page - 1)).words)
            if (row.band.contains(word.box.center()) && word.box.left() < FormationLeft(row))
                found.push_back(word);
        return found;
    }

    // Every pair of words of the text columns on a page that print over
    // each other.
    static QStringList WordsOverEachOther(const PrintedPoster& poster, const std::vector<PrintedRow>& rows) {
        QStringList clashes;
        for (size_t p = 1; p <= poster.pages.size(); ++p) {
            std::vector<Word> words;
            for (const PrintedRow& row : rows)
                if (row.page == int(p))
                    for (const Word& word : TextColumnWords(poster, row))
                        words.push_back(word);
            for (size_t i = 0; i < words.size(); ++i)
                for (size_t k = i + 1; k < words.size(); ++k)
                    if (Overlap(words[i].box, words[k].box))
                        clashes << QStringLiteral("page %1: \"%2\" at %3 and \"%4\" at %5")
                                       .arg(p)
                                       .arg(words[i].text, Describe(words[i].box), words[k].text,
                                            Describe(words[k].box));
        }
        return clashes;
    }
};

class PlannerDataPosterCases : public PlannerDataPoster, public ::testing::WithParamInterface<Case> {};

} // namespace

// Time, train numbers, name and remarks, destination and via lines: on every
// showcase type and language, no word of one prints over a word of another,
// whatever the planner typed.
TEST_P(PlannerDataPosterCases, NoTwoWordsOfTheTextColumnsPrintOverEachOther) {
    TypeAsPlanners();
    const Case& c = GetParam();
    AddShowcase(QStringLiteral("Mitte"), QString::fromUtf8(c.type), QString::fromUtf8(c.language));
    const Printed printed = Print(QStringLiteral("Mitte"), QString::fromStdString(CaseName({c, 0})) + ".pdf");
    ASSERT_TRUE(printed.ok && printed.poster.error.isEmpty()) << printed.boxes.join(u'\n').toStdString();
    const std::vector<PrintedRow> rows = ReadRows(printed.poster, S().SIZE_Wagon_Long_HEIGHT);
    ASSERT_EQ(rows.size(), track->Trains.size());
    const QStringList clashes = WordsOverEachOther(printed.poster, rows);
    EXPECT_TRUE(clashes.isEmpty()) << clashes.join(u'\n').toStdString();
    // What was typed is there: the whole remark lines of the name's train,
    // the four train numbers, the split train's destinations.
    QStringList words;
    for (const PrintedRow& row : rows)
        for (const Word& word : TextColumnWords(printed.poster, row))
            words << word.text;
    for (const char* typed :
         {"Reservierung", "31522", "1009", "Ardenau", "Olmhof", "23:59", "12345", "Fahrrad"})
        EXPECT_TRUE(words.contains(QString::fromUtf8(typed))) << typed;
    // Every train's category stands apart from its number.
    for (size_t i = 0; i < rows.size(); ++i) {
        const auto row = TextColumnWords(printed.poster, rows[i]);
        EXPECT_TRUE(std::any_of(row.begin(), row.end(),
                                [&](const Word& w) { return w.text == track->Trains[i]->Type.trimmed(); }))
            << "row " << i << " " << track->Trains[i]->Type.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(ShowcaseTypesAndLanguages, PlannerDataPosterCases, ::testing::ValuesIn(kCases),
                         CaseName);

// The train name has one line above the remarks and is cut where the remark
// column ends, at the first character that goes beyond it; the column is as
// wide as the widest remark line of the track, between 56 and 105 mm.
TEST_F(PlannerDataPoster, TheNameHasOneLineAboveTheRemarksCutWhereTheRemarkColumnEnds) {
    const struct {
        const char* what;
        const char* name;
        const char* remarks;
        const char* widestRemark; // of another train of the track, when given
        bool cut;
    } cases[] = {
        {"a long name", "Ein sehr langer Zugname der nicht passt", "Mo - Fr\nnicht 24.12.", nullptr, true},
        {"a name over four remark lines", "Lumetra-Sprinter Express",
         "Mo - Fr\nnicht 24.12.\nnicht 31.12.\nnur mit Reservierung", nullptr, false},
        {"a long name beside a long remark", "Ein sehr langer Zugname der nicht passt", "Mo - Fr",
         "Fahrradmitnahme nur mit Reservierung im Abschnitt D", false},
    };
    AddShowcase(QStringLiteral("Mitte"), QStringLiteral("Standard 1050x960"), QStringLiteral("DE"));
    const QString widest = track->Trains[2]->Anno;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TVLTrain& train = *track->Trains[0];
        train.Name = QString::fromUtf8(c.name);
        train.Anno = QString::fromUtf8(c.remarks);
        track->Trains[2]->Anno = c.widestRemark ? QString::fromUtf8(c.widestRemark) : widest;
        const Printed printed = Print(QStringLiteral("Mitte"));
        ASSERT_TRUE(printed.ok && printed.poster.error.isEmpty());
        const std::vector<PrintedRow> rows = ReadRows(printed.poster, S().SIZE_Wagon_Long_HEIGHT);
        ASSERT_EQ(rows.size(), track->Trains.size());
        const PrintedRow& row = rows.front();
        const Page& page = printed.poster.pages.front();
        const double scale = row.band.height() / PosterGeometry::kRowHeight;
        ASSERT_EQ(page.WordsOf(QStringLiteral("Hinweis")).size(), 1u);
        ASSERT_EQ(page.WordsOf(QStringLiteral("Richtung")).size(), 1u);
        const double columnLeft = page.WordsOf(QStringLiteral("Hinweis")).front().box.left();
        // The remark column ends 30 report pixels before the direction column.
        const double columnRight =
            page.WordsOf(QStringLiteral("Richtung")).front().box.left() - 30 / 9.45 * scale;

        std::vector<Word> column;
        for (const Word& word : TextColumnWords(printed.poster, row))
            if (word.box.left() >= columnLeft - 0.5 && word.box.left() < columnRight)
                column.push_back(word);
        std::sort(column.begin(), column.end(), [](const Word& a, const Word& b) {
            return a.box.top() < b.box.top() - 0.1 ||
                   (a.box.top() < b.box.top() + 0.1 && a.box.left() < b.box.left());
        });
        ASSERT_FALSE(column.empty());
        // The first line is the name's, and only the name's.
        const double nameTop = column.front().box.top();
        QStringList shown;
        double nameRight = 0, nameBottom = 0;
        for (const Word& word : column)
            if (std::abs(word.box.top() - nameTop) < 0.1) {
                shown << word.text;
                nameRight = std::max(nameRight, word.box.right());
                nameBottom = std::max(nameBottom, word.box.bottom());
            }
        const QString name = QString::fromUtf8(c.name);
        const QString printedName = shown.join(u' ');
        EXPECT_TRUE(name.startsWith(printedName)) << printedName.toStdString();
        if (c.cut) {
            EXPECT_LT(printedName.size(), name.size());
            // Cut at a character, not at a word: less than a character's
            // room is left.
            EXPECT_LT(columnRight - nameRight, 4.5 * scale) << printedName.toStdString();
        } else {
            EXPECT_EQ(printedName, name);
        }
        EXPECT_LE(nameRight, columnRight + 0.1);
        // Below it every remark line, whole.
        QStringList remarks;
        for (const Word& word : column)
            if (word.box.top() > nameTop + 0.1) {
                EXPECT_GE(word.box.top(), nameBottom - 0.05) << word.text.toStdString();
                remarks << word.text;
            }
        EXPECT_EQ(remarks.join(u' '), QString::fromUtf8(c.remarks).replace(u'\n', u' '));
        EXPECT_TRUE(WordsOverEachOther(printed.poster, rows).isEmpty());
    }
}

// On a poster with car pictures every pictogram is a tile of the design's
// size (3.5 units of 1.2 mm at the print's scale, at least 2 mm on each
// side), standing on its car inside its train row, clear of the car number,
// the class digit, the extra destination and every other tile; the ones
// that do not fit beside the car number go on a line above it or below the
// class box. The no-smoking pictogram carries its red stroke, "C" its grey
// box and red wave, as in the report and the legend.
TEST_F(PlannerDataPoster, EveryPictogramOfAPicturePosterIsATileOfTheDesignSizeOnItsCar) {
    EquipCars();
    GivePictures();
    const Case cases[] = {{"Standard 1050x960", "DE"}, {"Dreifachvitrine 1050x1690", "DE/EN/FR"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        Station().FreeVitrineList();
        AddShowcase(QStringLiteral("Mitte"), QString::fromUtf8(c.type), QString::fromUtf8(c.language));
        const Printed printed =
            Print(QStringLiteral("Mitte"), QString::fromStdString(CaseName({c, 0})) + ".pdf");
        ASSERT_TRUE(printed.ok && printed.poster.error.isEmpty()) << printed.boxes.join(u'\n').toStdString();
        const std::vector<PrintedRow> rows = ReadRows(printed.poster, S().SIZE_Wagon_Long_HEIGHT);
        ASSERT_EQ(rows.size(), track->Trains.size());
        int tiles = 0, noSmoking = 0, comfort = 0, shortCars = 0;
        for (size_t i = 0; i < rows.size(); ++i) {
            const PrintedRow& row = rows[i];
            const TVLTrain& train = *track->Trains[i];
            const Page& page = printed.poster.pages.at(size_t(row.page - 1));
            const double scale = row.band.height() / PosterGeometry::kRowHeight;
            std::vector<QRectF> pictures;
            for (const auto& picture : page.pictures)
                if (row.band.contains(picture.box.center()))
                    pictures.push_back(picture.box);
            std::vector<const Mark*> glyphs, numbers, obstacles;
            for (const Mark& m : page.marks) {
                if (!m.IsText() || !row.band.contains(m.box.center()))
                    continue;
                const bool digits =
                    std::all_of(m.text.begin(), m.text.end(), [](QChar d) { return d.isDigit(); });
                if (m.source == Source::Fragment && m.text.size() == 1 && !digits &&
                    !QStringLiteral("~_").contains(m.text))
                    glyphs.push_back(&m);
                else if (m.source == Source::Fragment && digits && !IsWhite(m.colour))
                    numbers.push_back(&m);
                else if (!QStringLiteral("~_").contains(m.text))
                    obstacles.push_back(&m); // class digits, extra destinations
            }
            int letters = 0;
            for (const auto& item : train.Waggons)
                if (item->IsWaggon && !item->ImageFile().isEmpty()) {
                    letters += int(QString(item->Symbols).remove(u' ').size());
                    shortCars += item->Length == 1;
                }
            EXPECT_EQ(int(glyphs.size()), letters) << "row " << i;
            std::vector<QRectF> rowTiles;
            for (const Mark* glyph : glyphs) {
                SCOPED_TRACE("row " + std::to_string(i) + " \"" + glyph->text.toStdString() + "\" at " +
                             Describe(glyph->box).toStdString());
                const Mark* tile = WhiteBoxUnder(page, *glyph, Source::Fragment);
                ASSERT_NE(tile, nullptr);
                ++tiles;
                EXPECT_NEAR(tile->box.width(), 3.5 * 1.2 * scale, 0.01);
                EXPECT_NEAR(tile->box.height(), 3.5 * 1.2 * scale, 0.01);
                EXPECT_GE(std::min(tile->box.width(), tile->box.height()), 2.0);
                EXPECT_TRUE(printedposter::Inside(glyph->box, tile->box, 0.05))
                    << "in " << Describe(tile->box).toStdString();
                EXPECT_TRUE(printedposter::Inside(tile->box, row.band, 0.05));
                EXPECT_TRUE(std::any_of(pictures.begin(), pictures.end(), [&](const QRectF& car) {
                    return tile->box.left() >= car.left() - 0.5 && tile->box.right() <= car.right() + 0.5;
                })) << "on its car";
                for (const QRectF& other : rowTiles)
                    EXPECT_FALSE(Overlap(tile->box, other))
                        << "over the tile at " << Describe(other).toStdString();
                rowTiles.push_back(tile->box);
                for (const Mark* number : numbers) {
                    const Mark* frame = WhiteBoxUnder(page, *number, Source::Fragment);
                    ASSERT_NE(frame, nullptr);
                    EXPECT_FALSE(Overlap(tile->box, frame->box))
                        << "over the number " << number->text.toStdString();
                }
                for (const Mark* other : obstacles)
                    EXPECT_FALSE(Overlap(tile->box, other->box))
                        << "over \"" << other->text.toStdString() << "\" at "
                        << Describe(other->box).toStdString();
                // Nothing covers the pictogram but its own mark.
                const QString own = glyph->text == QLatin1String("f")   ? QStringLiteral("_")
                                    : glyph->text == QLatin1String("C") ? QStringLiteral("~")
                                                                        : QString();
                bool marked = false, greyBox = false;
                for (const Mark* over : page.Covering(*glyph)) {
                    const bool mark = over->IsText() && !own.isEmpty() && over->text == own &&
                                      IsColour(over->colour, S().CMYK_TRAFFICRED) &&
                                      (over->box.center() - glyph->box.center()).manhattanLength() < 1;
                    const bool grey = glyph->text == QLatin1String("C") && !over->IsText() &&
                                      over->box.contains(glyph->box) &&
                                      over->box.width() < tile->box.width() + 0.5;
                    marked = marked || mark;
                    greyBox = greyBox || (grey && over->kind == Mark::Kind::Fill &&
                                          IsColour(over->colour, S().CMYK_GREY));
                    const bool marker =
                        over->kind == Mark::Kind::Stroke && over->box.height() > 2 * row.band.height();
                    EXPECT_TRUE(mark || grey || marker) << "covered by \"" << over->text.toStdString()
                                                        << "\" at " << Describe(over->box).toStdString();
                }
                EXPECT_EQ(marked, !own.isEmpty()) << "its red mark";
                EXPECT_EQ(greyBox, glyph->text == QLatin1String("C")) << "its grey box";
                noSmoking += glyph->text == QLatin1String("f");
                comfort += glyph->text == QLatin1String("C");
            }
            // The car numbers stand inside their frames with room all round.
            for (const Mark* number : numbers) {
                const Mark* frame = WhiteBoxUnder(page, *number, Source::Fragment);
                ASSERT_NE(frame, nullptr);
                EXPECT_GE(RoomInside(number->box, InsideOfFrame(page, *frame)), 0.3 * scale)
                    << number->text.toStdString() << " at " << Describe(number->box).toStdString() << " in "
                    << Describe(frame->box).toStdString();
            }
        }
        EXPECT_GT(tiles, 200);
        EXPECT_GT(noSmoking, 20);
        EXPECT_GT(comfort, 10);
        EXPECT_GE(shortCars, 10);
    }
}

// Every car number of the report's car symbols stands inside its frame with
// room on every side, three digits included: the framed box of a short car,
// the white box and frame glyph of a long one.
TEST_F(PlannerDataPoster, CarNumbersStandInsideTheirFrameWithRoomOnEverySide) {
    // Short cars numbered with one, two and three digits, every other long
    // car with two digits gets a third.
    EquipCars();
    const QString numbers[] = {QStringLiteral("7"), QStringLiteral("21"), QStringLiteral("301")};
    int shortCars = 0, longCars = 0;
    for (const auto& train : track->Trains)
        for (const auto& item : train->Waggons) {
            if (item->IsWaggon && item->Length == 1)
                item->No = numbers[shortCars++ % 3];
            else if (item->IsWaggon && item->No.size() == 2 && longCars++ % 2)
                item->No += u'7';
        }
    AddShowcase(QStringLiteral("Mitte"), QStringLiteral("Standard 1050x1350"), QStringLiteral("DE/EN"));
    const Printed printed = Print(QStringLiteral("Mitte"));
    ASSERT_TRUE(printed.ok && printed.poster.error.isEmpty());
    const std::vector<PrintedRow> rows = ReadRows(printed.poster, S().SIZE_Wagon_Long_HEIGHT);
    ASSERT_EQ(rows.size(), track->Trains.size());
    std::map<std::pair<bool, qsizetype>, int> seen; // (short car, digits) -> numbers
    for (const PrintedRow& row : rows) {
        const Page& page = printed.poster.pages.at(size_t(row.page - 1));
        const double scale = row.band.height() / PosterGeometry::kRowHeight;
        for (const Mark& number : page.marks) {
            const auto car = std::find_if(row.cars.begin(), row.cars.end(),
                                          [&](const QRectF& c) { return c.contains(number.box.center()); });
            if (!number.IsText() || number.source != Source::Report || number.text.isEmpty() ||
                IsWhite(number.colour) ||
                !std::all_of(number.text.begin(), number.text.end(), [](QChar d) { return d.isDigit(); }) ||
                car == row.cars.end())
                continue;
            SCOPED_TRACE(number.text.toStdString() + " at " + Describe(number.box).toStdString());
            const Mark* box = WhiteBoxUnder(page, number, Source::Report);
            ASSERT_NE(box, nullptr);
            QRectF inside = InsideOfFrame(page, *box);
            // A long car's number stands in the frame glyph "i", whose ring
            // is 3 % of its size thick (its outline is 0.73 of the size wide).
            for (const Mark& frame : page.marks)
                if (frame.IsText() && frame.source == Source::Report && frame.text == QLatin1String("i") &&
                    frame.box.contains(number.box.center())) {
                    const double ring = 0.03 * frame.box.width() / 0.73;
                    inside = inside.intersected(frame.box.adjusted(ring, ring, -ring, -ring));
                }
            EXPECT_GE(RoomInside(number.box, inside), 0.3 * scale) << "in " << Describe(inside).toStdString();
            EXPECT_GE(number.box.height(), 2.5) << "digits at least 2.5 mm high";
            ++seen[{car->width() < 15, number.text.size()}];
        }
    }
    for (const bool shortCar : {true, false})
        for (const qsizetype digits : {1, 2, 3})
            EXPECT_GT((seen[{shortCar, digits}]), 0)
                << (shortCar ? "short" : "long") << " car, " << digits << " digits";
}

// The collective poster over the tracks 1, 2 and 3 of the sample station, as
// the raw data's record keys and "Züge direkt auf Gleis verschieben" make
// them: its legend explains every train category that stands on it, of
// every track, and no other; a track's own poster explains its own.
TEST_F(PlannerDataPoster, TheLegendOfTheCollectivePosterExplainsTheCategoriesOfEveryTrack) {
    // Imported anew: the first column shows the record keys until a row is
    // drawn again.
    pages.Clear();
    track = nullptr;
    ASSERT_TRUE(Controller().OpenRawData(
        QStringLiteral(KORVANEX_SOURCE_DIR "/resources/sample/Rohdaten/Lumetra_Rohdaten.csv")));
    ASSERT_TRUE(Renderer().BuildPages(&pages, 1));
    pages.SetActivePageIndex(0);
    kvx::StringGrid* grid = pages.Grid(0);
    for (int row = grid->RowCount() - 1; row >= 2; --row)
        ASSERT_TRUE(Controller().TransferTrains(&pages, row, row, false, false, grid->Cell(0, row), false));
    ASSERT_TRUE(Controller().RebuildModifiedTracks(&pages));
    std::map<QString, QSet<QString>> categories; // of each track
    for (const char* name : {"Gleis 1", "Gleis 2", "Gleis 3"}) {
        const TVLTrack* platform = Controller().FindTrack(QString::fromLatin1(name));
        ASSERT_NE(platform, nullptr) << name;
        for (const auto& train : platform->Trains)
            categories[QString::fromLatin1(name)].insert(train->Type);
    }
    EXPECT_EQ(categories[QStringLiteral("Gleis 1")], (QSet<QString>{"ICE", "TGV", "EN"}));

    QSet<QString> configured;
    for (const auto& type : S().TrainTypes)
        configured.insert(type->Name);
    // The categories in the "Zug" column of the rows and those the legend
    // lists (its symbols are the categories' names).
    const auto read = [&](const Printed& printed, QSet<QString>& inRows, QSet<QString>& inLegend) {
        for (const Page& page : printed.poster.pages) {
            const auto heads = page.WordsOf(QStringLiteral("Zeichenerklärung"));
            ASSERT_EQ(heads.size(), 1u);
            const double legendTop = heads.front().box.top();
            for (const Word& word : page.words)
                if (configured.contains(word.text))
                    (word.box.top() > legendTop ? inLegend : inRows).insert(word.text);
        }
    };
    AddCollective(QStringLiteral("1,2,3,"));
    const Printed collective =
        Print(VLClassVitrineData::CollectiveVitrineName, QStringLiteral("collective.pdf"));
    ASSERT_TRUE(collective.ok && collective.poster.error.isEmpty())
        << collective.boxes.join(u'\n').toStdString();
    QSet<QString> inRows, inLegend;
    read(collective, inRows, inLegend);
    EXPECT_EQ(inRows, categories[QStringLiteral("Gleis 1")] + categories[QStringLiteral("Gleis 2")] +
                          categories[QStringLiteral("Gleis 3")]);
    EXPECT_EQ(inLegend, inRows);

    // The poster of track 2 alone explains track 2.
    AddVitrine(QStringLiteral("Nord"), QStringLiteral("2"));
    const Printed single = Print(QStringLiteral("Nord"), QStringLiteral("track2.pdf"), QStringLiteral("2"));
    ASSERT_TRUE(single.ok && single.poster.error.isEmpty()) << single.boxes.join(u'\n').toStdString();
    QSet<QString> trackRows, trackLegend;
    read(single, trackRows, trackLegend);
    EXPECT_EQ(trackRows, categories[QStringLiteral("Gleis 2")]);
    EXPECT_EQ(trackLegend, trackRows);
}
