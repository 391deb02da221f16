#include <gtest/gtest.h>

#include <QSet>

#include <algorithm>
#include <cmath>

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
