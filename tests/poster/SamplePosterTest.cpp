#include <gtest/gtest.h>

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <map>

#include "poster/SamplePosterTestSupport.h"

using printedposter::Mark;
using printedposter::Page;
using printedposter::PrintedPoster;
using printedposter::Source;
using sampleposter::Case;
using sampleposter::CaseName;
using sampleposter::kCases;
using sampleposter::Near;
using sampleposter::PrintedRow;
using sampleposter::ReadRows;

// The imported sample station's poster as the planner prints it, read back
// from the printed output: for every showcase type of the library and every
// language variant, the pages, the train rows, the car symbols of the report
// and, on a second print with library pictures on the cars, every picture,
// class box, pictogram and the position marker on its car.

namespace {

QString ShownTime(const QString& time) {
    if (time == QLatin1String(".") || time == QLatin1String("99.99"))
        return {};
    QString shown = time;
    const qsizetype dot = shown.indexOf(u'.');
    if (dot >= 0)
        shown[dot] = u':';
    return shown;
}

bool Is(const QColor& colour, Qt::GlobalColor wanted) {
    const QColor w(wanted);
    return std::abs(colour.red() - w.red()) < 3 && std::abs(colour.green() - w.green()) < 3 &&
           std::abs(colour.blue() - w.blue()) < 3;
}

bool IsDigits(const QString& text) {
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
}

// The position marker of a page: its line, and the circles at its ends.
struct PrintedMarker {
    const Mark* line = nullptr;
    std::vector<const Mark*> parts;
};

PrintedMarker ReadMarker(const Page& page, double rowHeight) {
    PrintedMarker marker;
    for (const Mark& m : page.marks)
        if (m.source == Source::Fragment && m.kind == Mark::Kind::Stroke && m.box.height() > 2 * rowHeight)
            marker.line = &m;
    if (!marker.line)
        return marker;
    const double x = marker.line->box.center().x();
    for (const Mark& m : page.marks)
        if (m.source == Source::Fragment && Near(m.box.center().x(), x, 0.05) &&
            (&m == marker.line || Near(m.box.width(), m.box.height(), 0.1)))
            marker.parts.push_back(&m);
    return marker;
}

bool IsMarkerPart(const PrintedMarker& marker, const Mark* m) {
    return std::find(marker.parts.begin(), marker.parts.end(), m) != marker.parts.end();
}

// What covers a mark, the position marker left aside: it crosses every row.
std::vector<const Mark*> CoveredBy(const Page& page, const Mark& mark, const PrintedMarker& marker) {
    std::vector<const Mark*> over;
    for (const Mark* m : page.Covering(mark))
        if (!IsMarkerPart(marker, m))
            over.push_back(m);
    return over;
}

QString Describe(const Mark& m) {
    return QStringLiteral("%1 \"%2\" at %3,%4 %5x%6")
        .arg(int(m.kind))
        .arg(m.text)
        .arg(m.box.left(), 0, 'f', 2)
        .arg(m.box.top(), 0, 'f', 2)
        .arg(m.box.width(), 0, 'f', 2)
        .arg(m.box.height(), 0, 'f', 2);
}

class SamplePoster : public sampleposter::SamplePosterTest, public ::testing::WithParamInterface<Case> {};
class SamplePosterTestScreens : public sampleposter::SamplePosterTest {};

} // namespace

TEST(SamplePosterCases, TheTableHoldsEveryShowcaseTypeOfTheLibrary) {
    QStringList types;
    for (const Case& c : kCases)
        if (!types.contains(QString::fromUtf8(c.type)))
            types << QString::fromUtf8(c.type);
    const kvx::IniFile ini(QStringLiteral(KORVANEX_SOURCE_DIR "/resources/library/Vitrines/Vitrines.INI"));
    QStringList offered;
    for (const QString& key : ini.ReadSection(QStringLiteral("ACTIVE_VITRINES")))
        offered << ini.ReadString(QStringLiteral("ACTIVE_VITRINES"), key);
    EXPECT_EQ(types, offered);
}

TEST_P(SamplePoster, EveryPageWholeEveryPictureAndMarkOnItsCar) {
    const Case& c = GetParam();
    const QString type = QString::fromUtf8(c.type), language = QString::fromUtf8(c.language);
    VLClassVitrineData* showcase = AddShowcase(QStringLiteral("Mitte"), type, language);
    const int perPage = showcase->getMaxTrainCount();
    ASSERT_GT(perPage, 0);
    const int trains = int(track->Trains.size());
    const QString done = QStringLiteral("Information/Ok: Der Druck wurde abgeschlossen.\n\nDie PDF-Dateien "
                                        "wurden im  Ausgabeverzeichnis gespeichert.");

    // --- The poster as imported: car symbols drawn by the report -----------
    const QString keep = QString::fromStdString(CaseName({c, 0}));
    const Printed plain = Print(QStringLiteral("Mitte"), keep + QStringLiteral("-symbols.pdf"));
    ASSERT_TRUE(plain.ok) << plain.boxes.join(u'\n').toStdString();
    ASSERT_TRUE(plain.poster.error.isEmpty()) << plain.poster.error.toStdString();
    EXPECT_EQ(plain.boxes, QStringList({done}));
    const PrintedPoster& a = plain.poster;

    // Page flow: as many pages as the showcase's train count asks for, each
    // with the header and at least one train, every train exactly once and
    // in order.
    const int pages = (trains + perPage - 1) / perPage;
    EXPECT_EQ(int(a.pages.size()), pages) << trains << " trains at " << perPage << " a page";
    const std::vector<PrintedRow> rows = ReadRows(a, S().SIZE_Wagon_Long_HEIGHT);
    ASSERT_EQ(int(rows.size()), trains);
    for (int i = 0; i < trains; ++i) {
        EXPECT_EQ(rows[size_t(i)].time, ShownTime(track->Trains[size_t(i)]->Time)) << "row " << i;
        EXPECT_EQ(rows[size_t(i)].page, i / perPage + 1) << "row " << i;
    }
    const double scale = rows.front().band.height() / 26.5;
    for (size_t p = 0; p < a.pages.size(); ++p) {
        const Page& page = a.pages[p];
        SCOPED_TRACE("page " + std::to_string(p + 1));
        EXPECT_EQ(page.WordsOf(QStringLiteral("Wagenreihungsplan")).size(), 1u);
        // The footer strip and the legend below the last row, the legend
        // inside the page and inside the printable width.
        const auto legendHeads = page.WordsOf(QStringLiteral("Zeichenerklärung"));
        ASSERT_EQ(legendHeads.size(), 1u);
        const double legendTop = legendHeads.front().box.top() - 11.6 * scale - 0.5;
        double lastRowBottom = 0;
        for (const PrintedRow& row : rows)
            if (row.page == int(p) + 1)
                lastRowBottom = std::max(lastRowBottom, row.band.bottom());
        EXPECT_LE(lastRowBottom + 26.5 * scale, legendTop + 0.5) << "the footer strip fits above the legend";
        const double printableRight = (20 + 1025.1) * scale;
        int outside = 0;
        QString first;
        for (const Mark& m : page.marks)
            if (m.source == Source::Report && m.box.top() >= legendTop &&
                (m.box.right() > printableRight + 0.5 ||
                 m.box.bottom() > page.size.height() - 10 * scale + 0.5)) {
                if (!outside++)
                    first = Describe(m);
            }
        EXPECT_EQ(outside, 0) << "legend beyond the printable area, such as " << first.toStdString();
    }

    // Car numbers of the report: whole, readable, not covered.
    int numbers = 0;
    for (const PrintedRow& row : rows) {
        const Page& page = a.pages[size_t(row.page - 1)];
        const PrintedMarker marker = ReadMarker(page, row.band.height());
        for (const Mark& m : page.marks) {
            if (m.kind != Mark::Kind::Text || m.source != Source::Report || !IsDigits(m.text) ||
                !Is(m.colour, Qt::black) || !row.band.contains(m.box.center()))
                continue;
            const bool onCar = std::any_of(row.cars.begin(), row.cars.end(),
                                           [&](const QRectF& car) { return car.contains(m.box.center()); });
            if (!onCar)
                continue;
            ++numbers;
            SCOPED_TRACE(Describe(m).toStdString());
            EXPECT_GE(m.box.height(), 2.5) << "digits at least 2.5 mm high";
            EXPECT_TRUE(printedposter::Inside(m.box, m.clip, 0.01)) << "the number is not cut";
            const auto over = CoveredBy(page, m, marker);
            EXPECT_TRUE(over.empty()) << "covered by " << Describe(*over.front()).toStdString();
        }
    }
    EXPECT_GT(numbers, 100);

    // --- The same poster with a library picture on every car and locomotive
    GivePictures();
    const Printed pictured = Print(QStringLiteral("Mitte"), keep + QStringLiteral("-pictures.pdf"));
    ASSERT_TRUE(pictured.ok) << pictured.boxes.join(u'\n').toStdString();
    EXPECT_EQ(pictured.boxes, QStringList({done}));
    const PrintedPoster& b = pictured.poster;
    ASSERT_EQ(b.pages.size(), a.pages.size());
    // The rows stand where they stood.
    const std::vector<PrintedRow> again = ReadRows(b, S().SIZE_Wagon_Long_HEIGHT);
    ASSERT_EQ(again.size(), rows.size());
    for (size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(again[i].band, rows[i].band);

    int pictures = 0, marks = 0, pictograms = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        const PrintedRow& row = rows[i];
        const TVLTrain& train = *track->Trains[i];
        const Page& page = b.pages[size_t(row.page - 1)];
        ASSERT_EQ(row.cars.size(), train.Waggons.size()) << "row " << i;
        std::vector<QRectF> pictured;
        for (size_t k = 0; k < row.cars.size(); ++k) {
            if (train.Waggons[k]->ImageFile().isEmpty())
                continue;
            ++pictures;
            const QRectF& car = row.cars[k];
            pictured.push_back(car);
            const auto on =
                std::count_if(page.pictures.begin(), page.pictures.end(), [&](const auto& picture) {
                    return Near(picture.box.left(), car.left(), 0.5) &&
                           Near(picture.box.right(), car.right(), 0.5) &&
                           printedposter::Inside(picture.box, row.band, 0.5);
                });
            EXPECT_EQ(on, 1) << "picture of item " << k << " of row " << i << " at " << car.left();
        }
        // Every class box, number and pictogram of the post-processor lies on
        // a pictured car of the row.
        const PrintedMarker marker = ReadMarker(page, row.band.height());
        for (const Mark& m : page.marks) {
            if (m.source != Source::Fragment || IsMarkerPart(marker, &m) ||
                !row.band.contains(m.box.center()))
                continue;
            const bool destination = m.IsText() && !IsDigits(m.text) && m.text.size() != 1;
            if (destination || (m.IsText() && m.text.isEmpty()))
                continue;
            ++marks;
            const bool onItsCar = std::any_of(pictured.begin(), pictured.end(), [&](const QRectF& car) {
                return m.box.left() >= car.left() - 0.5 && m.box.right() <= car.right() + 0.5;
            });
            EXPECT_TRUE(onItsCar) << Describe(m).toStdString() << " in row " << i;
            EXPECT_TRUE(printedposter::Inside(m.box, row.band, 0.5)) << Describe(m).toStdString();
            if (m.IsText() && !IsDigits(m.text)) {
                ++pictograms;
                // Nothing covers it but its own mark: the grey box and the
                // wave of "C", the stroke of "f".
                std::vector<const Mark*> over;
                for (const Mark* other : CoveredBy(page, m, marker))
                    if (!((m.text == QLatin1String("C") || m.text == QLatin1String("f")) &&
                          (!other->IsText() || other->text == QLatin1String("~") ||
                           other->text == QLatin1String("_")) &&
                          other->box.intersects(m.box.adjusted(-1, -1, 1, 1))))
                        over.push_back(other);
                EXPECT_TRUE(over.empty()) << "pictogram " << Describe(m).toStdString() << " covered by "
                                          << Describe(*over.front()).toStdString();
            }
            if (m.IsText() && IsDigits(m.text) && Is(m.colour, Qt::black)) {
                EXPECT_GE(m.box.height(), 2.5) << Describe(m).toStdString();
                const auto over = CoveredBy(page, m, marker);
                EXPECT_TRUE(over.empty()) << "number " << Describe(m).toStdString() << " covered by "
                                          << Describe(*over.front()).toStdString();
            }
        }
    }
    int placed = 0;
    for (const Page& page : b.pages)
        placed += int(page.pictures.size());
    EXPECT_EQ(placed, pictures) << "no picture elsewhere";
    EXPECT_GT(pictures, 100);
    EXPECT_GT(marks, 300);
    EXPECT_GT(pictograms, 100);

    // The position marker: in the middle of section B (from its letter box
    // in the header to the next one), across the page's train rows.
    for (size_t p = 0; p < b.pages.size(); ++p) {
        const Page& page = b.pages[p];
        SCOPED_TRACE("marker on page " + std::to_string(p + 1));
        std::vector<const PrintedRow*> onPage;
        for (const PrintedRow& row : rows)
            if (row.page == int(p) + 1)
                onPage.push_back(&row);
        const PrintedMarker marker = ReadMarker(page, rows.front().band.height());
        ASSERT_NE(marker.line, nullptr);
        const double headerBottom = onPage.front()->band.top();
        std::map<QString, QRectF> letters;
        for (const Mark& m : page.marks)
            if (m.IsText() && m.source == Source::Report && m.text.size() == 1 && m.text[0].isUpper() &&
                m.box.bottom() < headerBottom && Is(m.colour, Qt::white))
                for (const Mark& box : page.marks)
                    if (box.kind == Mark::Kind::Fill && box.source == Source::Report &&
                        Near(box.box.width(), 13 * scale, 0.05) && box.box.contains(m.box.center()))
                        letters[m.text] = box.box;
        ASSERT_TRUE(letters.count(QStringLiteral("B")) && letters.count(QStringLiteral("C")));
        const double middle = (letters[QStringLiteral("B")].left() + letters[QStringLiteral("C")].left()) / 2;
        EXPECT_NEAR(marker.line->box.center().x(), middle, 0.5);
        EXPECT_LE(marker.line->box.top(), onPage.front()->band.top());
        EXPECT_GE(marker.line->box.bottom(), onPage.back()->band.bottom());
    }
}

INSTANTIATE_TEST_SUITE_P(ShowcaseTypesAndLanguages, SamplePoster, ::testing::ValuesIn(kCases), CaseName);

// The poster comes out the same whatever the screen's resolution: no mark
// of the printed output moves by more than 0.1 mm between a screen of 96 and
// one of 120 dots per inch.
TEST_F(SamplePosterTestScreens, TheSamePosterAt96And120DotsPerInch) {
    GivePictures();
    for (const Case& c :
         {Case{"Standard 1050x960", "DE/EN/FR"}, Case{"Vierfachvitrine 1050x2000", "DE/EN"}}) {
        SCOPED_TRACE(c.type);
        StartOnScreen(96);
        AddShowcase(QString::fromUtf8(c.type), QString::fromUtf8(c.type), QString::fromUtf8(c.language));
        const Printed at96 = Print(QString::fromUtf8(c.type));
        StartOnScreen(120);
        ASSERT_EQ(VLConfigurationData::ScaleToScreen(96), 120);
        const Printed at120 = Print(QString::fromUtf8(c.type));
        ASSERT_TRUE(at96.ok && at120.ok);
        ASSERT_TRUE(at96.poster.error.isEmpty() && at120.poster.error.isEmpty());
        double worst = 0;
        EXPECT_EQ(printedposter::MovedMarks(at96.poster, at120.poster, 0.1, &worst), 0)
            << "worst " << worst << " mm";
        int marks = 0;
        for (const Page& page : at96.poster.pages)
            marks += int(page.marks.size());
        EXPECT_GT(marks, 2000);
        ASSERT_EQ(at96.poster.pages.size(), at120.poster.pages.size());
        for (size_t p = 0; p < at96.poster.pages.size(); ++p) {
            const auto& a = at96.poster.pages[p].pictures;
            const auto& b = at120.poster.pages[p].pictures;
            ASSERT_EQ(a.size(), b.size());
            for (size_t i = 0; i < a.size(); ++i)
                EXPECT_LE((a[i].box.topLeft() - b[i].box.topLeft()).manhattanLength(), 0.1);
        }
    }
}

// The formation stands on the grid the planner edits: every item of normal
// width starts at its grid column, the column that the section letters of
// the header count, so a car that the grid shows in section C is drawn in
// section C (a long car takes two columns).
TEST_F(SamplePosterTestScreens, EveryItemStandsAtItsGridColumnUnderTheSectionLetters) {
    AddShowcase(QStringLiteral("Mitte"), QStringLiteral("Standard 1050x1350"), QStringLiteral("DE"));
    const Printed printed = Print(QStringLiteral("Mitte"));
    ASSERT_TRUE(printed.ok && printed.poster.error.isEmpty());
    const std::vector<PrintedRow> rows = ReadRows(printed.poster, S().SIZE_Wagon_Long_HEIGHT);
    ASSERT_EQ(rows.size(), track->Trains.size());
    // The letter boxes of the header: their lefts and the letters' columns.
    const QString reference = track->Reference;
    std::map<int, double> letterLeft; // grid column -> left of its box
    const Page& first = printed.poster.pages.front();
    const double headerBottom = rows.front().band.top();
    for (const Mark& m : first.marks)
        if (m.IsText() && m.source == Source::Report && m.text.size() == 1 && m.text[0].isUpper() &&
            m.box.bottom() < headerBottom && Is(m.colour, Qt::white)) {
            const qsizetype position = reference.indexOf(m.text);
            ASSERT_GE(position, 0) << m.text.toStdString();
            for (const Mark& box : first.marks)
                if (box.kind == Mark::Kind::Fill && box.source == Source::Report &&
                    box.box.contains(m.box.center()) && box.box.width() < 20)
                    letterLeft[int(position) + 7] = box.box.left();
        }
    ASSERT_GE(letterLeft.size(), 2u);
    const auto [firstColumn, firstLeft] = *letterLeft.begin();
    const auto [lastColumn, lastLeft] = *letterLeft.rbegin();
    const double step = (lastLeft - firstLeft) / (lastColumn - firstColumn);
    int items = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        const TVLTrain& train = *track->Trains[i];
        if (rows[i].page != 1)
            continue;
        for (size_t k = 0; k < train.Waggons.size(); ++k) {
            const TVLWaggon& item = *train.Waggons[k];
            // Narrower cars take less than their columns, by design.
            if (item.IsWaggon && item.DiffWidthIndex != 0)
                break;
            ++items;
            EXPECT_NEAR(rows[i].cars[k].left(), firstLeft + (item.GridCol - firstColumn) * step, 0.3)
                << "item " << k << " of row " << i << " in grid column " << item.GridCol;
        }
    }
    EXPECT_GT(items, 100);
}

// Every car number of the report stands whole in its white box, clear of
// the box's frame, three digits included (the night train's cars are
// numbered from 301), and nothing drawn after the box covers it but the
// number and its frame: no pictogram of the car, on either deck.
TEST_F(SamplePosterTestScreens, EveryCarNumberStandsWholeInItsBoxAndNothingCoversTheBox) {
    AddShowcase(QStringLiteral("Mitte"), QStringLiteral("Standard 1050x1350"), QStringLiteral("DE"));
    const Printed printed = Print(QStringLiteral("Mitte"));
    ASSERT_TRUE(printed.ok && printed.poster.error.isEmpty());
    const std::vector<PrintedRow> rows = ReadRows(printed.poster, S().SIZE_Wagon_Long_HEIGHT);
    ASSERT_EQ(rows.size(), track->Trains.size());
    int numbers = 0, threeDigits = 0;
    for (const PrintedRow& row : rows) {
        const Page& page = printed.poster.pages.at(size_t(row.page - 1));
        const double scale = row.band.height() / 26.5;
        const PrintedMarker marker = ReadMarker(page, row.band.height());
        for (const Mark& number : page.marks) {
            if (!number.IsText() || number.source != Source::Report || !IsDigits(number.text) ||
                !Is(number.colour, Qt::black) || !row.band.contains(number.box.center()) ||
                std::none_of(row.cars.begin(), row.cars.end(),
                             [&](const QRectF& car) { return car.contains(number.box.center()); }))
                continue;
            ++numbers;
            threeDigits += number.text.size() == 3;
            SCOPED_TRACE(Describe(number).toStdString());
            const Mark* box = nullptr;
            for (const Mark& m : page.marks)
                if (m.kind == Mark::Kind::Fill && m.order < number.order && Is(m.colour, Qt::white) &&
                    m.box.contains(number.box.center()) &&
                    (!box || m.box.width() * m.box.height() < box->box.width() * box->box.height()))
                    box = &m;
            ASSERT_NE(box, nullptr) << "a white box behind the number";
            // Clear of the frame around the box (a quarter of a millimetre).
            const double clear = 0.25 * scale;
            EXPECT_TRUE(printedposter::Inside(number.box, box->box.adjusted(clear, 0, -clear, 0), 0.01))
                << "in " << Describe(*box).toStdString();
            const auto ownOutline = [&](const Mark* m) {
                return m->kind == Mark::Kind::Stroke &&
                       (m->box.topLeft() - box->box.topLeft()).manhattanLength() < 0.5 &&
                       (m->box.bottomRight() - box->box.bottomRight()).manhattanLength() < 0.5;
            };
            for (const Mark* over : page.Covering(*box))
                EXPECT_TRUE(over == &number || IsMarkerPart(marker, over) || ownOutline(over) ||
                            (over->IsText() && over->text == QLatin1String("i")))
                    << "the box " << Describe(*box).toStdString() << " covered by "
                    << Describe(*over).toStdString();
        }
    }
    EXPECT_GT(numbers, 150);
    EXPECT_GE(threeDigits, 7); // the night train's cars; its class-9 car shows no number

    // The pictograms and the white class digits of the report's car symbols:
    // each on its car, and nothing drawn after it covers it but its own mark
    // (the grey box and the mark "~" of "C", the mark "_" of "f").
    int pictograms = 0;
    for (const PrintedRow& row : rows) {
        const Page& page = printed.poster.pages.at(size_t(row.page - 1));
        const PrintedMarker marker = ReadMarker(page, row.band.height());
        for (const Mark& glyph : page.marks) {
            if (!glyph.IsText() || glyph.source != Source::Report || glyph.text.size() != 1 ||
                QStringLiteral("i~_").contains(glyph.text) ||
                (glyph.text[0].isDigit() && !Is(glyph.colour, Qt::white)) ||
                !row.band.contains(glyph.box.center()))
                continue;
            const auto car = std::find_if(row.cars.begin(), row.cars.end(),
                                          [&](const QRectF& c) { return c.contains(glyph.box.center()); });
            if (car == row.cars.end())
                continue;
            ++pictograms;
            SCOPED_TRACE(Describe(glyph).toStdString());
            EXPECT_TRUE(printedposter::Inside(glyph.box, *car, 0.05)) << "on its car";
            for (const Mark* over : page.Covering(glyph)) {
                const bool ownMark = (glyph.text == QLatin1String("C") || glyph.text == QLatin1String("f")) &&
                                     (!over->IsText() || over->text == QLatin1String("~") ||
                                      over->text == QLatin1String("_")) &&
                                     over->box.intersects(glyph.box.adjusted(-1, -1, 1, 1));
                EXPECT_TRUE(ownMark || IsMarkerPart(marker, over))
                    << "covered by " << Describe(*over).toStdString();
            }
        }
    }
    EXPECT_GT(pictograms, 150);
}

// A car's extra destination stands once on its car, with a library picture
// on the car or without one (the night train of the sample carries one on
// each of its cars, the regional train with its split on each car).
TEST_F(SamplePosterTestScreens, AnExtraDestinationStandsOnceOnItsCar) {
    AddShowcase(QStringLiteral("Mitte"), QStringLiteral("Standard 1050x1350"), QStringLiteral("DE"));
    const Printed plain = Print(QStringLiteral("Mitte"));
    ASSERT_TRUE(plain.ok && plain.poster.error.isEmpty());
    const std::vector<PrintedRow> rows = ReadRows(plain.poster, S().SIZE_Wagon_Long_HEIGHT);
    ASSERT_EQ(rows.size(), track->Trains.size());
    GivePictures();
    const Printed pictured = Print(QStringLiteral("Mitte"));
    ASSERT_TRUE(pictured.ok && pictured.poster.error.isEmpty());
    int destinations = 0;
    for (const auto* poster : {&plain.poster, &pictured.poster}) {
        for (size_t i = 0; i < rows.size(); ++i) {
            const PrintedRow& row = rows[i];
            const TVLTrain& train = *track->Trains[i];
            const Page& page = poster->pages.at(size_t(row.page - 1));
            ASSERT_EQ(row.cars.size(), train.Waggons.size());
            for (size_t k = 0; k < row.cars.size(); ++k) {
                const QString destination = train.Waggons[k]->DiffDest().trimmed();
                if (destination.isEmpty())
                    continue;
                ++destinations;
                const QRectF& car = row.cars[k];
                const auto shown = std::count_if(page.marks.begin(), page.marks.end(), [&](const Mark& m) {
                    return m.IsText() && m.text == destination && row.band.contains(m.box.center()) &&
                           m.box.left() >= car.left() - 0.5 && m.box.left() < car.right();
                });
                EXPECT_EQ(shown, 1) << destination.toStdString() << " on item " << k << " of row " << i
                                    << (poster == &plain.poster ? " (symbols)" : " (pictures)");
            }
        }
    }
    EXPECT_GE(destinations, 2 * 10);
}

// A long run of train numbers needs more labels than the pool the settings
// give: the print grows the pool and the poster holds every train number;
// a run no pool can hold is told, and the job does not report success.
TEST_F(SamplePosterTestScreens, ALabelPoolThatRunsOutGrowsOrTheUserHearsThePosterIsIncomplete) {
    ASSERT_EQ(S().DYN_LABEL_COUNT, 40);
    TVLTrain& train = *track->Trains.front();
    train.Type = QStringLiteral("ICE");
    train.No = QStringLiteral("1a2b3c4d5e6f7g8h9i");
    train.Type2 = train.Type3 = train.Type4 = QStringLiteral("IC");
    train.No2 = train.No3 = train.No4 = QStringLiteral("9z8y7x6w5v4u3t2s1r");
    AddShowcase(QStringLiteral("Mitte"), QStringLiteral("Standard 1050x960"), QStringLiteral("DE"));
    const Printed whole = Print(QStringLiteral("Mitte"));
    ASSERT_TRUE(whole.ok);
    EXPECT_EQ(whole.boxes,
              QStringList({QStringLiteral("Information/Ok: Der Druck wurde abgeschlossen.\n\nDie "
                                          "PDF-Dateien wurden im  Ausgabeverzeichnis gespeichert.")}));
    // Four lines of 19 runs each, all printed in the train's row (the runs
    // reach into the remark column).
    const std::vector<PrintedRow> rows = ReadRows(whole.poster, S().SIZE_Wagon_Long_HEIGHT);
    ASSERT_EQ(rows.size(), track->Trains.size());
    const PrintedRow& first = rows.front();
    QStringList runs;
    for (const Mark& m : whole.poster.pages.at(0).marks)
        if (m.IsText() && m.source == Source::Report && first.band.contains(m.box.center()) &&
            m.box.left() > first.band.left() + 36 && m.box.right() < first.band.left() + 330 &&
            m.text.size() <= 3 && !m.text.contains(u':'))
            runs << m.text;
    EXPECT_EQ(runs.size(), 4 * 19) << runs.join(u'|').toStdString();
    EXPECT_EQ(runs.count(QStringLiteral("i")), 1);
    EXPECT_EQ(runs.count(QStringLiteral("r")), 3);
    EXPECT_EQ(kvx::IniFile(sandbox.ProgramFolder() + QStringLiteral("Lumetra.ini"))
                  .ReadInteger(QStringLiteral("REPORTSETTINGS"), QStringLiteral("DYN_LABEL_COUNT"), 0),
              80);

    QString endless;
    // More runs than six doublings of the pool hold.
    for (int i = 0; i < 4000; ++i)
        endless += QStringLiteral("A1");
    train.No = endless;
    QFile::remove(whole.pdf);
    const Printed cut = Print(QStringLiteral("Mitte"));
    EXPECT_FALSE(cut.ok) << "no poster PDF";
    // The cause, and no guess at a printer that is not set up.
    ASSERT_EQ(cut.boxes.size(), 2);
    EXPECT_TRUE(cut.boxes[0].startsWith(QStringLiteral("Error/Ok: Der Wagenreihungsplan ist unvollständig")));
    EXPECT_EQ(cut.boxes[1], QStringLiteral("Error/Ok: Der Druck wurde abgebrochen."));
}

// The poster speaks German whatever the machine's language: its dates and
// weekdays come from the program's own German texts and formats.
TEST_F(SamplePosterTestScreens, DatesAndWeekdaysAreGermanWhateverTheMachineSpeaks) {
    // A car that runs from Monday to Friday shows the running-day text.
    TVLWaggon& car = *track->Trains.front()->Waggons.at(1);
    car.SetLimitFrom(QStringLiteral("Mo"));
    car.SetAndOr(QStringLiteral("bis"));
    car.SetLimitTo(QStringLiteral("Fr"));
    car.SetUseLimitation(true);
    AddShowcase(QStringLiteral("Mitte"), QStringLiteral("Standard 1050x960"), QStringLiteral("DE"));
    const QLocale before;
    QStringList words[2];
    for (int english = 0; english < 2; ++english) {
        QLocale::setDefault(english ? QLocale(QLocale::English, QLocale::UnitedStates)
                                    : QLocale(QLocale::German, QLocale::Germany));
        const Printed printed = Print(QStringLiteral("Mitte"));
        ASSERT_TRUE(printed.ok);
        for (const Page& page : printed.poster.pages)
            for (const auto& word : page.words)
                words[english] << word.text;
    }
    QLocale::setDefault(before);
    EXPECT_EQ(words[1], words[0]);
    for (const char* german : {"Montag", "Donnerstag", "Sonntag", "13.12.2026", "11.12.2027"})
        EXPECT_TRUE(words[1].contains(QString::fromUtf8(german))) << german;
    for (const char* english : {"Monday", "Thursday", "Sunday", "Mon", "Thu", "Dec"})
        EXPECT_FALSE(words[1].contains(QString::fromUtf8(english))) << english;
    // The running-day text of the car: "Mo bis Fr".
    EXPECT_TRUE(words[1].join(u' ').contains(QStringLiteral("Mo bis Fr")));
}

// Every showcase poster carries the station's advertising graphic in the
// background ("Werbebanner auftragen" is always ticked); a station that
// "AdvertisingGrafic.INI" lists gets the Frankfurt graphic. The graphic has
// a geometry of its own - its left edge at the report's left margin plus
// EPS_LEFT, its lower edge at EPS_TOP per mille of the poster height, its
// size EPS_SCALE1 / EPS_SCALE2 percent of the print scale in units of 1.2 mm
// - and lands the same way on every page at any screen resolution.
TEST_F(SamplePosterTestScreens, TheAdvertisingGraphicStandsWhereItsGeometrySaysOnEveryScreen) {
    QFile::copy(QStringLiteral(KORVANEX_PROGRAM_DIR "/AdvertisingGrafic.INI"),
                sandbox.ProgramFolder() + QStringLiteral("AdvertisingGrafic.INI"));
    for (const char* station : {"Lumetra Hbf", "Kardelen"}) {
        SCOPED_TRACE(station);
        Station().OrderHeader->StationName = QString::fromUtf8(station);
        const bool frankfurt = QLatin1String(station) == QLatin1String("Kardelen");
        QRectF seen[2];
        for (const double dpi : {96.0, 120.0}) {
            StartOnScreen(dpi);
            Station().FreeVitrineList();
            AddShowcase(QStringLiteral("Mitte"), QStringLiteral("Standard 1050x1350"),
                        QStringLiteral("DE/EN"));
            const Printed printed = Print(QStringLiteral("Mitte"));
            ASSERT_TRUE(printed.ok) << printed.boxes.join(u'\n').toStdString();
            for (const Page& page : printed.poster.pages) {
                ASSERT_EQ(page.backgrounds.size(), 1u);
                const printedposter::Picture& banner = page.backgrounds.front();
                EXPECT_EQ(banner.file, frankfurt ? QStringLiteral("Lumetra-Bahn Frankfurt")
                                                 : QStringLiteral("Lumetra-Bahn"));
                // 2135 x 20 points at 0.4 % and 0.34 % of 100 % (0.4 and 0.34 units).
                EXPECT_NEAR(banner.box.left(), 20 + S().EPS_LEFT, 0.1);
                EXPECT_NEAR(banner.box.width(), 2135 * 0.4 * 1.2, 0.1);
                EXPECT_NEAR(banner.box.bottom(), S().EPS_TOP / 1000 * page.size.height(), 0.1);
                EXPECT_NEAR(banner.box.height(), 20 * 0.34 * 1.2, 0.1);
                // Under the legend, inside the page.
                EXPECT_LE(banner.box.bottom(), page.size.height() + 0.01);
                for (const auto& word : page.WordsOf(QStringLiteral("Zeichenerklärung")))
                    EXPECT_LT(word.box.bottom(), banner.box.top());
                seen[dpi == 120] = banner.box;
            }
        }
        EXPECT_LE((seen[0].topLeft() - seen[1].topLeft()).manhattanLength(), 0.1);
        EXPECT_LE((seen[0].bottomRight() - seen[1].bottomRight()).manhattanLength(), 0.1);
    }
}
