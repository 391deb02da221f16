#include <gtest/gtest.h>

#include "platform/Application.h"
#include "platform/Language.h"
#include "platform/ScriptedUi.h"
#include "platform/Ui.h"

// Every test executable runs inside one application object, because fonts,
// pictures and widgets need it, and it is the program's own, so that tests
// see its exception guard. The screen is an offscreen one of a planner's
// laptop, 1280 x 800 pixels, and the program starts as it does for the
// planner: German, whatever the machine's locale (ctest runs every test
// under LANG=C). A scripted Ui stands in for the screen from the start: no
// test can ever wait for a click.
int main(int argc, char** argv) {
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (platform.isEmpty() || platform == "offscreen")
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" KORVANEX_TEST_SCREEN);
    kvx::UseGermanLanguage();
    kvx::Application app(argc, argv);
    kvx::ScriptedUi fallbackUi;
    kvx::setUi(&fallbackUi);
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    kvx::setUi(nullptr);
    return result;
}
