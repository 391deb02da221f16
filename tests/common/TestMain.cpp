#include <gtest/gtest.h>

#include "platform/Application.h"
#include "platform/ScriptedUi.h"
#include "platform/Ui.h"

// Every test executable runs inside one application object (offscreen
// platform), because fonts, pictures and widgets need it, and it is the
// program's own, so that tests see its exception guard. A scripted Ui stands
// in for the screen from the start: no test can ever wait for a click.
int main(int argc, char** argv) {
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    kvx::Application app(argc, argv);
    kvx::ScriptedUi fallbackUi;
    kvx::setUi(&fallbackUi);
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    kvx::setUi(nullptr);
    return result;
}
