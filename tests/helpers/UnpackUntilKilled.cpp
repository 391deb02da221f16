// Starts the graphic-library update and stops in the middle of unpacking,
// there to be killed: the tests of the update kill it with SIGKILL at that
// point and look at what the next start makes of what it left behind.
//
//     korvanex_unpack_until_killed <temporary folder> <published folder>
//
// Runs the update as the program's start does, in the fuzz harnesses' world
// with the given temporary folder; prints "entpackt" once half the newest
// archive is unpacked and then waits to be killed.

#include <cstdio>

#include <unistd.h>

#include "FuzzWorld.h"
#include "platform/Environment.h"
#include "platform/ScriptedUi.h"
#include "poster/VLEPS.h"
#include "poster/VLPrinterToolBox.h"
#include "poster/VLUpdater.h"

namespace {

// The progress window of the update is where the unpacking is seen from
// outside: halfway the staging folder holds unpacked files.
class StopHalfway : public kvx::ScriptedUi {
public:
    void ShowProgress(const QString& caption, const QString& text, int percent) override {
        ScriptedUi::ShowProgress(caption, text, percent);
        if (percent < 50)
            return;
        std::printf("entpackt\n");
        std::fflush(stdout);
        for (;;)
            pause();
    }
};

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <temporary folder> <published folder>\n", argv[0]);
        return 2;
    }
    kvxfuzz::Initialize();
    kvx::Environment::SetTempFolder(QString::fromLocal8Bit(argv[1]));
    StopHalfway ui;
    kvx::setUi(&ui);
    VLPrinterToolBox printers;
    TVLEPS eps(printers);
    VLUpdater updater(eps, nullptr, QString::fromLocal8Bit(argv[2]));
    std::fprintf(stderr, "the update ended without unpacking anything\n%s\n",
                 qPrintable(ui.BoxLog().join(u'\n')));
    return 3;
}
