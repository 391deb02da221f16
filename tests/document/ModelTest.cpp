/*
 * Checks the document model by itself, mostly on trains and items built by hand and without
 * drawing a grid: how trains are read, copied and searched, how items share texts and widths yet
 * behave as separate objects, and how headers, rows and the train store hang together. Copies come
 * in three kinds that recur here: Clone for one item, CopyTo for a train with its items, and the
 * copy constructor for a train without them. Tests that count pooled texts or blocks take the
 * count at their start and compare against it, so they do not depend on what other tests left
 * behind.
 */
#include <gtest/gtest.h>

#include <QSet>

#include <functional>
#include <memory>
#include <vector>

#include "common/TestStation.h"
#include "common/TestSupport.h"
#include "document/VLDataToGrid.h"
#include "document/VLShowCase.h"
#include "document/VLTrack.h"
#include "platform/PlaceBlocks.h"

namespace {

// Makes a car of length 2 whose column is given directly, so the tests of columns and copies need
// no renderer to place it.
std::unique_ptr<TVLWaggon> ItemAt(int column) {
    TVLWaggon::Values v;
    v.IsWaggon = true;
    v.Type = QStringLiteral("2");
    v.Length = 2;
    v.GridCol = column;
    return std::make_unique<TVLWaggon>(v);
}

} // namespace

TEST(TrainTest, CleanAnnotationDropsBlankLinesAndKeepsFourWithAName) {
    // Blank lines are dropped before the four are counted: with a name, a, b, c and d stay
    // although d is the fifth line of the input. Without a name all six texts stay. Lines are
    // trimmed, and each one kept ends with a line break even where the input had none, as "b" in
    // the third case. An empty annotation stays empty and gains no line break.
    const struct {
        const char* name;
        const char* anno;
        const char* expected;
    } cases[] = {
        {"Rheingold", "a\nb\n \nc\nd\ne\nf\n", "a\nb\nc\nd\n"},
        {"", "a\nb\n \nc\nd\ne\nf\n", "a\nb\nc\nd\ne\nf\n"},
        {"  ", "  a  \n\n\nb", "a\nb\n"},
        {"X", "", ""},
    };
    for (const auto& c : cases) {
        TVLTrain train;
        train.Name = QString::fromUtf8(c.name);
        train.Anno = QString::fromUtf8(c.anno);
        train.CleanAnnotation();
        EXPECT_EQ(train.Anno, QString::fromUtf8(c.expected)) << c.anno;
    }
}

TEST(TrainTest, ItemAtColumnStopsAtTheFirstGreaterColumn) {
    TVLTrain train;
    // The columns must ascend, since the search gives up at the first one that is greater. Looking
    // for 8, it passes 7, meets 9 and returns null.
    for (int column : {7, 9, 11})
        train.Waggons.push_back(ItemAt(column));
    EXPECT_EQ(train.ItemAtColumn(9), train.Waggons[1].get());
    EXPECT_EQ(train.ItemAtColumn(8), nullptr);
    // The car at 11 has length 2 and covers 12 as well, but only the column an item starts at
    // finds it. A caller with a column from the right half of a car has to find the start first.
    EXPECT_EQ(train.ItemAtColumn(12), nullptr);
    EXPECT_EQ(train.ItemAtColumn(7), train.Waggons[0].get());
}

TEST(TrainTest, CountSemicolonsIgnoresTheLastCharacter) {
    EXPECT_EQ(TVLTrain::CountSemicolons(QStringLiteral(";")), 0);
    // The second semicolon is the last character and is left out, so one remains. An empty text
    // has no last character and gives 0.
    EXPECT_EQ(TVLTrain::CountSemicolons(QStringLiteral(";;")), 1);
    EXPECT_EQ(TVLTrain::CountSemicolons(QStringLiteral("a;b;")), 1);
    EXPECT_EQ(TVLTrain::CountSemicolons(QString()), 0);
}

TEST(TrainTest, FileValuesTurnBeginIndexMinusOneIntoSeven) {
    // Minus one stands for no begin index in the values and becomes the usual column 7; a real
    // index such as 9 is taken as it is.
    for (auto [given, expected] : {std::pair{-1, 7}, std::pair{9, 9}}) {
        TVLTrain::Values v;
        v.TrainBeginIndex = given;
        v.DestVia = QStringLiteral("Köln\nMainz\n");
        TVLTrain train(v, {});
        EXPECT_EQ(train.TrainBeginIndex, expected);
        // The text is split at its line breaks, and the break at the end adds no empty third
        // entry.
        EXPECT_EQ(train.DestVia, QStringList({QStringLiteral("Köln"), QStringLiteral("Mainz")}));
        EXPECT_TRUE(train.RawKey.isEmpty());
    }
}

TEST(TrainTest, CopyToClonesItemsAndResetsThePosition) {
    TVLTrain train;
    // Every value that CopyTo resets is first set to something other than its default, so that a
    // value merely copied would be noticed.
    train.Time = QStringLiteral("07.05");
    train.RawKey = QStringLiteral("4711");
    train.TrainBeginIndex = 9;
    train.TrainAlignment = 1;
    train.GridRow = 5;
    train.DestVia = {QStringLiteral("Fulda")};
    train.Waggons.push_back(ItemAt(9));
    train.Waggons.push_back(ItemAt(11));
    auto copy = train.CopyTo();
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->Time, train.Time);
    // The key and the place in the grid belong to the original: the copy starts without a key, at
    // column 7, with alignment -1 and in row 0.
    EXPECT_TRUE(copy->RawKey.isEmpty());
    EXPECT_EQ(copy->TrainBeginIndex, 7);
    EXPECT_EQ(copy->TrainAlignment, -1);
    EXPECT_EQ(copy->GridRow, 0);
    EXPECT_EQ(copy->DestVia, train.DestVia);
    ASSERT_EQ(copy->Waggons.size(), 2u);
    // The items keep their old columns although the train's begin index went back to 7. Both agree
    // again once the copy is drawn, because WriteFormation sets the columns anew.
    EXPECT_EQ(copy->Waggons[0]->GridCol, 9);
    // The items must be objects of their own; with shared ones, a change to the copied train would
    // reach the original.
    EXPECT_NE(copy->Waggons[0].get(), train.Waggons[0].get());
}

TEST(TrainTest, TheClipboardCopyOwnsNoItems) {
    auto source = std::make_unique<TVLTrain>();
    source->Name = QStringLiteral("Rheingold");
    source->RawKey = QStringLiteral("12");
    source->GridRow = 4;
    source->Waggons.push_back(ItemAt(7));
    // The copy constructor takes the train's texts but leaves the items behind, unlike CopyTo,
    // which clones them. Code that needs the formation has to use CopyTo.
    TVLTrain copy(*source);
    EXPECT_EQ(copy.Name, source->Name);
    EXPECT_TRUE(copy.RawKey.isEmpty());
    EXPECT_EQ(copy.GridRow, 0);
    EXPECT_TRUE(copy.Waggons.empty());
    source.reset(); // the copy can outlive its source: it shares nothing
    EXPECT_EQ(copy.Name, QStringLiteral("Rheingold"));
}

TEST(WaggonTest, CloneSendsWeekdaysThroughTheirNames) {
    // Clone accepts a weekday only in its exact short form. "Mi" and "So" come through, while an
    // empty text, "<K" and the lower case "mo" all become "0". The original keeps what was set;
    // just the clone is changed.
    const struct {
        const char* from;
        const char* expected;
    } cases[] = {{"", "0"}, {"Mi", "Mi"}, {"<K", "0"}, {"mo", "0"}, {"So", "So"}};
    for (const auto& c : cases) {
        TVLWaggon item;
        item.SetLimitFrom(QString::fromUtf8(c.from));
        item.IsNew = true;
        item.SetImageFile(QStringLiteral("ICE\\Bistro"));
        auto clone = item.Clone();
        ASSERT_TRUE(clone);
        EXPECT_EQ(clone->TrainLimit().From, QString::fromUtf8(c.expected)) << c.from;
        // The mark for a new item is not carried over, while the picture is.
        EXPECT_FALSE(clone->IsNew);
        EXPECT_EQ(clone->ImageFile(), item.ImageFile());
    }
}

// Items are made and freed by the thousand and in any order (a new
// document, cars deleted and inserted): each keeps its texts whatever comes
// and goes around it.
TEST(WaggonTest, ItemsKeepTheirTextsWhileOthersComeAndGo) {
    std::vector<std::unique_ptr<TVLWaggon>> items;
    int made = 0;
    // Each item gets the next number of a running counter, so no two items ever made in this test
    // have the same text.
    const auto make = [&made] {
        TVLWaggon::Values v;
        v.IsWaggon = true;
        v.No = QString::number(made++);
        return std::make_unique<TVLWaggon>(v);
    };
    // 3000 items are made, 1000 of them freed and 1000 made behind them, which leaves 4000 places.
    // Then the first 2000 are emptied, some of which are empty already, and filled again.
    for (int i = 0; i < 3000; ++i)
        items.push_back(make());
    // Every third freed, then as many again made; then the first half freed
    // from the back, and all made again.
    for (size_t i = 0; i < items.size(); i += 3)
        items[i].reset();
    for (int i = 0; i < 1000; ++i)
        items.push_back(make());
    // Counts down with the test before the decrement, so the unsigned index stops at 0 and does
    // not wrap round.
    for (size_t i = items.size() / 2; i-- > 0;)
        items[i].reset();
    for (auto& item : items) {
        if (!item)
            item = make();
    }
    // A set drops duplicates. If an item had lost its number to another one, the set would be
    // smaller than the list of items.
    QSet<QString> numbers;
    for (const auto& item : items) {
        ASSERT_TRUE(item->IsWaggon);
        // No type was given, so a text here would have to come from an item that was in this place
        // before.
        EXPECT_TRUE(item->Type.isEmpty());
        numbers.insert(item->No);
    }
    EXPECT_EQ(numbers.size(), qsizetype(items.size()));
    // With every item gone, the next is made as the first was.
    items.clear();
    // The lambda has raised the counter already when the number is compared, hence made - 1.
    const auto next = make();
    EXPECT_EQ(next->No, QString::number(made - 1));
}

// The items' texts and widths are kept once for all items that hold them:
// a change to one item's text reaches no other item, a text goes with its
// last holder, a text read over another's characters is the item's own, and
// a width comes back bit for bit.
TEST(WaggonTest, SharedTextsAndWidthsBehaveAsTheItemsOwn) {
    // The pool is shared by the whole program, so only the difference to this count says something
    // about the test.
    const std::size_t before = ItemText::PoolSize();
    std::vector<std::unique_ptr<TVLWaggon>> items;
    for (int i = 0; i < 4; ++i) {
        TVLWaggon::Values v;
        v.Type = QStringLiteral("2.Kl");
        v.Symbols = QStringLiteral("ABC");
        v.No = QStringLiteral("12");
        v.SizeWagonLongWidth = 26.4;
        v.SizeWagonShortWidth = 0.1 + 0.2; // no short decimal
        items.push_back(std::make_unique<TVLWaggon>(v));
    }
    // Four items with three equal texts each add three entries and not twelve. The widths are not
    // counted here.
    EXPECT_EQ(ItemText::PoolSize(), before + 3);

    // Each of these changes a different field of a different item, and the first item stays as it
    // was for comparison. The clone is taken after the change to the number and so has "127".
    items[1]->No += u'7';
    items[2]->SetType(QStringLiteral("1.Kl"));
    items[3]->Symbols.clear();
    const std::unique_ptr<TVLWaggon> copy = items[1]->Clone();
    // One row for each item, with type, pictograms and number. Where two rows agree, the items
    // still share a text; where they differ, the change must have stayed with its own item.
    const QString expected[][3] = {{QStringLiteral("2.Kl"), QStringLiteral("ABC"), QStringLiteral("12")},
                                   {QStringLiteral("2.Kl"), QStringLiteral("ABC"), QStringLiteral("127")},
                                   {QStringLiteral("1.Kl"), QStringLiteral("ABC"), QStringLiteral("12")},
                                   {QStringLiteral("2.Kl"), QString(), QStringLiteral("12")}};
    for (size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(items[i]->Type, expected[i][0]) << i;
        EXPECT_EQ(items[i]->Symbols, expected[i][1]) << i;
        EXPECT_EQ(items[i]->No, expected[i][2]) << i;
        EXPECT_EQ(double(items[i]->SizeWagonLongWidth), 26.4) << i;
        // Compared for exact equality on purpose: a width kept in rounded form would come back as
        // 0.3 and fail.
        EXPECT_EQ(double(items[i]->SizeWagonShortWidth), 0.1 + 0.2) << i;
    }
    EXPECT_EQ(copy->No, QStringLiteral("127"));
    EXPECT_EQ(double(copy->SizeWagonShortWidth), 0.1 + 0.2);

    // A text over characters that go before the item does.
    {
        std::u16string source = u"2.Kl9";
        // fromRawData does not copy: the string only points at the characters of source. The item
        // must take its own copy, because source is overwritten with "xxxxx" right after and then
        // goes out of scope.
        items[0]->SetNo(QString::fromRawData(reinterpret_cast<const QChar*>(source.data()), 5));
        source.assign(5, u'x');
    }
    EXPECT_EQ(items[0]->No, QStringLiteral("2.Kl9"));

    items.clear();
    // The clone still holds "2.Kl", "ABC" and "127", which makes three. Texts such as "12" and
    // "1.Kl" had their last holder in the cleared items and must be gone.
    EXPECT_EQ(ItemText::PoolSize(), before + 3) << "the copy's texts";
    TVLWaggon unset;
    // An item that was never given a width reads as 0, not as a width some other item had.
    EXPECT_EQ(double(unset.SizeWagonLongWidth), 0.0);
    EXPECT_TRUE(unset.No.isEmpty());
}

// A car's own destination is kept apart from the item's rarer values (lower
// pictograms, picture, limitation): setting, clearing or copying either
// leaves the other as it was, in whichever order they come.
TEST(WaggonTest, AnOwnDestinationAndTheRarerValuesKeepToThemselves) {
    using Step = std::function<void(TVLWaggon&)>;
    // Each step changes one value, except the limitation, which sets the weekday and the flag
    // together. The cases string them together in different orders, because setting or clearing
    // one value may change how the others are kept.
    const Step dest = [](TVLWaggon& w) { w.SetDiffDest(QStringLiteral("Brenna")); };
    const Step noDest = [](TVLWaggon& w) { w.SetDiffDest(QString()); };
    const Step regio = [](TVLWaggon& w) { w.SetSymbolsRegio(QStringLiteral("ef")); };
    const Step noRegio = [](TVLWaggon& w) { w.SetSymbolsRegio(QString()); };
    const Step picture = [](TVLWaggon& w) { w.SetImageFile(QStringLiteral("Fernverkehr/Bistro")); };
    const Step limit = [](TVLWaggon& w) {
        w.SetLimitFrom(QStringLiteral("Montag"));
        w.SetUseLimitation(true);
    };
    const struct {
        std::vector<Step> steps;
        const char* diffDest;
        const char* symbolsRegio;
        bool picture;
        bool limit;
    } cases[] = {
        {{dest}, "Brenna", "", false, false},
        {{dest, noDest}, "", "", false, false},
        {{regio, dest}, "Brenna", "ef", false, false},
        {{dest, regio, noDest}, "", "ef", false, false},
        {{dest, regio, noRegio}, "Brenna", "", false, false},
        {{picture, limit, dest}, "Brenna", "", true, true},
        {{dest, picture, noDest, limit}, "", "", true, true},
        // Made where the car before it, with a picture and a limitation,
        // went: none of those.
        {{regio}, "", "ef", false, false},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        TVLWaggon item;
        item.IsWaggon = true;
        // The steps run on an item made anew for each case, so what is expected is the result of
        // this row's steps alone.
        for (const Step& step : c.steps)
            step(item);
        const std::unique_ptr<TVLWaggon> copy = item.Clone();
        ASSERT_TRUE(copy) << i;
        // The item and its clone are held to the same expectations, so a value lost in copying
        // fails as well as one lost in setting.
        for (const TVLWaggon* w : {&item, copy.get()}) {
            EXPECT_EQ(w->DiffDest(), QString::fromUtf8(c.diffDest)) << i;
            EXPECT_EQ(w->SymbolsRegio(), QString::fromUtf8(c.symbolsRegio)) << i;
            EXPECT_EQ(w->ImageFile().isEmpty(), !c.picture) << i;
            EXPECT_EQ(w->TrainLimit().UseLimitation, c.limit) << i;
            // Without a limitation the weekday is not compared, since the item and its clone may
            // differ there: Clone turns an empty one into "0".
            if (c.limit) {
                EXPECT_EQ(w->TrainLimit().From, QStringLiteral("Mo")) << i;
            }
        }
    }

    // Many cars of one destination: each keeps its own, whatever the others do.
    TVLWaggon::Values values;
    values.IsWaggon = true;
    values.DiffDest = QStringLiteral("Vallmora Süd");
    std::vector<std::unique_ptr<TVLWaggon>> cars;
    for (int i = 0; i < 3; ++i)
        cars.push_back(std::make_unique<TVLWaggon>(values));
    // One car gets another destination and one is freed. The third must still read the destination
    // they all began with.
    cars[0]->SetDiffDest(QStringLiteral("Ostvik"));
    cars[1]->SetImageFile(QStringLiteral("Fernverkehr/Bistro"));
    cars[1].reset();
    EXPECT_EQ(cars[0]->DiffDest(), QStringLiteral("Ostvik"));
    EXPECT_EQ(cars[2]->DiffDest(), QStringLiteral("Vallmora Süd"));
    EXPECT_TRUE(cars[2]->SymbolsRegio().isEmpty());
    // A car made after the one with a picture went (in its place, as freed
    // places are taken again) has no picture.
    cars[1] = std::make_unique<TVLWaggon>(values);
    cars[1]->SetSymbolsRegio(QStringLiteral("ef"));
    EXPECT_TRUE(cars[1]->ImageFile().isEmpty());
    EXPECT_EQ(cars[1]->SymbolsRegio(), QStringLiteral("ef"));
}

// A car's regional pictograms, picture and limitation are its own: a copy
// of the car (for another train, or with a whole train) has its own, which
// the copy may change, and either may go first while the other keeps its
// values.
TEST(WaggonTest, ACopyOwnsItsOwnRareValues) {
    using Copy = std::function<std::unique_ptr<TVLWaggon>(const TVLTrain&)>;
    // Both ways of copying have to give the same result. The second takes the car out of the
    // copied train, which is freed on return, so that car must not depend on its train either.
    const Copy clone = [](const TVLTrain& train) { return train.Waggons[0]->Clone(); };
    const Copy withTheTrain = [](const TVLTrain& train) {
        std::unique_ptr<TVLTrain> copy = train.CopyTo();
        return copy ? std::move(copy->Waggons[0]) : nullptr;
    };
    const struct {
        const char* what;
        Copy copy;
        bool originalGoesFirst;
    } cases[] = {
        {"clone, the original goes first", clone, true},
        {"clone, the copy goes first", clone, false},
        {"with the train, the original goes first", withTheTrain, true},
        {"with the train, the copy goes first", withTheTrain, false},
    };
    // Used for the fresh copy, for the original after the copy was changed, and for the original
    // once the copy is gone.
    const auto expectOriginal = [](const TVLWaggon& w) {
        EXPECT_EQ(w.SymbolsRegio(), QStringLiteral("ef"));
        EXPECT_EQ(w.ImageFile(), QStringLiteral("Regio\\Steuerwagen"));
        EXPECT_EQ(w.TrainLimit().From, QStringLiteral("Sa"));
        EXPECT_TRUE(w.TrainLimit().UseLimitation);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto train = std::make_unique<TVLTrain>();
        train->Waggons.push_back(ItemAt(7));
        TVLWaggon& original = *train->Waggons[0];
        original.SetSymbolsRegio(QStringLiteral("ef"));
        original.SetImageFile(QStringLiteral("Regio\\Steuerwagen"));
        // "Samstag" is cut to "Sa", a weekday Clone knows, so the copy has the same value and not
        // "0".
        original.SetLimitFrom(QStringLiteral("Samstag"));
        original.SetUseLimitation(true);

        std::unique_ptr<TVLWaggon> copy = c.copy(*train);
        ASSERT_TRUE(copy);
        expectOriginal(*copy);
        // All four values are changed in the copy. If any were still shared, the check of the
        // original below would see the new one.
        copy->SetSymbolsRegio(QStringLiteral("gh"));
        copy->SetImageFile(QString());
        copy->SetLimitFrom(QStringLiteral("Montag"));
        copy->SetUseLimitation(false);
        expectOriginal(original);

        if (c.originalGoesFirst) {
            // Frees the original along with its train, so the reference to it must not be used
            // after this; just the copy is read.
            train.reset();
            EXPECT_EQ(copy->SymbolsRegio(), QStringLiteral("gh"));
            EXPECT_TRUE(copy->ImageFile().isEmpty());
            EXPECT_EQ(copy->TrainLimit().From, QStringLiteral("Mo"));
            EXPECT_FALSE(copy->TrainLimit().UseLimitation);
        } else {
            copy.reset();
            expectOriginal(*train->Waggons[0]);
        }
    }
}

TEST(WaggonTest, LimitSettersKeepTwoCharacters) {
    TVLWaggon item;
    // The setter keeps the first two characters, and the name is made again from these: "Montag"
    // becomes "Mo" and reads back as "Montag". "0" is no weekday and comes back unchanged.
    item.SetLimitFrom(QStringLiteral("Montag"));
    item.SetLimitTo(QStringLiteral("0"));
    EXPECT_EQ(item.TrainLimit().From, QStringLiteral("Mo"));
    EXPECT_EQ(item.TrainLimit().To, QStringLiteral("0"));
    EXPECT_EQ(item.getFromWeekdayName(), QStringLiteral("Montag"));
    EXPECT_EQ(item.getToWeekdayName(), QStringLiteral("0"));
}

TEST(TrackTest, SetHeaderSetsTheDefaultLettersAndKeepsTheAnnotation) {
    TVLTrack track;
    track.Annotation = QStringLiteral("Bauarbeiten");
    track.BannerText = QStringLiteral("Banner");
    // The given texts do not have to contain the letters; the reference line is set to the default
    // whatever they are. The banner text is cleared, while the annotation stays with the track.
    EXPECT_TRUE(track.SetHeader(QStringLiteral("a;b;"), QStringLiteral("c;"), QStringLiteral("Gleis 3")));
    EXPECT_EQ(track.Reference, QStringLiteral(" A   B   C   D   E   F"));
    EXPECT_EQ(track.Annotation, QStringLiteral("Bauarbeiten"));
    EXPECT_TRUE(track.BannerText.isEmpty());
    EXPECT_EQ(track.No, QStringLiteral("Gleis 3"));
}

// A train's items are made in one pass from the values its formation gives
// (places carved together, texts counted at once): each item is still one
// of its own, with the values' texts, the train's widths and the TGV's
// width index, deleted or moved alone; and a formation longer than one pass
// or one block comes out whole. With the trains gone, their texts and
// blocks are gone too.
TEST(WaggonTest, ATrainsItemsMadeInOnePassAreEachTheirOwn) {
    // Both counts are taken before anything is built, as the end of the test compares against
    // them.
    const std::size_t texts = ItemText::PoolSize();
    const std::size_t itemBlocks = TVLWaggon::BlocksHeld();
    std::vector<TVLWaggon::Values> formation;
    // The divisors differ from field to field, so neighbouring items have different sets of texts,
    // flags and rare values. A pass that mixed up two items, or gave an absent text to the wrong
    // one, would show.
    for (int i = 0; i < 1500; ++i) {
        TVLWaggon::Values v;
        v.IsWaggon = i % 5 != 0;
        v.Length = i % 3;
        v.GridRow = i % 2;
        v.GridCol = i;
        if (i % 4 != 0)
            v.Type = QStringLiteral("%1.Kl").arg(1 + i % 2);
        if (i % 7 != 0)
            v.No = QString::number(10 + i % 50);
        if (i % 6 == 1)
            v.Symbols = QStringLiteral("Ak");
        if (i % 11 == 2)
            v.DiffDest = QStringLiteral("Ostvik");
        if (i % 13 == 3)
            v.SymbolsRegio = QStringLiteral("ef");
        // The item takes the train's widths, not these.
        v.SizeWagonLongWidth = 99;
        formation.push_back(std::move(v));
    }
    // Values of a test's own that no other text shares.
    formation[8].No = QStringLiteral("ATrainsItemsMadeInOnePass");
    {
        struct Case {
            const char* type;
            double longWidth;
            double shortWidth;
            std::size_t items;
        };
        // The two long formations and the short ones of 40 and 1 items go through the same pass.
        // "TGVX" is there to show that the whole type has to match: it begins with "TGV" but gets
        // width index 0.
        const Case cases[] = {
            {"TGV", 20.5, 11.25, formation.size()},
            {"ICE", 26.4, 0, formation.size()},
            {"TGVX", 18.7, 9.35, 40},
            {"IC", 0, 0, 1},
        };
        std::vector<std::unique_ptr<TVLTrain>> trains;
        for (const Case& c : cases) {
            auto train = std::make_unique<TVLTrain>();
            // The type and the widths are set before the items are appended, because AppendItems
            // hands them on to each item.
            train->Type = QLatin1String(c.type);
            train->SizeWagonLongWidth = c.longWidth;
            train->SizeWagonShortWidth = c.shortWidth;
            // The train gets a copy of the first values, so the formation stays whole for the next
            // train and for the comparison below.
            train->AppendItems(
                std::vector<TVLWaggon::Values>(formation.begin(), formation.begin() + c.items));
            trains.push_back(std::move(train));
        }
        QSet<const TVLWaggon*> seen;
        for (std::size_t t = 0; t < std::size(cases); ++t) {
            const Case& c = cases[t];
            const TVLTrain& train = *trains[t];
            ASSERT_EQ(train.Waggons.size(), c.items) << c.type;
            // The last item appended becomes the current one.
            EXPECT_EQ(train.CurrentWaggon, train.Waggons.back().get()) << c.type;
            for (std::size_t i = 0; i < c.items; ++i) {
                const TVLWaggon& item = *train.Waggons[i];
                const TVLWaggon::Values& v = formation[i];
                // All trains are alive at once, so no address may turn up twice, neither within a
                // train nor between two of them.
                EXPECT_TRUE(!seen.contains(&item)) << c.type << " " << i;
                seen.insert(&item);
                EXPECT_EQ(item.IsWaggon, v.IsWaggon) << c.type << " " << i;
                EXPECT_EQ(item.Length, v.Length) << c.type << " " << i;
                EXPECT_EQ(item.GridRow, v.GridRow) << c.type << " " << i;
                EXPECT_EQ(item.GridCol, v.GridCol) << c.type << " " << i;
                EXPECT_EQ(item.Type, v.Type.text()) << c.type << " " << i;
                EXPECT_EQ(item.No, v.No.text()) << c.type << " " << i;
                EXPECT_EQ(item.Symbols, v.Symbols.text()) << c.type << " " << i;
                EXPECT_EQ(item.DiffDest(), v.DiffDest.text()) << c.type << " " << i;
                EXPECT_EQ(item.SymbolsRegio(), v.SymbolsRegio) << c.type << " " << i;
                // The values said 99, so this fails if an item took its width from them and not
                // from its train.
                EXPECT_EQ(double(item.SizeWagonLongWidth), c.longWidth) << c.type << " " << i;
                EXPECT_EQ(double(item.SizeWagonShortWidth), c.shortWidth) << c.type << " " << i;
                EXPECT_EQ(item.DiffWidthIndex, QLatin1String(c.type) == QLatin1String("TGV") ? 1 : 0) << i;
                EXPECT_FALSE(item.IsNew || item.Marked || item.WaggonAlign != 0) << c.type << " " << i;
            }
        }
        // One item changed, one deleted, one moved to another train: the
        // others as they were.
        trains[0]->Waggons[8]->SetNo(QStringLiteral("77"));
        // With index 3 gone, every later item moves down by one: the former item 8 is now at 7,
        // and the former 21 at 20.
        trains[1]->Waggons.erase(trains[1]->Waggons.begin() + 3);
        trains[3]->Waggons.push_back(std::move(trains[1]->Waggons[20]));
        // Moving the item out left an empty pointer in the list, which has to be removed too.
        trains[1]->Waggons.erase(trains[1]->Waggons.begin() + 20);
        EXPECT_EQ(trains[1]->Waggons[7]->No, QStringLiteral("ATrainsItemsMadeInOnePass"));
        // The same item of the first train was given "77" above; this one in another train keeps
        // the text it was made with.
        EXPECT_EQ(trains[2]->Waggons[8]->No, QStringLiteral("ATrainsItemsMadeInOnePass"));
        // The columns were numbered from 0 by index, so column 21 shows that it is the former item
        // 21 that was moved.
        EXPECT_EQ(trains[3]->Waggons.back()->GridCol, 21);
        EXPECT_EQ(trains[3]->Waggons.back()->DiffDest(), formation[21].DiffDest.text());
#if KVX_PLACE_BLOCKS
        // Checked while the trains still live, and only where items are built to take their places
        // from blocks.
        EXPECT_GT(TVLWaggon::BlocksHeld(), itemBlocks);
#endif
    }
    // The values hold texts of their own. They have to go as well before the pool can be back at
    // the count from the start.
    formation.clear();
    EXPECT_EQ(ItemText::PoolSize(), texts);
    // The block being filled stays for the next items (it may be another
    // than before).
    EXPECT_LE(TVLWaggon::BlocksHeld(), itemBlocks + 1);
}

// Gives the header test its sandbox and needs no station.
class OrderHeaderTest : public kvxtest::SandboxTest {};

TEST_F(OrderHeaderTest, RowsBelongToTheirHeader) {
    auto header = TVLShowCase::FromRawHeader(QStringLiteral("Lumetra Hbf"), QStringLiteral("XLH"),
                                             QStringLiteral("Fahrplanwechsel"), QStringLiteral("01.01.2027"),
                                             QStringLiteral("31.12.2027"));
    // A header made from its raw texts starts without rows, specimens or a paper size.
    EXPECT_TRUE(header->Rows.empty());
    EXPECT_EQ(header->Specimens, 0);
    EXPECT_EQ(header->PaperFormat_Height, 0.0);
    TVLShowCaseRows::Values v;
    v.Gleis = QStringLiteral("1");
    // Create enters the new row in the header's list and sets the row's owner in one step, so the
    // two directions cannot disagree. The caller gets a plain pointer and does not free the row.
    TVLShowCaseRows* row = TVLShowCaseRows::Create(*header, v);
    EXPECT_EQ(header->Rows.size(), 1u);
    EXPECT_EQ(row->Owner, header.get());
    EXPECT_EQ(row->SheetRow, 0);
    TVLShowCaseRows loose;
    // A row built directly belongs to no header, so code that follows Owner has to expect null.
    EXPECT_EQ(loose.Owner, nullptr);
}

// Needs the station as well as the sandbox, because the store and the list of tracks belong to it.
class RendererListTest : public kvxtest::SandboxTest, public kvxtest::TestStation {};

TEST_F(RendererListTest, TheTrainStoreSurvivesEveryChangeOfList) {
    TVLStation* r = &Station();
    // Kept as a plain pointer for the whole test: each change of list has to leave this same
    // object alive and not make a new store that looks alike.
    TVLTrack* store = r->TrainStore;
    ASSERT_TRUE(r->Tracks);
    ASSERT_EQ(r->Tracks->size(), 1u);
    EXPECT_EQ(store->No, QStringLiteral("Zugspeicher"));
    EXPECT_EQ(store->Row2, QStringLiteral(";;;;;;A;;;;B;;;;C;;;;D;;;;E;;;;F;;;"));

    auto list = std::make_unique<TrackList>();
    list->push_back(std::make_unique<TVLTrack>());
    // The given list holds one track and the station adds the store at its end, which makes two.
    // The store must be taken out of the old list before that is freed.
    r->SetTrackList(std::move(list));
    ASSERT_EQ(r->Tracks->size(), 2u);
    EXPECT_EQ(r->Tracks->back().get(), store);

    // A new list is never quite empty: it starts with the store as its one track.
    r->NewTrackList();
    ASSERT_EQ(r->Tracks->size(), 1u);
    EXPECT_EQ(r->Tracks->front().get(), store);
    r->FreeTrackList();
    // Now there is no list at all, not an empty one, so Tracks has to be tested before it is used.
    // The store remains reachable through TrainStore.
    EXPECT_FALSE(r->Tracks);
    EXPECT_EQ(r->TrainStore, store);
}

// Needs the sandbox for its temporary folder, below which the picture paths lie.
class EpsPictureTest : public kvxtest::SandboxTest {};

TEST_F(EpsPictureTest, CarsAndHeadsTakeTheirOwnLibraryFolder) {
    TVLWaggon car;
    // This flag alone chooses the folder: with it the path goes through "Waggons", without it, as
    // for the head below, through "TractionUnits". The rest is the name as set, with ".eps" added.
    // The test creates neither file, so the path is given whether or not the picture exists.
    car.IsWaggon = true;
    car.SetImageFile(QStringLiteral("Fernverkehr/Bistro"));
    TVLWaggon head;
    head.SetImageFile(QStringLiteral("Triebkopf/ICE"));
    EXPECT_EQ(car.EpsImageFile(),
              sandbox.TempFolder() + QStringLiteral("VOD_TMP/Waggons/Fernverkehr/Bistro.eps"));
    EXPECT_EQ(head.EpsImageFile(),
              sandbox.TempFolder() + QStringLiteral("VOD_TMP/TractionUnits/Triebkopf/ICE.eps"));
}
