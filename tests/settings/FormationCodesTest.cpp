/*
 * The tests pin the lookup tables for the codes of a train formation: pictogram letters and names,
 * codes of train heads with their mirrored counterparts, and the car class read from a type text.
 * Most checks go through a table and look each entry up in both directions, so that a code and its
 * name must lead back to each other. The class lookup also takes a reading, and a table of types
 * fixes where the five readings differ.
 */
#include <gtest/gtest.h>

#include <QSet>

#include "settings/FormationCodes.h"

TEST(FormationCodesTest, ThirtyPictogramsEachOnceInTheDefaultOrder) {
    const auto& table = FormationCodes::Pictograms();
    ASSERT_EQ(table.size(), 30u);
    // Sets drop duplicates, so 30 elements at the end mean that no letter and no name occurs twice
    // in the table.
    QSet<QChar> letters;
    QSet<QString> names;
    for (const PictogramCode& p : table) {
        letters.insert(p.Letter);
        names.insert(p.Name);
        EXPECT_EQ(FormationCodes::PictogramLetter(p.Name), QString(p.Letter));
        EXPECT_EQ(FormationCodes::PictogramName(p.Letter), p.Name);
    }
    EXPECT_EQ(letters.size(), 30);
    EXPECT_EQ(names.size(), 30);
    const QString order = FormationCodes::DefaultPictogramOrder();
    EXPECT_EQ(order, QStringLiteral("enpADlymxhBoFECakbH{}cdfGgIJwZ"));
    // The set comparison finds a missing or foreign letter and the length finds a repeated one;
    // only together do they prove that the order holds each letter exactly once.
    EXPECT_EQ(QSet<QChar>(order.begin(), order.end()), letters);
    EXPECT_EQ(order.size(), 30);
}

TEST(FormationCodesTest, HeadCodesAndTheirCounterparts) {
    // Each pair is listed both ways, as with q and r, while s is its own counterpart. The left
    // arrow is stored in its escaped form, the right one as the bare character.
    const struct {
        const char* code;
        const char* counterpart;
        const char* text;
    } cases[] = {
        {"s", "s", "normale Lok"},
        {"q", "r", "ICE - Triebkopf links"},
        {"r", "q", "ICE - Triebkopf rechts"},
        {"t", "v", "ICE 3-Kopf links"},
        {"v", "t", "ICE 3-Kopf rechts"},
        {"Ü", "Ä", "Regio-Kopf links"},
        {"Ä", "Ü", "Regio-Kopf rechts"},
        {">", "&lt;", ""},
        {"&lt;", ">", ""},
    };
    ASSERT_EQ(FormationCodes::HeadCodes().size(), 9u);
    for (const auto& c : cases) {
        const QString code = QString::fromUtf8(c.code);
        SCOPED_TRACE(c.code);
        EXPECT_EQ(FormationCodes::HeadCounterpart(code), QString::fromUtf8(c.counterpart));
        // The pointer is checked first because the next lines dereference it.
        ASSERT_NE(FormationCodes::FindHeadCode(code), nullptr);
        EXPECT_EQ(FormationCodes::FindHeadCode(code)->Text, QString::fromUtf8(c.text));
        // An empty text in the table above marks an arrow. Arrows are left out of the lookup by
        // text, as they have none to be found by.
        EXPECT_EQ(FormationCodes::FindHeadCode(code)->IsArrow, *c.text == 0);
        if (*c.text) {
            EXPECT_EQ(FormationCodes::HeadCodeOfText(QString::fromUtf8(c.text)), code);
        }
    }
    // Cars and anything else keep their code; "<" itself is not a stored code.
    for (const char* other : {"2", "2. Kl", "<", ""}) {
        EXPECT_EQ(FormationCodes::HeadCounterpart(QString::fromUtf8(other)), QString::fromUtf8(other));
        EXPECT_EQ(FormationCodes::FindHeadCode(QString::fromUtf8(other)), nullptr);
    }
    // An empty text must not find one of the arrows, although theirs is empty too. "Lok" finds
    // nothing either, since the whole text "normale Lok" has to match.
    EXPECT_EQ(FormationCodes::HeadCodeOfText(QString()), QString());
    EXPECT_EQ(FormationCodes::HeadCodeOfText("Lok"), QString());
}

namespace {

// The class code a view reads from a Type; '-' for none.
char ClassRead(const char* type, ClassReading reading) {
    const CarClassCode* cls = FormationCodes::CarClassOf(QString::fromUtf8(type), reading);
    return cls ? char(cls->Code.unicode()) : '-';
}

} // namespace

TEST(FormationCodesTest, EachViewReadsTheClassOfATypeInItsOwnOrder) {
    // Types of two codes, codes with ". Kl", heads and texts of no class. The
    // legend column is the class whose entry the legend shows ('-' none).
    const struct {
        // "9a" shows the difference: Grid and Legend read 9, CarDialog and Poster read a. In these
        // rows GridSides finds only 3, 4 or 6, so "23" gives 3 there and 2 in Grid. Legend goes by
        // the first character after blanks: "21" gives 2 where Grid gives 1, and "x2" gives none.
        // CarDialog falls back to d where nothing matches, even for an empty type.
        const char* type;
        char grid, sides, dialog, poster, legend;
    } cases[] = {
        {"2", '2', '-', '2', '2', '2'},     {"2. Kl", '2', '-', '2', '2', '2'},
        {"2.Kl", '2', '-', '2', '2', '2'},  {" 2", '2', '-', '2', '2', '2'},
        {"1/2", '1', '-', '1', '1', '1'},   {"21", '1', '-', '1', '1', '2'},
        {"23", '2', '3', '2', '2', '2'},    {"32", '2', '3', '2', '2', '3'},
        {"3. Kl", '3', '3', '3', '3', '3'}, {"73", '3', '3', '3', '3', '7'},
        {"64", '4', '4', '4', '4', '6'},    {"6b", '6', '6', '6', '6', '6'},
        {"i2", '2', '-', '2', '2', 'i'},    {"ih", 'h', '-', 'h', 'h', 'i'},
        {"i. Kl", 'i', '-', 'i', 'i', 'i'}, {"h. Kl", 'h', '-', 'h', 'h', 'h'},
        {"9a", '9', '-', 'a', 'a', '9'},    {"a5", '5', '-', '5', '5', 'a'},
        {"d. Kl", 'd', '-', 'd', '-', 'd'}, {"dh", 'd', '-', 'd', 'h', 'd'},
        {"da", 'a', '-', 'a', 'a', 'd'},    {"k", 'g', '-', 'd', '-', 'k'},
        {"kb", 'b', '-', 'b', 'b', 'k'},    {"eb", 'b', '-', 'b', 'b', 'e'},
        {"ge", 'e', '-', 'e', 'e', 'g'},    {"ag", 'a', '-', 'g', 'g', 'a'},
        {"ei", 'e', '-', 'e', 'e', 'e'},    {"x2", '2', '-', '2', '2', '-'},
        {"x", '-', '-', 'd', '-', '-'},     {"", '-', '-', 'd', '-', '-'},
        {"Kl", '-', '-', 'd', '-', '-'},    {"f", '-', '-', 'd', '-', '-'},
        {"s", '-', '-', 'd', '-', '-'},     {"Ü", '-', '-', 'd', '-', '-'},
        {"&lt;", '-', '-', 'd', '-', '-'},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(ClassRead(c.type, ClassReading::Grid), c.grid);
        EXPECT_EQ(ClassRead(c.type, ClassReading::GridSides), c.sides);
        EXPECT_EQ(ClassRead(c.type, ClassReading::CarDialog), c.dialog);
        EXPECT_EQ(ClassRead(c.type, ClassReading::Poster), c.poster);
        EXPECT_EQ(ClassRead(c.type, ClassReading::Legend), c.legend);
    }
}

TEST(FormationCodesTest, TheCarDialogFindsTheClassItWrote) {
    // A class chosen in the dialog is stored as its bare code (or came from
    // the raw data with ". Kl"); the next opening selects the same entry.
    const auto& entries = FormationCodes::DialogClasses();
    ASSERT_EQ(entries.size(), 17u);
    QSet<QString> categories;
    for (const CarClassCode* cls : entries) {
        SCOPED_TRACE(cls->Category.toStdString());
        categories.insert(cls->Category);
        // Pointers are compared, so the lookup has to return the very entry of the table and not
        // one with equal content.
        EXPECT_EQ(FormationCodes::CarClassOfCategory(cls->Category), cls);
        for (const QString& type : {QString(cls->Code), cls->Code + QStringLiteral(". Kl")})
            EXPECT_EQ(FormationCodes::CarClassOf(type, ClassReading::CarDialog), cls) << type.toStdString();
    }
    // Categories must be unique, because a lookup by category can return only one entry.
    EXPECT_EQ(categories.size(), 17);
}
