// The sample station's raw data imported through the main window, as the
// stations deliver it: with a footer line, or cut short.

#include <QFileInfo>

#include "common/RawDataGenerator.h"
#include "shell/MainGridTestSupport.h"
#include "transfer/VLXML_Handle.h"

namespace kvxtest {
namespace {

const QString kSaveQuestion =
    QStringLiteral("Confirmation/YesNoCancel: Wollen Sie die aktuellen Daten speichern");
// The imported station has no validity period yet; the planner answers No.
const QString kPeriodQuestion =
    QStringLiteral("Information/YesNo: In der Vitrinenangabe ist kein Gültigkeitszeitraum definiert !\n\n"
                   "Wollen Sie die Änderung jetzt vornehmen ?");

class RawImportRoadTest : public MainGridTest {
protected:
    // The sample file with lines added at its end and the last lines
    // dropped; written into the raw-data folder.
    QString SampleWith(const QByteArray& footer, int dropLines = 0) {
        QList<QByteArray> lines = kvx::TextFile::ReadBytes(SampleFile()).split('\n');
        while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
            lines.removeLast();
        for (int i = 0; i < dropLines; ++i)
            lines.removeLast();
        QByteArray bytes = lines.join('\n') + "\r\n" + footer;
        return sandbox.WriteFile(QStringLiteral("Rohdaten/Lieferung.csv"), bytes);
    }
    int TrainsRead() { return int(Controller().ImportTrack->Trains.size()); }
};

TEST_F(RawImportRoadTest, AFooterLineIsNoTrainCutShort) {
    Start();
    ImportSample();
    const int whole = TrainsRead();
    ASSERT_GT(whole, 20);

    Ui().Answer(kvx::MsgResult::No)
        .AnswerPath(SampleWith("Ende der Rohdaten;" + QByteArray::number(whole) + " Zuege;\r\n"));
    form->OpenRawDataExecute();
    EXPECT_EQ(Ui().BoxLog(), QStringList({kSaveQuestion, kPeriodQuestion}));
    EXPECT_EQ(TrainsRead(), whole);
    EXPECT_EQ(form->PanelText(0), QStringLiteral("Lieferung.csv"));

    // The last train cut short: the warning says so and counts the others.
    Ui().Clear();
    Ui().Answer(kvx::MsgResult::No).AnswerPath(SampleWith("", 1));
    form->OpenRawDataExecute();
    ASSERT_EQ(Ui().BoxLog().size(), 3);
    EXPECT_EQ(Ui().BoxLog()[2], kPeriodQuestion);
    EXPECT_TRUE(Ui().BoxLog()[1].startsWith(QStringLiteral("Warning/Ok: Die Zugdaten ab Zeile ")));
    EXPECT_TRUE(Ui().BoxLog()[1].endsWith(QStringLiteral(" enden ohne \"Zugende\".\nDiese Züge fehlen; "
                                                         "eingelesen wurden %1 Züge.")
                                              .arg(whole - 1)))
        << Ui().BoxLog()[1].toStdString();
    EXPECT_EQ(TrainsRead(), whole - 1);
}

// The largest raw data the import takes: a station of that size imports,
// saves and opens again as the same station.
TEST_F(RawImportRoadTest, TheLargestRawDataTakenSavesAndOpensAgain) {
    Start();
    QByteArray bytes = RawDataGenerator::FileBytes(RawDataGenerator::Lines(0));
    for (int train = 0;; ++train) {
        const QByteArray block = RawDataGenerator::FileBytes(RawDataGenerator::TrainBlock(train));
        if (bytes.size() + 2 + block.size() > TVLMain::kMaxRawDataBytes)
            break;
        bytes += "\r\n" + block;
    }
    ASSERT_GT(bytes.size(), TVLMain::kMaxRawDataBytes - 1024);
    ImportSample(sandbox.WriteFile(QStringLiteral("Rohdaten/Riesig.csv"), bytes));
    const std::size_t trains = Controller().ImportTrack->Trains.size();
    ASSERT_GT(trains, 20000u);
    GiveThePeriod();

    const QString file = sandbox.ProgramFolder() + QStringLiteral("Export/Riesig.xml");
    Ui().AnswerPath(file);
    ASSERT_TRUE(form->SaveTransferData()) << Ui().BoxLog().join(u'\n').toStdString();
    const QStringList saved = Snapshot();
    const QByteArray written = kvx::TextFile::ReadBytes(file);
    EXPECT_GT(written.size(), 20 * bytes.size()) << "a transfer file is many times its raw data";
    EXPECT_LE(written.size(), TVLXML_Handle::kMaxTransferFileBytes);

    Ui().Clear();
    Ui().Answer(kvx::MsgResult::No).AnswerPath(file);
    form->OpenXMLDataExecute();
    EXPECT_EQ(Ui().BoxLog(), QStringList({kSaveQuestion}));
    std::size_t opened = 0;
    for (const auto& track : *Station().Tracks)
        opened += track->Trains.size();
    EXPECT_EQ(opened, trains);
    EXPECT_EQ(Snapshot(), saved);
    // Saved again, the station opened gives the same file.
    const QString again = sandbox.ProgramFolder() + QStringLiteral("Export/Nochmal.xml");
    Ui().Clear();
    Ui().AnswerPath(again);
    ASSERT_TRUE(form->SaveTransferData()) << Ui().BoxLog().join(u'\n').toStdString();
    EXPECT_TRUE(kvx::TextFile::ReadBytes(again) == written) << "the station opened is the one saved";
}

// A station that no save could keep (here: a transfer file allowed far
// smaller than the sample's) is refused at the import, before the planner's
// first step on it: the open station stays as it was.
TEST_F(RawImportRoadTest, AStationThatCouldNotBeSavedIsNotImported) {
    Start();
    ImportSample(sandbox.WriteFile(QStringLiteral("Rohdaten/klein.csv"), SmallRawData()));
    const QStringList before = DocumentDump(Station());
    const QStringList pages = Pages();
    TVLXML_Handle::SetLimits(64 * 1024);
    Ui().Answer(kvx::MsgResult::No).AnswerPath(SampleFile());
    form->OpenRawDataExecute();
    TVLXML_Handle::SetLimits();
    EXPECT_EQ(Ui().BoxLog(),
              QStringList(
                  {kSaveQuestion, QStringLiteral("Warning/Ok: Der Bahnhof der Datei \"Lumetra_Rohdaten.csv\" "
                                                 "ließe sich nicht speichern: Die Transferdatei würde "
                                                 "größer als 65.536 Byte, die größte, die sich wieder "
                                                 "öffnen lässt.\nEs wurden keine Daten eingelesen.")}));
    EXPECT_EQ(DocumentDump(Station()), before);
    EXPECT_EQ(Pages(), pages);
    // The import track is still the open station's, not one of the station
    // refused.
    bool ownTrack = false;
    for (const auto& track : *Station().Tracks)
        ownTrack = ownTrack || track.get() == Controller().ImportTrack;
    EXPECT_TRUE(ownTrack);
}

} // namespace
} // namespace kvxtest
