#include <QApplication>
#include <benchmark/benchmark.h>

#include "platform/ScriptedUi.h"
#include "platform/Ui.h"

// Benchmarks run inside one QApplication (offscreen platform) like the tests,
// with a scripted Ui: no benchmark can ever wait for a click on a box.
int main(int argc, char** argv) {
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    kvx::ScriptedUi ui;
    kvx::setUi(&ui);
    ::benchmark::Initialize(&argc, argv);
    if (::benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    ::benchmark::RunSpecifiedBenchmarks();
    ::benchmark::Shutdown();
    kvx::setUi(nullptr);
    return 0;
}
