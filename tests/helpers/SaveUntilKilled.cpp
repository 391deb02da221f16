// Saves a station over one file again and again until it is killed, the way
// the planner saves: through the main window's save with the program's own
// writer (backup in TMP first, then the chosen file replaced). The tests kill
// it at random moments and look at what is left.
//
//     korvanex_save_until_killed <file> <folder> [saves]
//
// Starts the program in a world of its own (below TMPDIR), imports the sample
// station, writes the two versions it alternates between into <folder>/a.xml
// and <folder>/b.xml, saves version a over <file>, prints "bereit" and then
// saves b, a, b, ... over <file>: forever, or [saves] times.

#include <QTextStream>

#include <cstdio>

#include "FuzzWorld.h"
#include "document/VLStation.h"
#include "platform/ScriptedUi.h"
#include "shell/MainForm.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <file> <folder> [saves]\n", argv[0]);
        return 2;
    }
    const QString target = QString::fromLocal8Bit(argv[1]);
    const QString folder = QString::fromLocal8Bit(argv[2]);
    const long saves = argc > 3 ? std::atol(argv[3]) : -1;
    kvxfuzz::Initialize();
    kvx::ScriptedUi& ui = kvxfuzz::Ui();
    const auto fail = [&](const char* what) {
        std::fprintf(stderr, "%s\n%s\n", what, qPrintable(ui.BoxLog().join(u'\n')));
        return 3;
    };

    TMainForm form;
    if (form.StartupFailed())
        return fail("the program did not start");
    ui.AnswerPath(QStringLiteral(KORVANEX_SOURCE_DIR "/resources/sample/Rohdaten/Lumetra_Rohdaten.csv"));
    form.OpenRawDataExecute();
    TVLStation* opened = &form.Document().Station();
    if (!opened->OrderHeader || form.Document().TrackCount() < 2)
        return fail("the sample station was not imported");
    const QString station = opened->OrderHeader->StationName;
    // The period of the sample's timetable, so that the save asks nothing
    // but whether to overwrite the file.
    opened->OrderHeader->OrderRangeFrom = QStringLiteral("13.12.2026");
    opened->OrderHeader->OrderRangeTo = QStringLiteral("11.12.2027");
    const auto save = [&](const QString& file, long variant) {
        opened->OrderHeader->StationName = variant % 2 == 0 ? station : station + QStringLiteral(" (B)");
        ui.Clear();
        ui.AnswerPath(file).Answer(kvx::MsgResult::Yes);
        return form.SaveTransferData();
    };
    if (!save(folder + QStringLiteral("/a.xml"), 0) || !save(folder + QStringLiteral("/b.xml"), 1) ||
        !save(target, 0))
        return fail("the versions could not be saved");
    std::printf("bereit\n");
    std::fflush(stdout);
    for (long i = 1; saves < 0 || i <= saves; ++i) {
        if (!save(target, i))
            return fail("a save failed");
    }
    return 0;
}
