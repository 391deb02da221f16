/*
 * Checks which entries a TVLLegendeContainer collects from the trains and cars of one or several
 * tracks, how it words them per language and where it places them. Trains and cars are added
 * before the container is constructed, because the entry lists and ReportElements are read
 * straight after construction with no further call. Expected positions are worked out in pixels
 * from the configuration values of S(), while elements store millimetres, so Px() stands between
 * the two. One test wraps single entries without a container, and the last one runs a whole print
 * job and looks for the legend in the printed page.
 */
#include <gtest/gtest.h>

#include "PosterTestSupport.h"
#include "document/VLWaggon.h"
#include "poster/VLLegendeContainer.h"
#include "poster/VLPrintOptions.h"

using kvx::ReportLabel;
using Item = TVLLegendeContainerLegendItem;

namespace {

// GoogleTest builds a new fixture object for each test, so SetUp assigns the track again before a
// test body runs. The static helpers read entries without changing them.
class LegendTest : public postertest::PosterTest {
protected:
    // Borrowed pointer to the track that AddTrack returns; nothing in the fixture deletes it.
    TVLTrack* track = nullptr;
    void SetUp() override {
        PosterTest::SetUp();
        // Text widths now come from the counting measure and not from a font on the machine. The
        // wrapping test relies on this when it sets TextWidth against CountedWidth.
        kvx::TextMeasure::Install(std::make_unique<postertest::CountingMeasure>());
        track = AddTrack(QStringLiteral("Gleis 5"));
    }
    // The captions of an entry's text labels, in order.
    static QStringList Captions(const Item& item) {
        // The cast below is unchecked, so this may be called only for entries whose TextLabels are
        // all ReportLabel objects. A caption keeps its leading blank, as in " Wagennummer".
        QStringList out;
        for (const auto& control : item.TextLabels)
            out << static_cast<ReportLabel*>(control.get())->Text();
        return out;
    }
    // Gives the first entry whose Text matches exactly, or null if there is none. The pointer is
    // borrowed and does not keep the entry alive, so the container has to outlive its use.
    static const Item* Find(const LegendItemList& items, const QString& text) {
        for (const auto& item : items)
            if (item->Text == text)
                return item.get();
        return nullptr;
    }
    static QStringList Texts(const LegendItemList& items) {
        QStringList out;
        for (const auto& item : items)
            out << item->Text;
        return out;
    }
    // A layout position of an element in 96-dpi pixels.
    static double Px(double mm) { return mm * 3.78; }
};

} // namespace

TEST_F(LegendTest, TrackWithoutTrainsStillShowsTheCarIconAndTheWeekdays) {
    const VLConfigurationData& s = S();
    TVLLegendeContainer legend(track, 1);
    EXPECT_TRUE(legend.TrainTypeItems.empty());
    EXPECT_TRUE(legend.ClassItems.empty());
    // The entry "i" does not depend on a car being there, so one pictogram is expected for an
    // empty track. For the same reason the pictogram lists of the later tests start with "i".
    ASSERT_EQ(legend.PictogramItems.size(), 1u);
    EXPECT_EQ(legend.PictogramItems[0]->Text, QStringLiteral("i"));
    EXPECT_EQ(Captions(*legend.PictogramItems[0]), QStringList{QStringLiteral(" Wagennummer")});
    EXPECT_EQ(Texts(legend.ExtraItems), QStringList({"Mo", "Di", "Mi", "Do", "Fr", "Sa", "So"}));
    // Three group steps before the weekdays; "Mo" stands 2 pixels above its line.
    const ReportLabel* monday = nullptr;
    // ReportElements mixes shapes and labels, so the dynamic cast picks out the labels, and other
    // elements give null and are passed over.
    for (const auto& element : legend.ReportElements)
        if (auto* label = dynamic_cast<ReportLabel*>(element.get());
            label && label->Text() == QLatin1String("Mo"))
            monday = label;
    ASSERT_NE(monday, nullptr);
    // The category and class groups are empty here and still take their step to the right, hence
    // the factor 3 and not 1.
    EXPECT_NEAR(Px(monday->Left()), s.INITIAL_POSITION_LEFT + 3 * s.COLUMN_SPACE_RIGHT, 1e-6);
    EXPECT_NEAR(Px(monday->Top()), s.INITIAL_POSITION_DOWN - 2, 1e-6);
    EXPECT_TRUE(Ui().Boxes().empty());
}

TEST_F(LegendTest, CollectsCategoriesClassesAndPictogramsInSortOrder) {
    // The category is given as "ICE 5", yet the entry expected below is "ICE" alone.
    TVLTrain* ice =
        AddTrain(track, QStringLiteral("07.00"), QStringLiteral("ICE 5"), QStringLiteral("5"), {});
    ice->Type2 = QStringLiteral("TGV"); // only the first category counts
    // The last argument is read letter by letter: "bZ" here and "a C" on the next car give the
    // entries b, a and C, while the blank and the "Z" give none.
    AddCar(ice, QStringLiteral("2"), 2, QStringLiteral("bZ"));
    AddCar(ice, QStringLiteral("1"), 2, QStringLiteral("a C"));
    AddHead(ice, QStringLiteral("q"), 2);
    AddHead(ice, QStringLiteral(">"), 1);
    TVLTrain* re = AddTrain(track, QStringLiteral("08.00"), QStringLiteral("RE"), QStringLiteral("1"), {});
    TVLWaggon* limited = AddCar(re, QStringLiteral("f"), 1, QStringLiteral("U"));
    // The limitation is what brings the "U" entry, ahead of the weekdays in ExtraItems. The same
    // car also carries "U" among its pictograms, which must not show up in PictogramItems.
    limited->SetUseLimitation(true);
    // Added after the RE but expected before it, so the order of the list has to come from the
    // sort values and not from the order of adding.
    AddTrain(track, QStringLiteral("09.00"), QStringLiteral("IC"), QStringLiteral("2"), {});

    TVLLegendeContainer legend(track, 1);
    // SYMBOLS_TRAINTYPES: ICE 10, IC 20, RE 70.
    EXPECT_EQ(Texts(legend.TrainTypeItems), QStringList({"ICE", "IC", "RE"}));
    EXPECT_EQ(Captions(*legend.TrainTypeItems[0]), QStringList{QStringLiteral(" InterCityExpress")});
    // "1.Kl" sorts before "2.Kl"; "f", ">" and the head give no entry.
    EXPECT_EQ(Texts(legend.ClassItems), QStringList({"1.Kl", "2.Kl"}));
    // C (SYMBOLS_G 150) before a (160) and b (180); no "Z"; "U" only as the extra.
    EXPECT_EQ(Texts(legend.PictogramItems), QStringList({"i", "C", "a", "b"}));
    EXPECT_TRUE(legend.NotDailySeen);
    ASSERT_FALSE(legend.ExtraItems.empty());
    EXPECT_EQ(legend.ExtraItems[0]->Text, QStringLiteral("U"));
    EXPECT_EQ(Captions(*legend.ExtraItems[0]), QStringList{QStringLiteral(" Wagen verkehrt nicht täglich")});
    // The class box of "1.Kl" carries the white digit.
    const Item* first = Find(legend.ClassItems, QStringLiteral("1.Kl"));
    // Parts holds the box first and the digit second. The unchecked casts below depend on that
    // order and on there being two parts, so the size is asserted first.
    ASSERT_EQ(first->Parts.size(), 2u);
    EXPECT_EQ(static_cast<kvx::ReportShape*>(first->Parts[0].get())->BrushColor(),
              Colours::ToQColor(S().CMYK_WAGGONCLASS_1));
    EXPECT_EQ(static_cast<ReportLabel*>(first->Parts[1].get())->Text(), QStringLiteral("1"));
    // "C": a grey half box and the red mark.
    const Item* comfort = Find(legend.PictogramItems, QStringLiteral("C"));
    ASSERT_EQ(comfort->Parts.size(), 2u);
    EXPECT_EQ(static_cast<ReportLabel*>(comfort->Parts[1].get())->Text(), QStringLiteral("~"));
}

// The legend of a poster of several tracks (the collective poster) explains
// the trains that each track shows on it: every track's, up to the trains
// a track block holds.
TEST_F(LegendTest, APosterOfSeveralTracksExplainsTheTrainsItShowsOfEach) {
    TVLTrack* second = AddTrack(QStringLiteral("Gleis 6"));
    AddCar(AddTrain(track, QStringLiteral("07.00"), QStringLiteral("ICE"), QStringLiteral("5"), {}),
           QStringLiteral("1"), 2, QStringLiteral("a"));
    AddCar(AddTrain(second, QStringLiteral("07.10"), QStringLiteral("IC"), QStringLiteral("6"), {}),
           QStringLiteral("2"), 2, QStringLiteral("b"));
    AddCar(AddTrain(second, QStringLiteral("07.20"), QStringLiteral("RE"), QStringLiteral("7"), {}),
           QStringLiteral("1"), 2, QStringLiteral("C"));
    // A limit of -1 takes every train. With 1, the first track gives its ICE and the second only
    // the IC of 07.10, so "RE" and its "C" drop out, while "1.Kl" stays through the car of the
    // ICE. With 0 no train counts and just the fixed "i" is left.
    const struct {
        int trainsPerTrack;
        QStringList categories, classes, pictograms;
    } cases[] = {
        {-1, {"ICE", "IC", "RE"}, {"1.Kl", "2.Kl"}, {"i", "C", "a", "b"}},
        {1, {"ICE", "IC"}, {"1.Kl", "2.Kl"}, {"i", "a", "b"}},
        {0, {}, {}, {"i"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.trainsPerTrack);
        TVLLegendeContainer legend({track, second}, c.trainsPerTrack, 1);
        EXPECT_EQ(Texts(legend.TrainTypeItems), c.categories);
        EXPECT_EQ(Texts(legend.ClassItems), c.classes);
        EXPECT_EQ(Texts(legend.PictogramItems), c.pictograms);
    }
}

TEST_F(LegendTest, TextsPerLanguageWithSeparatorsAndBandCaptions) {
    TVLTrain* t = AddTrain(track, QStringLiteral("07.00"), QStringLiteral("IC"), QStringLiteral("5"), {});
    AddCar(t, QStringLiteral("1"), 2, QStringLiteral("p"));
    AddCar(t, QStringLiteral("e"), 2);
    // Variant 1 is German, 2 adds English, 3 adds French and 4 adds both. Each label but the last
    // ends in " / ", and an entry with German text alone gets no separator even in variant 4.
    // Unused band captions hold one blank. In variant 3 the French text goes into
    // qrlStandortTextEng, since that field takes the first foreign language and qrlStandortTextFra
    // is filled only when there are two.
    const struct {
        int variant;
        QStringList first;     // the lines of "1.Kl"
        QStringList bistro;    // "e.Kl", German only
        const char* header;    // qrlLegendeHeaderMultiLang
        const char* you;       // qrlStandortTextEng
        const char* youFrench; // qrlStandortTextFra
    } cases[] = {
        {1, {" 1. Klasse"}, {" BordBistro"}, " ", " ", " "},
        {2, {" 1. Klasse / ", " 1st class"}, {" BordBistro"}, "Key to symbols", "You are here", " "},
        {3, {" 1. Klasse / ", " 1re classe"}, {" BordBistro"}, "Légende", "Vous êtes ici", " "},
        {4,
         {" 1. Klasse / ", " 1st class / ", " 1re classe"},
         {" BordBistro"},
         "Key to symbols / Légende",
         "You are here",
         "Vous êtes ici"},
    };
    for (const auto& c : cases) {
        // The container writes the band captions into the form it is given. A new form per case
        // keeps the captions of one variant from passing for those of the next.
        TPrintForm* form = NewReportWindow();
        TVLLegendeContainer legend(track, c.variant, form);
        const Item* first = Find(legend.ClassItems, QStringLiteral("1.Kl"));
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(Captions(*first), c.first) << c.variant;
        // Lines are counted, not labels: variant 4 has three labels here and still one line.
        EXPECT_EQ(first->LineCount, 1);
        EXPECT_EQ(Captions(*Find(legend.ClassItems, QStringLiteral("e.Kl"))), c.bistro) << c.variant;
        // "p" is German only as well.
        EXPECT_EQ(Captions(*Find(legend.PictogramItems, QStringLiteral("p"))),
                  QStringList{QStringLiteral(" BordRestaurant")});
        // The languages share the line: each label starts where the one before ends.
        if (first->TextLabels.size() > 1) {
            auto* de = static_cast<ReportLabel*>(first->TextLabels[0].get());
            auto* next = static_cast<ReportLabel*>(first->TextLabels[1].get());
            // TextWidth is in pixels and Left in millimetres, so the distance is converted first.
            // No gap is added between the labels, because the separator is already part of the
            // first label's text.
            EXPECT_NEAR(Px(next->Left() - de->Left()), TPrintForm::TextWidth(de->Font(), de->Text()), 1e-6);
            EXPECT_TRUE(next->Font().italic);
            EXPECT_DOUBLE_EQ(next->Top(), de->Top());
        }
        EXPECT_EQ(form->qrlLegendeHeaderMultiLang->Text(), QString::fromUtf8(c.header)) << c.variant;
        EXPECT_EQ(form->qrlStandortTextEng->Text(), QString::fromUtf8(c.you)) << c.variant;
        EXPECT_EQ(form->qrlStandortTextFra->Text(), QString::fromUtf8(c.youFrench)) << c.variant;
        EXPECT_EQ(form->qrlSlash1->Text(), c.variant > 1 ? QStringLiteral("/") : QStringLiteral(" "));
    }
}

TEST_F(LegendTest, LongTextsWrapAndAWordWiderThanALineStandsAlone) {
    const double width = S().LANGUAGE_WIDTH; // mm
    // An entry can be wrapped on its own: BuildTextLines fills TextLabels and LineCount from the
    // text fields, with no track or container involved.
    Item entry(QStringLiteral("x"), 1, Item::CarClass);
    // Seven-letter words of 11 points: find how many fit on a line.
    entry.TextDE = QStringLiteral("aaaaaaa bbbbbbb ccccccc ddddddd eeeeeee fffffff ggggggg hhhhhhh");
    ASSERT_TRUE(entry.BuildTextLines());
    EXPECT_GT(entry.LineCount, 1);
    for (const auto& label : entry.TextLabels) {
        auto* l = static_cast<ReportLabel*>(label.get());
        // A line may exceed the width by one character, which matches the blank it starts with.
        // The factor 0.26455 is 1 / 3.78 and turns pixels into millimetres.
        EXPECT_LE((TPrintForm::TextWidth(l->Font(), l->Text()) - postertest::CountedWidth(1, 11)) * 0.26455,
                  width)
            << l->Text().toStdString();
    }
    // With one language each line is a single label, so index 1 is the second line.
    EXPECT_EQ(static_cast<ReportLabel*>(entry.TextLabels[1].get())->Top(), 20);

    Item huge(QStringLiteral("x"), 1, Item::CarClass);
    // A word of 200 letters cannot be broken, so it keeps a line to itself even though it is too
    // wide, and " kurz" moves to the next. Two lines, not three, means that no empty line is put
    // in front of the long word.
    huge.TextDE = QString(200, u'w') + QStringLiteral(" kurz");
    ASSERT_TRUE(huge.BuildTextLines());
    EXPECT_EQ(huge.LineCount, 2);
    EXPECT_EQ(Captions(huge),
              QStringList({QStringLiteral(" ") + QString(200, u'w'), QStringLiteral(" kurz")}));

    // No text is not a failure: the call still returns true and leaves zero lines.
    Item empty(QStringLiteral("x"), 1, Item::CarClass);
    ASSERT_TRUE(empty.BuildTextLines());
    EXPECT_EQ(empty.LineCount, 0);
}

TEST_F(LegendTest, NotDailyEntryStartsTheWeekdaysInAColumnOfTheirOwn) {
    const VLConfigurationData& s = S();
    TVLWaggon* car =
        AddCar(AddTrain(track, QStringLiteral("07.00"), QStringLiteral("RE"), QStringLiteral("1"), {}),
               QStringLiteral("2"), 2);
    car->SetUseLimitation(true);
    TVLLegendeContainer legend(track, 1);
    const ReportLabel* u = nullptr;
    const ReportLabel* monday = nullptr;
    for (const auto& element : legend.ReportElements) {
        auto* label = dynamic_cast<ReportLabel*>(element.get());
        if (label && label->Text() == QLatin1String("U"))
            u = label;
        if (label && label->Text() == QLatin1String("Mo"))
            monday = label;
    }
    ASSERT_NE(u, nullptr);
    ASSERT_NE(monday, nullptr);
    EXPECT_EQ(u->Font().family, QStringLiteral("ZR"));
    EXPECT_EQ(u->Font().pointSize, 30);
    EXPECT_EQ(u->Font().color, Colours::ToQColor(s.CMYK_TRAFFICRED));
    // This is where "Mo" stands when no car is limited. With the "U" entry, "U" takes that column
    // 10 pixels further right, and the weekdays move on by one column step plus 50 pixels while
    // their height stays the same.
    const double groups = s.INITIAL_POSITION_LEFT + 3 * s.COLUMN_SPACE_RIGHT;
    EXPECT_NEAR(Px(u->Left()), groups + 10, 1e-6);
    EXPECT_NEAR(Px(monday->Left()), groups + s.COLUMN_SPACE_RIGHT + 50, 1e-6);
    EXPECT_NEAR(Px(monday->Top()), s.INITIAL_POSITION_DOWN - 2, 1e-6);
}

TEST_F(LegendTest, ACategoryWithoutTextCountsAsAFullColumn) {
    const VLConfigurationData& s = S();
    // "XYZ" has no long name (and sorts first, without a sort value).
    AddTrain(track, QStringLiteral("07.00"), QStringLiteral("XYZ"), QStringLiteral("1"), {});
    AddTrain(track, QStringLiteral("08.00"), QStringLiteral("ICE"), QStringLiteral("2"), {});
    TVLLegendeContainer legend(track, 1);
    ASSERT_EQ(Texts(legend.TrainTypeItems), QStringList({"XYZ", "ICE"}));
    EXPECT_EQ(legend.TrainTypeItems[0]->LineCount, 0);
    const ReportLabel* ice = nullptr;
    for (const auto& element : legend.ReportElements)
        if (auto* label = dynamic_cast<ReportLabel*>(element.get());
            label && label->Text() == QLatin1String("ICE"))
            ice = label;
    ASSERT_NE(ice, nullptr);
    // Counted by its zero lines, "XYZ" would leave the first column free and "ICE" would follow in
    // it. One full step to the right, at the height of a first line, shows that "XYZ" used up a
    // column.
    EXPECT_NEAR(Px(ice->Left()), s.INITIAL_POSITION_LEFT + s.COLUMN_SPACE_RIGHT, 1e-6);
    EXPECT_NEAR(Px(ice->Top()), s.INITIAL_POSITION_DOWN - 3, 1e-6);
}

TEST_F(LegendTest, LogoCategoriesShowGlyphsButNoText) {
    AddTrain(track, QStringLiteral("07.00"), QStringLiteral("THA"), QStringLiteral("9"), {});
    TVLLegendeContainer legend(track, 1);
    ASSERT_EQ(legend.TrainTypeItems.size(), 1u);
    const Item& tha = *legend.TrainTypeItems[0];
    ASSERT_EQ(tha.Parts.size(), 2u);
    EXPECT_EQ(static_cast<ReportLabel*>(tha.Parts[0].get())->Text(), QStringLiteral("O"));
    // Text labels of a logo category may exist in the entry but must not be among the elements to
    // print. The count compares pointers, so another label with equal text would not disturb it.
    for (const auto& label : tha.TextLabels)
        EXPECT_EQ(std::count(legend.ReportElements.begin(), legend.ReportElements.end(), label), 0);
}

TEST_F(LegendTest, CarClassColumnsHoldTheirLineCount) {
    VLConfigurationData& s = S();
    // Set before the container is constructed, since the columns are laid out during construction.
    // The ten one-line classes below then split into eight and two.
    s.COLUMN_QUANTITY_WAGGONTYPE = 8;
    TVLTrain* t = AddTrain(track, QStringLiteral("07.00"), QStringLiteral("IC"), QStringLiteral("5"), {});
    for (const char* code : {"1", "2", "3", "4", "5", "6", "7", "8", "9", "a"})
        AddCar(t, QString::fromLatin1(code), 2);
    TVLLegendeContainer legend(track, 1);
    ASSERT_EQ(legend.ClassItems.size(), 10u);
    // Eight one-line entries fill the first column; the ninth starts the next.
    auto boxLeft = [&](const QString& key) { return Px(Find(legend.ClassItems, key)->Parts[0]->Left()); };
    // The class group starts one step to the right, behind the single column of the train
    // categories.
    const double column = s.INITIAL_POSITION_LEFT + s.COLUMN_SPACE_RIGHT;
    int inFirst = 0;
    // Each comparison adds 1 or 0, so the sum is the number of boxes standing in the first class
    // column.
    for (const auto& item : legend.ClassItems)
        inFirst += std::abs(Px(item->Parts[0]->Left()) - column) < 1e-6;
    EXPECT_EQ(inFirst, int(s.COLUMN_QUANTITY_WAGGONTYPE));
    EXPECT_NEAR(boxLeft(legend.ClassItems.back()->Text), column + s.COLUMN_SPACE_RIGHT, 1e-6);
}

TEST_F(LegendTest, PrintedPosterCarriesTheLegendOnItsBand) {
    TVLTrain* t = AddTrain(track, QStringLiteral("07.00"), QStringLiteral("IC"), QStringLiteral("5"), {});
    AddCar(t, QStringLiteral("2"), 2, QStringLiteral("h"));
    MakeContainers(track);
    TPrintForm* form = NewReportWindow();
    ASSERT_TRUE(form->SetUpJob(Station(), postertest::PosterOptions(10, QStringLiteral("DE/EN")), track));
    const kvx::DisplayDocument doc = form->Print();
    ASSERT_NE(form->LegendContainer, nullptr);
    // Works out to 1207.1. Positions grow downwards on the page, so a text on the band has a
    // larger y than this.
    const double bandTop = 1380 - 10 - 162.9;
    bool found = false;
    for (const kvx::DisplayItem& item : doc.pages.at(0).items)
        if (item.kind == kvx::DisplayItem::Kind::Text &&
            item.text == QString::fromUtf8(" Fahrradbeförderung / ")) {
            found = true;
            EXPECT_GT(item.origin.y(), bandTop);
        }
    // Gathers the texts found on the band just for the failure message of the check below.
    QStringList seen;
    for (const kvx::DisplayItem& item : doc.pages.at(0).items)
        if (item.kind == kvx::DisplayItem::Kind::Text && item.origin.y() > bandTop)
            seen << item.text;
    EXPECT_TRUE(found) << seen.join("|").toStdString();
    EXPECT_EQ(form->qrlStandortTextEng->Text(), QStringLiteral("You are here"));
}
