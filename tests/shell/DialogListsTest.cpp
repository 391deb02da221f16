/*
 * Checks the helpers that fill a dialog's lists and edits: pictograms, carriage widths, station
 * codes and train types. The tests call the kvxshell functions directly on bare Qt widgets, with
 * the fixture's Controller() as the source of data, so no dialog is opened. They look at the
 * entries left in the widget and also pass a null widget to the function under test. Three of them
 * end by checking that Ui().Boxes() is empty, that is, that no message box came up on the way.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>

#include <utility>

#include "document/DocumentTestSupport.h"
#include "shell/CellDialogSupport.h"

namespace {

// The lists and edits of the dialogs, filled from the controller's station
// and settings.
class DialogListsTest : public kvxtest::DocumentTest {};

} // namespace

TEST_F(DialogListsTest, AllSymbolsInTheOrderOfTheLetters) {
    QListWidget list;
    list.addItem(QStringLiteral("alt"));
    // The old entry "alt" must be gone afterwards, and a filter of blanks counts as no filter, so
    // all 30 pictograms are listed.
    ASSERT_TRUE(kvxshell::GetAllSymbols(Controller(), &list, QStringLiteral("   ")));
    ASSERT_EQ(list.count(), 30);
    EXPECT_EQ(list.item(0)->text(), QStringLiteral("Rollstuhlgerecht"));
    EXPECT_EQ(list.item(29)->text(), QStringLiteral("Doppelstockwagen"));
    EXPECT_EQ(list.item(29)->data(Qt::UserRole).toString(), QStringLiteral("Z"));
    EXPECT_EQ(list.currentRow(), 0);

    // The blanks around the filter add nothing: the two letters e and A give two entries.
    ASSERT_TRUE(kvxshell::GetAllSymbols(Controller(), &list, QStringLiteral(" eA ")));
    ASSERT_EQ(list.count(), 2);
    EXPECT_EQ(list.item(0)->text(), QStringLiteral("Rollstuhlgerecht"));
    EXPECT_EQ(list.item(1)->text(), QStringLiteral("BordBistro"));
    EXPECT_TRUE(Ui().Boxes().empty());
    // A null list still counts as success here, unlike the null combo of FillWaggonWidths, which
    // returns false.
    EXPECT_TRUE(kvxshell::GetAllSymbols(Controller(), nullptr, QStringLiteral("e")));
}

TEST_F(DialogListsTest, WidthChoicesOfACar) {
    QComboBox combo;
    const struct {
        int length;
        int diffWidthIndex;
        QStringList texts;
        int selected;
    } cases[] = {
        {1, 2, {"13,2 m"}, 0},
        {2, 1, {"26,4 m", "18,4 m"}, 1},
        {0, 0, {"26,4 m", "18,4 m"}, 0}, // a head offers the two long choices
        {2, -1, {"26,4 m", "18,4 m"}, 0},
        {2, 7, {"26,4 m", "18,4 m"}, 0},
    };
    // One combo serves all cases, so FillWaggonWidths has to replace the entries. If it appended,
    // the second case would show three texts instead of two. The indexes -1 and 7 fit no choice
    // and fall back to row 0, while index 1 selects "18,4 m" in row 1.
    for (const auto& c : cases) {
        TVLWaggon item;
        item.Length = c.length;
        item.DiffWidthIndex = c.diffWidthIndex;
        ASSERT_TRUE(kvxshell::FillWaggonWidths(&combo, &item));
        QStringList texts;
        for (int i = 0; i < combo.count(); ++i)
            texts.append(combo.itemText(i));
        EXPECT_EQ(texts, c.texts) << c.length << " " << c.diffWidthIndex;
        EXPECT_EQ(combo.currentIndex(), c.selected) << c.length << " " << c.diffWidthIndex;
    }
    // The combo still holds the two long choices of the last case, so row 1 is the 18.4 m entry.
    const auto choice = combo.itemData(1).value<TVLDiffWaggonWidth>();
    EXPECT_EQ(choice.XmlIndex, 1);
    EXPECT_DOUBLE_EQ(choice.Width, 18.4);
    EXPECT_EQ(kvxshell::IndexOfWaggonWidth(&combo, 1), 1);
    // Without a combo the answer is row 0, not -1.
    EXPECT_EQ(kvxshell::IndexOfWaggonWidth(nullptr, 1), 0);
    TVLWaggon item;
    EXPECT_FALSE(kvxshell::FillWaggonWidths(nullptr, &item));
    EXPECT_FALSE(kvxshell::FillWaggonWidths(&combo, nullptr));
}

TEST_F(DialogListsTest, ATypedStationCodeBecomesTheName) {
    // Only an entry with a code and a name can be looked up; the ones with three parts or none
    // just have to cause no message. "xyz" finds "XYZ", so case does not matter, and unknown or
    // blank text stays as typed.
    Controller().SetStationCodes({QStringLiteral("XYZ;Musterstadt Hbf"), QStringLiteral("X1;X2;X3"),
                                  QStringLiteral("ÖLM;Ölmühle"), QStringLiteral("Ohne Kürzel")});
    QLineEdit edit;
    for (auto [typed, shown] : {std::pair{"xyz", "Musterstadt Hbf"}, std::pair{"Nirgendwo", "Nirgendwo"},
                                std::pair{"   ", "   "}}) {
        edit.setText(QString::fromUtf8(typed));
        EXPECT_TRUE(kvxshell::NormalizeStationEdit(Controller(), &edit));
        EXPECT_EQ(edit.text(), QString::fromUtf8(shown));
    }
    EXPECT_FALSE(kvxshell::NormalizeStationEdit(Controller(), nullptr));
    EXPECT_TRUE(Ui().Boxes().empty());
}

TEST_F(DialogListsTest, TheCategoryListShowsTheKeysOfTheSettingsFile) {
    TVLMain* c = &Controller();
    ASSERT_TRUE(c->WriteTrainTypePriority("X", "5"));
    QListWidget box;
    box.addItem(QStringLiteral("old"));
    kvxshell::ReadTrainTypes(*c, &box);
    // The old item is gone, and the X written just before does not come first.
    ASSERT_EQ(box.count(), 3);
    EXPECT_EQ(box.item(0)->text(), QStringLiteral("ICE"));
    kvxshell::ReadTrainTypes(*c, nullptr);
    EXPECT_TRUE(Ui().Boxes().empty());
}
