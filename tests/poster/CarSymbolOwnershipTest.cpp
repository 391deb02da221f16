// The car symbol that a print makes for a formation item is the station's:
// it goes when the print run frees it, when the next print replaces it, and
// with the document at the latest, so that no print leaves symbols behind.

#include <gtest/gtest.h>

#include <memory>

#include "PosterTestSupport.h"
#include "platform/PageControl.h"
#include "poster/WaggonGraphics.h"

namespace {

class CarSymbolOwnershipTest : public postertest::PosterTest {
protected:
    // A report object of the item's symbol: alive exactly as long as the
    // symbol (nothing else holds it while no report gathered it).
    std::weak_ptr<kvx::ReportControl> PartOfSymbol(const TVLWaggon* item) const {
        const TVLGraphicContainer* symbol = TVLGraphicContainer::Of(Station(), item);
        EXPECT_TRUE(symbol);
        if (!symbol || symbol->Items.empty())
            return {};
        return symbol->Items.front();
    }
};

} // namespace

TEST_F(CarSymbolOwnershipTest, ASymbolGoesWithItsItemAndIsNeverShared) {
    TVLTrack* track = AddTrack(QStringLiteral("Gleis 5"));
    TVLTrain* train = AddTrain(track, QStringLiteral("07.00"), QStringLiteral("IC"), QStringLiteral("1"), {});
    TVLWaggon* car = AddCar(train, QStringLiteral("2"), 2, QStringLiteral("AB"));
    AddHead(train, QStringLiteral("s"), 1);

    kvx::PageControl pages;
    pages.AddPage(QStringLiteral("Gleis 5"));
    pages.SetActivePageIndex(0);
    ASSERT_TRUE(PrepareWaggonGraphics(Controller(), &pages, false, nullptr));
    const std::weak_ptr<kvx::ReportControl> first = PartOfSymbol(car);
    ASSERT_FALSE(first.expired());

    // The next print's symbol replaces it.
    ASSERT_TRUE(PrepareWaggonGraphics(Controller(), &pages, false, nullptr));
    EXPECT_TRUE(first.expired());

    // A copy for another train prints with a symbol of its own, made then.
    const std::unique_ptr<TVLWaggon> copy = car->Clone();
    ASSERT_TRUE(copy);
    EXPECT_EQ(TVLGraphicContainer::Of(Station(), copy.get()), nullptr);

    // Freeing the document frees the symbols of its items.
    const std::weak_ptr<kvx::ReportControl> second = PartOfSymbol(car);
    const std::weak_ptr<kvx::ReportControl> head = PartOfSymbol(train->Waggons.back().get());
    ASSERT_FALSE(second.expired());
    Station().NewTrackList();
    EXPECT_TRUE(second.expired());
    EXPECT_TRUE(head.expired());
}
