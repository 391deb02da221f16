/*
 * Checks what a car or engine symbol is made of: which labels and shapes it holds, where they
 * stand, how they look and in which order they are drawn. A test adds an item to the fixture's one
 * train, sets any extra properties, and only then builds a TVLGraphicContainer, whose constructor
 * does all the drawing. The result is read from the container's Items, a list in drawing order, so
 * an index into it or into the shapes filtered from it says what lies under what. Expected places,
 * sizes and colours come mostly from the settings S(), so changed settings values rarely need a
 * changed test. The last test goes one step further and places a finished symbol in a report band.
 */
#include <gtest/gtest.h>

#include "PosterTestSupport.h"
#include "document/VLWaggon.h"

using kvx::ReportLabel;
using kvx::ReportShape;

namespace {

// The fixture keeps one track and one train for the whole test. Items are added to that train and
// held by raw pointer, while each symbol belongs to the test that built it.
class GraphicContainerTest : public postertest::PosterTest {
protected:
    TVLTrain* train = nullptr;
    void SetUp() override {
        PosterTest::SetUp();
        train = AddTrain(AddTrack(QStringLiteral("Gleis 1")), QStringLiteral("07.05"), QStringLiteral("ICE"),
                         QStringLiteral("595"), QStringLiteral("Berlin"));
    }
    // Builds the symbol directly from the item, without pages or a print run. Everything the
    // symbol depends on must be set on the item before this call, because the tests read Items
    // straight afterwards.
    std::unique_ptr<TVLGraphicContainer> Build(TVLWaggon* item) {
        return std::make_unique<TVLGraphicContainer>(item);
    }
    // Filters the shapes out of Items and keeps their order, so the first one returned is the one
    // drawn first. The pointers are borrowed from the container and die with it.
    static std::vector<ReportShape*> Shapes(const TVLGraphicContainer& c) {
        std::vector<ReportShape*> out;
        for (const auto& item : c.Items)
            if (auto* s = dynamic_cast<ReportShape*>(item.get()))
                out.push_back(s);
        return out;
    }
    static std::vector<ReportLabel*> Labels(const TVLGraphicContainer& c) {
        std::vector<ReportLabel*> out;
        for (const auto& item : c.Items)
            if (auto* l = dynamic_cast<ReportLabel*>(item.get()))
                out.push_back(l);
        return out;
    }
    // Compares the whole text, so looking for "2" does not find a car number "12". With several
    // equal labels the one drawn first wins. Callers that use the result without a null check rely
    // on the label being there.
    static ReportLabel* LabelWithText(const TVLGraphicContainer& c, const QString& text) {
        for (ReportLabel* l : Labels(c))
            if (l->Text() == text)
                return l;
        return nullptr;
    }
    // The settings hold colours as WinColor and the report controls hand out QColor, so both sides
    // of a comparison must go through the same conversion.
    static QColor Colour(WinColor c) { return Colours::ToQColor(c); }
};

} // namespace

TEST_F(GraphicContainerTest, ClassTableGivesColoursDigitsAndTheFallback) {
    const VLConfigurationData& s = S();
    EXPECT_EQ(TVLGraphicContainer::ClassOf(QStringLiteral("2. Kl")).Main, s.CMYK_WAGGONCLASS_2);
    EXPECT_EQ(TVLGraphicContainer::ClassOf(QStringLiteral("2")).Digit, QStringLiteral("2"));
    // Class d is expected with a fixed number here, unlike its neighbours, whose colours are
    // compared with settings.
    EXPECT_EQ(TVLGraphicContainer::ClassOf(QStringLiteral("d")).Main, 555258u);
    EXPECT_EQ(TVLGraphicContainer::ClassOf(QStringLiteral("a")).Main, s.CMYK_GREY);
    // Main takes the setting ending in 2 and Second the one ending in 1. The class still does not
    // count as two-coloured: its second colour is not for a left and right half but for the upper
    // half of a two-deck car.
    const auto i = TVLGraphicContainer::ClassOf(QStringLiteral("i"));
    EXPECT_EQ(i.Main, s.CMYK_WAGGONCLASS_i_2);
    EXPECT_EQ(i.Second, s.CMYK_WAGGONCLASS_i_1);
    EXPECT_FALSE(i.TwoColoured);
    EXPECT_EQ(TVLGraphicContainer::ClassOf(QStringLiteral("h")).Digit, QStringLiteral("2"));
    EXPECT_TRUE(TVLGraphicContainer::ClassOf(QStringLiteral("7")).TwoColoured);
    // The first code of the order found anywhere: "1" before "2".
    EXPECT_EQ(TVLGraphicContainer::ClassOf(QStringLiteral("2/1")).Code, u'1');
}

TEST_F(GraphicContainerTest, LongAndShortOneColouredCars) {
    const VLConfigurationData& s = S();
    // "2. Kl" and "2" draw the same long symbol: the colour, then the digit.
    for (const char* type : {"2. Kl", "2"}) {
        auto c = Build(AddCar(train, QString::fromLatin1(type), 2));
        // The exact count comes first, since the lines below index Items directly; it also proves
        // that no pictogram, icon or box slipped in.
        ASSERT_EQ(c->Items.size(), 2u) << type;
        auto* shape = dynamic_cast<ReportShape*>(c->Items[0].get());
        ASSERT_NE(shape, nullptr);
        EXPECT_EQ(shape->BrushColor(), Colour(s.CMYK_WAGGONCLASS_2));
        // An invalid pen colour means that the background has no outline, in contrast to the white
        // icon box of a short car, which has a black one.
        EXPECT_FALSE(shape->PenColor().isValid());
        EXPECT_EQ(shape->Bounds(), QRectF(s.BACKGROUNDWAGON_SHAPE_LEFT_LONG, s.BACKGROUNDWAGON_SHAPE_TOP_LONG,
                                          s.SIZE_Wagon_Long_WIDTH, s.SIZE_Wagon_Long_HEIGHT));
        auto* digit = dynamic_cast<ReportLabel*>(c->Items[1].get());
        ASSERT_NE(digit, nullptr);
        EXPECT_EQ(digit->Text(), QStringLiteral("2"));
        EXPECT_EQ(digit->Font().family, QStringLiteral("Arial"));
        EXPECT_EQ(digit->Font().color, QColor(Qt::white));
        EXPECT_DOUBLE_EQ(digit->Top(), s.BACKGROUNDWAGON_LABLE_TOP_LONG);
    }
    // A short car of class 1 shows no "1"; a short two-coloured car only its main colour.
    for (const char* type : {"1", "4"}) {
        auto c = Build(AddCar(train, QString::fromLatin1(type), 1));
        // One item means a single background and no digit label at all, for class 1 as well as for
        // class 4, although a long car gets a digit label and a long two-coloured car a second
        // shape too.
        ASSERT_EQ(c->Items.size(), 1u) << type;
        auto* shape = dynamic_cast<ReportShape*>(c->Items[0].get());
        ASSERT_NE(shape, nullptr);
        EXPECT_DOUBLE_EQ(shape->Width(), s.SIZE_Wagon_Short_WIDTH);
        EXPECT_EQ(shape->BrushColor(),
                  Colour(type[0] == '1' ? s.CMYK_WAGGONCLASS_1 : s.CMYK_WAGGONCLASS_4_1));
    }
}

TEST_F(GraphicContainerTest, TwoColouredLongCarSplitsTheWidthAndSwapsWithAlignmentTwo) {
    const VLConfigurationData& s = S();
    // Alignments 0 and 1 must give the same picture; only 2 exchanges the colours. The widths and
    // the left edge of the second shape stay the same in all three cases, so the swap concerns the
    // brushes and not the places.
    for (int align : {0, 1, 2}) {
        TVLWaggon* car = AddCar(train, QStringLiteral("3"), 2);
        car->WaggonAlign = align;
        auto c = Build(car);
        const auto shapes = Shapes(*c);
        ASSERT_EQ(shapes.size(), 2u);
        // Half of the whole part of 26.4: 13.
        EXPECT_DOUBLE_EQ(shapes[0]->Width(), 13);
        EXPECT_DOUBLE_EQ(shapes[1]->Width(), s.BACKGROUNDWAGON_SHAPE2_WIDTH_LONG);
        EXPECT_DOUBLE_EQ(shapes[1]->Left(), s.BACKGROUNDWAGON_SHAPE2_LEFT_LONG);
        const bool swapped = align == 2;
        EXPECT_EQ(shapes[0]->BrushColor(), Colour(swapped ? s.CMYK_WAGGONCLASS_3_2 : s.CMYK_WAGGONCLASS_3_1));
        EXPECT_EQ(shapes[1]->BrushColor(), Colour(swapped ? s.CMYK_WAGGONCLASS_3_1 : s.CMYK_WAGGONCLASS_3_2));
        // The (empty) class digit is drawn last, over the colours.
        EXPECT_NE(dynamic_cast<ReportLabel*>(c->Items.back().get()), nullptr);
    }
    TVLWaggon* narrow = AddCar(train, QStringLiteral("6"), 2);
    // The width variant has to be set before Build, as the widths are chosen while the symbol is
    // made.
    narrow->DiffWidthIndex = 1;
    auto c = Build(narrow);
    const auto shapes = Shapes(*c);
    ASSERT_EQ(shapes.size(), 2u);
    // The fraction is cut before halving and the halving is a whole-number division, so an odd
    // whole part loses its half: 17 would give 8.
    EXPECT_DOUBLE_EQ(shapes[0]->Width(), int(int(s.SIZE_Wagon_Long_WIDTH_1) / 2));
    // For width variant 1 the second shape uses the setting ending in _2, while the first one is
    // derived from the setting ending in _1.
    EXPECT_DOUBLE_EQ(shapes[1]->Width(), s.BACKGROUNDWAGON_SHAPE2_WIDTH_LONG_2);
}

TEST_F(GraphicContainerTest, CarNumberIconAndItsAbsenceOnClassNine) {
    const VLConfigurationData& s = S();
    // The number is given with blanks around it and must be found as exactly "12", so the symbol
    // trims it. The class digit "2" is a separate label and does not match.
    auto longCar = Build(AddCar(train, QStringLiteral("2"), 2, {}, QStringLiteral(" 12 ")));
    ReportLabel* number = LabelWithText(*longCar, QStringLiteral("12"));
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(number->Alignment(), kvx::TextAlignment::Center);
    EXPECT_DOUBLE_EQ(number->Left(), s.WAGONICON_NR_LEFT_LONG);
    EXPECT_DOUBLE_EQ(number->Top(), s.WAGONICON_NR_TOP_LONG);
    EXPECT_NEAR(number->Width(), 50 / 3.78, 1e-9); // 50 pixels of a 96-dpi screen
    // The icon is itself a label, the letter "i" in a large size, so it is found by text and does
    // not show up among the shapes.
    ASSERT_NE(LabelWithText(*longCar, QStringLiteral("i")), nullptr);
    EXPECT_EQ(LabelWithText(*longCar, QStringLiteral("i"))->Font().pointSize, 33);

    auto shortCar = Build(AddCar(train, QStringLiteral("2"), 1, {}, QStringLiteral("7")));
    const auto shapes = Shapes(*shortCar);
    ASSERT_EQ(shapes.size(), 2u); // colour, outlined white box
    EXPECT_EQ(shapes[1]->PenColor(), QColor(Qt::black));
    // Left edge and width of the box come from the settings, but its top of 0.44 and its height of
    // 4.6 are fixed numbers that no setting changes.
    EXPECT_EQ(shapes[1]->Bounds(),
              QRectF(s.WAGONICON_SHAPE_LEFT_SHORT, 0.44, s.ICON_WagonBackgroud_WIDTH_SMALL, 4.6));
    EXPECT_DOUBLE_EQ(LabelWithText(*shortCar, QStringLiteral("7"))->Left(), s.WAGONICON_NR_LEFT_SHORT);

    // The same length and number as the first car, so the missing label can only come from class
    // 9.
    auto special = Build(AddCar(train, QStringLiteral("9"), 2, {}, QStringLiteral("12")));
    EXPECT_EQ(LabelWithText(*special, QStringLiteral("12")), nullptr);
}

TEST_F(GraphicContainerTest, PictureFileDrawsOnlyTheExtraDestination) {
    const VLConfigurationData& s = S();
    // Class, pictograms and car number are all filled in on purpose: once a picture is set, none
    // of them may leave a label or shape behind.
    TVLWaggon* car = AddCar(train, QStringLiteral("2"), 2, QStringLiteral("ab"), QStringLiteral("5"));
    car->SetImageFile(QStringLiteral("Fernverkehr\\IC_2Kl"));
    car->SetDiffDest(QStringLiteral("Hamburg"));
    auto c = Build(car);
    ASSERT_EQ(c->Items.size(), 1u);
    auto* dest = dynamic_cast<ReportLabel*>(c->Items[0].get());
    ASSERT_NE(dest, nullptr);
    EXPECT_EQ(dest->Text(), QStringLiteral("Hamburg"));
    EXPECT_EQ(dest->Font().pointSize, 10);
    EXPECT_DOUBLE_EQ(dest->Top(), s.TRAIN_DEST_LABEL_TOP);
    EXPECT_DOUBLE_EQ(dest->Left(), s.TRAIN_DEST_LABEL_LEFT);
    // A head with a picture draws nothing at all.
    TVLWaggon* head = AddHead(train, QStringLiteral("s"), 2);
    head->SetImageFile(QStringLiteral("BR101"));
    EXPECT_TRUE(Build(head)->Items.empty());
    // The test creates neither of the two pictures it names, and building the symbols must still
    // not bring up a message box.
    EXPECT_TRUE(Ui().Boxes().empty());
}

TEST_F(GraphicContainerTest, HeadsAndArrows) {
    const VLConfigurationData& s = S();
    // The type arrives as the escaped text "&lt;", and the label must show the single character
    // "<".
    auto arrow = Build(AddHead(train, QStringLiteral("&lt;"), 1));
    ASSERT_EQ(arrow->Items.size(), 2u);
    auto* glyph = dynamic_cast<ReportLabel*>(arrow->Items[1].get());
    EXPECT_EQ(glyph->Text(), QStringLiteral("<"));
    EXPECT_EQ(glyph->Font().family, QStringLiteral("ZR"));
    EXPECT_EQ(glyph->Font().pointSize, 20);
    // Arrows have a left edge of their own, apart from those used for the other short heads below.
    EXPECT_DOUBLE_EQ(glyph->Left(), s.LOC_LABEL_LEFT_ARROW);

    auto regional = Build(AddHead(train, QStringLiteral("Ü"), 1));
    // Among the short heads "Ü" has its own left edge and "Ä" takes the general one, so the place
    // depends on the letter and not just on the length.
    EXPECT_DOUBLE_EQ(regional->Items[1]->Left(), s.LOC_LABEL_LEFT_SHORT_REGIO);
    auto other = Build(AddHead(train, QStringLiteral("Ä"), 1));
    EXPECT_DOUBLE_EQ(other->Items[1]->Left(), s.LOC_LABEL_LEFT_SHORT);
    // Point sizes are whole numbers, so a setting with a fraction is cut and not rounded; the
    // expected value needs the same cast.
    EXPECT_EQ(dynamic_cast<ReportLabel*>(other->Items[1].get())->Font().pointSize, int(s.LOC_SHORT_SIZE));

    auto power = Build(AddHead(train, QStringLiteral("q"), 2));
    EXPECT_EQ(power->Items[0]->Bounds(), QRectF(s.LOC_SHAPE_LEFT_LONG, s.LOC_SHAPE_TOP_LONG,
                                                s.SIZE_Wagon_Long_WIDTH, s.SIZE_Wagon_Long_HEIGHT));
    // Length class 0: a shape and a label, placed by no setting.
    auto bare = Build(AddHead(train, QStringLiteral("s"), 0));
    // The two items are still made, but without a length to choose settings by they stay at 0.
    ASSERT_EQ(bare->Items.size(), 2u);
    EXPECT_EQ(bare->Items[0]->Left(), 0);
    EXPECT_EQ(bare->Items[1]->Top(), 0);
}

TEST_F(GraphicContainerTest, NotDailyPlaceholderAndRunningDayText) {
    const VLConfigurationData& s = S();
    // The blank between the letters and "U" takes no visible part: a and b fill slots 1 and 2,
    // while "U" goes to a place of its own, outside the row.
    auto placeholder = Build(AddCar(train, QStringLiteral("2"), 2, QStringLiteral("ab U")));
    ReportLabel* u = LabelWithText(*placeholder, QStringLiteral("U"));
    ASSERT_NE(u, nullptr);
    EXPECT_DOUBLE_EQ(u->Top(), s.ICON_TOP_POS16_LONG_LABEL);
    EXPECT_DOUBLE_EQ(u->Left(), s.ICON_LEFT_POS16_LONG_LABEL);
    EXPECT_EQ(u->Font().pointSize, int(s.ICON_SIZE_POS16_LONG_LABEL));
    // a and b in slots 1 and 2.
    EXPECT_DOUBLE_EQ(LabelWithText(*placeholder, QStringLiteral("a"))->Left(), s.ICON_LEFT_POS1_LONG_LABEL);
    EXPECT_DOUBLE_EQ(LabelWithText(*placeholder, QStringLiteral("b"))->Left(), s.ICON_LEFT_POS2_LONG_LABEL);

    // The placeholder first: a and b move up to slots 2 and 3.
    auto first = Build(AddCar(train, QStringLiteral("2"), 2, QStringLiteral("U ab")));
    EXPECT_DOUBLE_EQ(LabelWithText(*first, QStringLiteral("a"))->Left(), s.ICON_LEFT_POS2_LONG_LABEL);
    EXPECT_DOUBLE_EQ(LabelWithText(*first, QStringLiteral("b"))->Left(), s.ICON_LEFT_POS3_LONG_LABEL);

    // Start, connecting word, end and the text expected from them. An end of "<K" counts as no end
    // and takes the connecting word with it, so "Sa", "und", "<K" gives just "Sa".
    const struct {
        const char* from;
        const char* andOr;
        const char* to;
        const char* text;
    } days[] = {
        {"Mo", "bis", "Fr", "Mo bis Fr"}, {"Sa", "und", "<K", "Sa"}, {"Sa", "und", "So", "Sa und So"}};
    for (const auto& d : days) {
        // The "U" in the pictograms is what the running days replace; the pictogram a beside it
        // has no part in the text.
        TVLWaggon* car = AddCar(train, QStringLiteral("2"), 2, QStringLiteral("aU"));
        car->SetLimitFrom(QString::fromLatin1(d.from));
        car->SetAndOr(QString::fromLatin1(d.andOr));
        car->SetLimitTo(QString::fromLatin1(d.to));
        auto c = Build(car);
        ReportLabel* text = LabelWithText(*c, QString::fromLatin1(d.text));
        ASSERT_NE(text, nullptr) << d.text;
        // The label keeps the fixed width of its setting and wraps inside it. With automatic
        // sizing a long text such as "Mo bis Fr" could spread over the neighbouring pictograms.
        EXPECT_FALSE(text->AutoSize());
        EXPECT_TRUE(text->WordWrap());
        EXPECT_EQ(text->Font().family, QStringLiteral("Arial"));
        EXPECT_DOUBLE_EQ(text->Width(), s.ICON_Width_POS17_LONG_LABEL);
        EXPECT_DOUBLE_EQ(text->Top(), s.ICON_TOP_POS17_LONG_LABEL);
        // With weekdays there is no placeholder.
        EXPECT_EQ(LabelWithText(*c, QStringLiteral("U")), nullptr);
    }
}

TEST_F(GraphicContainerTest, DoubleDeckLetterDrawsBarsOnlyWithoutCarNumber) {
    const VLConfigurationData& s = S();
    // The temporary symbol lives until the end of this expression, which is long enough for
    // counting; the shape pointers must not be kept beyond it.
    EXPECT_TRUE(
        Shapes(*Build(AddCar(train, QStringLiteral("2"), 2, QStringLiteral("Z"), QStringLiteral("3"))))
            .size() == 2); // colour, icon box; no bar
    const QColor black = Colour(s.CMYK_BLACK);
    // Picks out the bars by black colour and by their exact top edge, so black shapes at another
    // height are not counted. The exact comparison works only while the top is taken from the
    // setting unchanged.
    auto bars = [&](const TVLGraphicContainer& c) {
        std::vector<ReportShape*> out;
        for (ReportShape* shape : Shapes(c))
            if (shape->BrushColor() == black && shape->Top() == s.POSITION_DoubleStack_TOP)
                out.push_back(shape);
        return out;
    };
    auto whole = Build(AddCar(train, QStringLiteral("2"), 2, QStringLiteral("Z")));
    ASSERT_EQ(bars(*whole).size(), 1u);
    EXPECT_DOUBLE_EQ(bars(*whole)[0]->Width(), s.SIZE_Wagon_Long_WIDTH);
    // A pictogram beside "Z" divides the bar of a long car into two halves, the second with its
    // own left edge; "Z" alone gave one bar over the full width.
    auto split = Build(AddCar(train, QStringLiteral("2"), 2, QStringLiteral("aZ")));
    ASSERT_EQ(bars(*split).size(), 2u);
    EXPECT_DOUBLE_EQ(bars(*split)[0]->Width(), s.SIZE_Wagon_Long_DoubleStack_Half_WIDTH);
    EXPECT_DOUBLE_EQ(bars(*split)[1]->Left(), s.SIZE_Wagon_Long_DoubleStack_Half2_LEFT);
    // The short car also gets the half-width bar when a pictogram stands beside "Z", but only one
    // of them.
    auto shortCar = Build(AddCar(train, QStringLiteral("2"), 1, QStringLiteral("aZ")));
    ASSERT_EQ(bars(*shortCar).size(), 1u);
    EXPECT_DOUBLE_EQ(bars(*shortCar)[0]->Width(), s.SIZE_Wagon_Short_DoubleStack_Half_WIDTH);
}

TEST_F(GraphicContainerTest, TwoDeckCarsHaveSplitBarsAndDeckSlots) {
    const VLConfigurationData& s = S();
    TVLWaggon* regio = AddCar(train, QStringLiteral("i"), 2, QStringLiteral("ab"));
    // The lower deck has its own pictogram string: a and b go to the upper deck, k to the lower
    // one.
    regio->SetSymbolsRegio(QStringLiteral("k"));
    auto c = Build(regio);
    const auto shapes = Shapes(*c);
    // Background in part 2, the upper half in part 1, then the black bar.
    ASSERT_GE(shapes.size(), 3u);
    EXPECT_EQ(shapes[0]->BrushColor(), Colour(s.CMYK_WAGGONCLASS_i_2));
    EXPECT_EQ(shapes[1]->BrushColor(), Colour(s.CMYK_WAGGONCLASS_i_1));
    EXPECT_DOUBLE_EQ(shapes[1]->Height(), s.SIZE_Wagon_Long_HEIGHT / 2);
    EXPECT_EQ(shapes[2]->Bounds(),
              QRectF(0, s.POSITION_Regio_TOP, s.SIZE_Wagon_Long_WIDTH, s.POSITION_Regio_HEIGHT));
    // In these setting names the first TOP or BOTTOM is the deck and the next word the coordinate:
    // this is the left edge in the upper deck, and the line below reads the top edge in the lower
    // deck.
    EXPECT_DOUBLE_EQ(LabelWithText(*c, QStringLiteral("b"))->Left(), s.ICON_REGIO_TOP_LEFT_POS2_LONG_LABEL);
    EXPECT_DOUBLE_EQ(LabelWithText(*c, QStringLiteral("k"))->Top(), s.ICON_REGIO_BOTTOM_TOP_POS1_LONG_LABEL);

    // A short two-deck car shows two pictograms per deck.
    auto shortRegio = Build(AddCar(train, QStringLiteral("h"), 1, QStringLiteral("abc")));
    EXPECT_NE(LabelWithText(*shortRegio, QStringLiteral("b")), nullptr);
    // The third pictogram is dropped altogether, not moved to the origin as the fifth one of an
    // ordinary long car is.
    EXPECT_EQ(LabelWithText(*shortRegio, QStringLiteral("c")), nullptr);
    // Class h: no coloured half, only the bar.
    EXPECT_EQ(Shapes(*shortRegio)[1]->BrushColor(), Colour(s.CMYK_BLACK));
}

TEST_F(GraphicContainerTest, PictogramSlotsFollowLengthWidthAndCarNumber) {
    const VLConfigurationData& s = S();
    // A short car with a number uses the slot-3 to slot-6 places.
    auto numbered = Build(AddCar(train, QStringLiteral("2"), 1, QStringLiteral("abcd"), QStringLiteral("4")));
    EXPECT_DOUBLE_EQ(LabelWithText(*numbered, QStringLiteral("a"))->Left(), s.ICON_LEFT_POS3_SHORT_LABEL);
    EXPECT_DOUBLE_EQ(LabelWithText(*numbered, QStringLiteral("d"))->Left(), s.ICON_LEFT_POS6_SHORT_LABEL);
    auto plain = Build(AddCar(train, QStringLiteral("2"), 1, QStringLiteral("ab")));
    EXPECT_DOUBLE_EQ(LabelWithText(*plain, QStringLiteral("a"))->Left(), s.ICON_LEFT_POS1_SHORT_LABEL);
    // Width variant 1 with a number: slots 1 and 3 share POS3, 2 and 4 POS4.
    TVLWaggon* narrow = AddCar(train, QStringLiteral("2"), 2, QStringLiteral("abcd"), QStringLiteral("4"));
    narrow->DiffWidthIndex = 1;
    auto n = Build(narrow);
    // a and c share a left edge, so for this narrow car the slot number alone does not tell the
    // column: slots 1 and 3 fall together, and slot 4 uses the second column.
    EXPECT_DOUBLE_EQ(LabelWithText(*n, QStringLiteral("a"))->Left(), s.ICON_LEFT_POS3_SHORT18_LABEL);
    EXPECT_DOUBLE_EQ(LabelWithText(*n, QStringLiteral("c"))->Left(), s.ICON_LEFT_POS3_SHORT18_LABEL);
    EXPECT_DOUBLE_EQ(LabelWithText(*n, QStringLiteral("d"))->Left(), s.ICON_LEFT_POS4_SHORT18_LABEL);
    // A fifth pictogram stands at the item's origin.
    auto five = Build(AddCar(train, QStringLiteral("2"), 2, QStringLiteral("abcde")));
    // It is drawn nevertheless: a slot without a place setting leaves the label at 0, 0 and does
    // not suppress it.
    EXPECT_EQ(LabelWithText(*five, QStringLiteral("e"))->Left(), 0);
    EXPECT_EQ(LabelWithText(*five, QStringLiteral("e"))->Top(), 0);
}

TEST_F(GraphicContainerTest, PlainAndBoxedLettersAndTheirMarks) {
    const VLConfigurationData& s = S();
    // Four letters, one for each way of drawing: bare, in a box, in a box with a red mark over
    // grey, and in a box with an underscore. They also fill slots 1 to 4 in turn.
    auto c = Build(AddCar(train, QStringLiteral("2"), 2, QStringLiteral("GgCf")));
    // G: no box, size 6; g: a white box, size 13.
    EXPECT_EQ(LabelWithText(*c, QStringLiteral("G"))->Font().pointSize, 6);
    EXPECT_EQ(LabelWithText(*c, QStringLiteral("g"))->Font().pointSize, 13);
    // The background and its digit, then G, g box, g, C box, C, grey box,
    // "~", f box, f, "_".
    std::vector<QString> order;
    for (const auto& item : c->Items) {
        // Turns each item into a word so that the whole drawing order can be compared at once.
        // Shapes are told apart only by the grey brush, so the class background also reads as
        // "box". The cast assumes that whatever is not a label is a shape.
        if (auto* l = dynamic_cast<ReportLabel*>(item.get()))
            order.push_back(l->Text());
        else
            order.push_back(dynamic_cast<ReportShape*>(item.get())->BrushColor() == Colour(s.CMYK_GREY)
                                ? QStringLiteral("grey")
                                : QStringLiteral("box"));
    }
    // Twelve entries: 2 for the background and its digit, 1 for G, 2 for g, 4 for C and 3 for f. A
    // box must come before its letter and the grey box before "~", or it would cover them.
    const std::vector<QString> expected = {"box", "2",    "G", "box", "g", "box",
                                           "C",   "grey", "~", "box", "f", "_"};
    EXPECT_EQ(order, expected);
    ReportLabel* tilde = LabelWithText(*c, QStringLiteral("~"));
    ReportLabel* letterC = LabelWithText(*c, QStringLiteral("C"));
    // "C" in slot 3 of a long car: the top moves by _C as well.
    EXPECT_DOUBLE_EQ(tilde->Top(), letterC->Top() + s.WACONICON_COLOR_LABEL_TOP_POINT +
                                       s.WACONICON_COLOR_LABEL_TOP_POINT_C);
    EXPECT_DOUBLE_EQ(tilde->Left(), letterC->Left() + s.WACONICON_COLOR_LABEL_LEFT_POINT);
    EXPECT_EQ(tilde->Font().color, Colour(s.CMYK_TRAFFICRED));
    ReportLabel* underscore = LabelWithText(*c, QStringLiteral("_"));
    ReportLabel* letterF = LabelWithText(*c, QStringLiteral("f"));
    EXPECT_DOUBLE_EQ(underscore->Top(), letterF->Top() + s.WACONICON_COLOR_LABEL_TOP_NOSMOKE);
}

TEST_F(GraphicContainerTest, RunningDayTextIsWhiteOnDarkGreenOnly) {
    // A settings colour of exactly 32768 for class 5.
    S().CMYK_WAGGONCLASS_5 = 32768;
    for (const char* type : {"5", "2"}) {
        TVLWaggon* car = AddCar(train, QString::fromLatin1(type), 2, QStringLiteral("U"));
        // Only the start is set, so the text is the bare day "Mo" without connecting word or end.
        car->SetLimitFrom(QStringLiteral("Mo"));
        auto c = Build(car);
        ReportLabel* text = LabelWithText(*c, QStringLiteral("Mo"));
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->Font().color, type[0] == '5' ? QColor(Qt::white) : Colour(S().CMYK_BLACK)) << type;
    }
}

TEST_F(GraphicContainerTest, PlacingMovesByTheOffsetsUnlessSkipped) {
    auto c = Build(AddCar(train, QStringLiteral("2"), 2, QStringLiteral("a")));
    kvx::ReportContainer band(QStringLiteral("qrTrainSubDetail"));
    // The places are noted before any call, because placing changes the items themselves and keeps
    // no copy of the old values.
    std::vector<QPointF> before;
    for (const auto& item : c->Items)
        before.emplace_back(item->Left(), item->Top());
    // With the skip flag the call still returns true but neither moves the items nor puts them
    // into the band.
    EXPECT_TRUE(c->SetBeforePrint(&band, true, 5, 100));
    for (size_t i = 0; i < c->Items.size(); ++i) {
        EXPECT_EQ(c->Items[i]->Parent(), nullptr);
        EXPECT_EQ(QPointF(c->Items[i]->Left(), c->Items[i]->Top()), before[i]);
    }
    // Two calls on purpose: the offsets add up, they do not set a place. The third argument goes
    // to the top and the fourth to the left, so 2 x 5 gives 10 down and 2 x 100 gives 200 to the
    // right.
    EXPECT_TRUE(c->SetBeforePrint(&band, false, 5, 100));
    EXPECT_TRUE(c->SetBeforePrint(&band, false, 5, 100));
    for (size_t i = 0; i < c->Items.size(); ++i) {
        EXPECT_EQ(c->Items[i]->Parent(), &band);
        EXPECT_NEAR(c->Items[i]->Left(), before[i].x() + 200, 1e-9);
        EXPECT_NEAR(c->Items[i]->Top(), before[i].y() + 10, 1e-9);
    }
    // The second call must not enter the items in the band again, or the count would be double.
    EXPECT_EQ(band.Controls().size(), c->Items.size());
}
