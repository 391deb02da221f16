// Track commands on the renderer's own track list.

#include "document/VLDataToGrid.h"
#include "shell/ShellTestSupport.h"

namespace kvxtest {
namespace {

// Runs track deletion and document lookups of a TMainForm against the track list held by the
// shared TVLDataToGrid instance. Document() fills that list and adds the matching pages by hand,
// so a test must call it before touching form or the tracks. TrackNames() and Pages() then read
// both sides back, which lets a test check that list and tabs still agree after a command.
class TrackCommandsTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        // The instance outlives a single test, so it is released here as well as in TearDown;
        // otherwise tracks left by an earlier test could show up in this one.
        TVLDataToGrid::ReleaseInstance();
    }
    void TearDown() override {
        ShellTest::TearDown();
        TVLDataToGrid::ReleaseInstance();
    }

    // The renderer's document with these tracks (trains per track) and the
    // pages of it, as the page builder leaves them.
    void Document(const std::vector<std::pair<QString, int>>& tracks) {
        WriteProgramFolder();
        form = std::make_unique<TMainForm>();
        TVLDataToGrid* renderer = TVLDataToGrid::Instance();
        renderer->NewTrackList();
        for (const auto& [name, trains] : tracks) {
            auto track = std::make_unique<TVLTrack>();
            track->No = name;
            for (int i = 0; i < trains; ++i)
                track->Trains.push_back(std::make_unique<TVLTrain>());
            // Inserting before the last element keeps "Zugspeicher" at the end and needs a list
            // that is not empty, which NewTrackList() provides.
            renderer->Tracks->insert(renderer->Tracks->end() - 1, std::move(track));
        }
        // Pages follow list order, so a track's page index equals its list index: "Gleis 1" and
        // "Gleis 2" give pages 0 and 1, "Zugspeicher" 2 and "Vitrinenangabe" 3.
        for (const auto& track : *renderer->Tracks)
            form->PageControl->AddPage(track->No);
        form->PageControl->AddPage(QStringLiteral("Vitrinenangabe"));
    }
    QStringList TrackNames() const {
        QStringList names;
        for (const auto& track : *TVLDataToGrid::Instance()->Tracks)
            names << track->No;
        return names;
    }
    QStringList Pages() const {
        QStringList captions;
        for (int i = 0; i < form->PageControl->PageCount(); ++i)
            captions << form->PageControl->Caption(i);
        return captions;
    }
};

TEST_F(TrackCommandsTest, DeleteTrackRemovesAnEmptyTrackAndItsPage) {
    Document({{QStringLiteral("Gleis 1"), 2}, {QStringLiteral("Gleis 2"), 0}});
    // Page 1 is "Gleis 2", the track with no trains.
    form->PageControl->SetActivePageIndex(1);
    form->Action(QStringLiteral("DeleteTrack"))->trigger();
    EXPECT_EQ(TrackNames(), QStringList({QStringLiteral("Gleis 1"), QStringLiteral("Zugspeicher")}));
    EXPECT_EQ(Pages(), QStringList({QStringLiteral("Gleis 1"), QStringLiteral("Zugspeicher"),
                                    QStringLiteral("Vitrinenangabe")}));
    EXPECT_EQ(form->PageControl->ActivePageIndex(), 0);
    EXPECT_TRUE(Ui().Boxes().empty());
}

TEST_F(TrackCommandsTest, DeleteTrackRefusesATrackWithTrainsAndIgnoresTheSpecialPages) {
    Document({{QStringLiteral("Gleis 1"), 2}});
    form->PageControl->SetActivePageIndex(0);
    form->DeleteTrackExecute();
    EXPECT_EQ(Ui().BoxLog(),
              QStringList({QStringLiteral("Information/Ok: Das Gleis kann nicht gelöscht werden, \n"
                                          "da sich darauf noch Züge befinden !")}));
    for (int page : {1, 2}) { // "Zugspeicher", "Vitrinenangabe"
        form->PageControl->SetActivePageIndex(page);
        form->DeleteTrackExecute();
    }
    // Still the single box from the refusal above: the two special pages are passed over silently.
    EXPECT_EQ(Ui().Boxes().size(), 1u);
    EXPECT_EQ(TrackNames(), QStringList({QStringLiteral("Gleis 1"), QStringLiteral("Zugspeicher")}));
    EXPECT_EQ(Pages().size(), 3);
}

TEST_F(TrackCommandsTest, TheWindowSeesTheRenderersDocument) {
    Document({{QStringLiteral("Gleis 1"), 1}});
    TVLDataToGrid::Instance()->OrderHeader = std::make_unique<TVLShowCase>();
    TVLDataToGrid::Instance()->OrderHeader->StationName = QStringLiteral("Mainz Hbf");
    // "Gleis 1" plus the "Zugspeicher" track.
    EXPECT_EQ(form->Document().TrackCount(), 2);
    EXPECT_EQ(form->Document().StationName(), QStringLiteral("Mainz Hbf"));
    // An open document: closing asks.
    EXPECT_FALSE(form->FormClose() && Ui().Boxes().empty());
    // The check above also passes when FormClose() merely returns false, so the question itself is
    // pinned here.
    EXPECT_EQ(Ui().BoxLog(),
              QStringList({QStringLiteral("Confirmation/YesNo: Wollen Sie die aktuellen Daten speichern")}));
}

} // namespace
} // namespace kvxtest
