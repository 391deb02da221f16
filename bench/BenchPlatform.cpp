#include <benchmark/benchmark.h>

#include "platform/Environment.h"

static void BM_ProgramVersion(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(kvx::Environment::ProgramVersion());
}
BENCHMARK(BM_ProgramVersion);

#include <QTemporaryDir>

#include "platform/Format.h"
#include "platform/IniFile.h"
#include "platform/TextFile.h"

namespace {

// A settings file of the size the program reads at start: one section of
// some 300 measures.
QString WriteSettings(const QTemporaryDir& dir) {
    QStringList lines{QStringLiteral("[REPORTSETTINGS]")};
    for (int i = 0; i < 300; ++i)
        lines.append(QStringLiteral("KEY_%1=%2,5").arg(i).arg(i));
    const QString path = dir.path() + QStringLiteral("/Lumetra.ini");
    kvx::TextFile::WriteLines(path, lines);
    return path;
}

} // namespace

// One read of a measure, as the settings reader does for each key.
static void BM_IniFileReadMeasure(benchmark::State& state) {
    QTemporaryDir dir;
    kvx::IniFile ini(WriteSettings(dir));
    int i = 0;
    for (auto _ : state) {
        const QString key = QStringLiteral("key_%1").arg(i++ % 300);
        benchmark::DoNotOptimize(
            kvx::Format::StrToFloat(ini.ReadString(QStringLiteral("reportsettings"), key)));
    }
}
BENCHMARK(BM_IniFileReadMeasure);

// One write: the whole file goes to disk (new file, renamed over the old).
static void BM_IniFileWrite(benchmark::State& state) {
    QTemporaryDir dir;
    kvx::IniFile ini(WriteSettings(dir));
    int i = 0;
    for (auto _ : state)
        ini.WriteInteger(QStringLiteral("REPORTSETTINGS"), QStringLiteral("DYN_LABEL_COUNT"), i++);
}
BENCHMARK(BM_IniFileWrite);
