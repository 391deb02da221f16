// The sample station's raw data imported through the main window, as the
// stations deliver it: with a footer line, or cut short.

#include "shell/MainGridTestSupport.h"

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

} // namespace
} // namespace kvxtest
