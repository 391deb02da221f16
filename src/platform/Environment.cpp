#include "platform/Environment.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>

#include "platform/Paths.h"

#ifdef Q_OS_UNIX
#include <pwd.h>
#include <unistd.h>
#endif

namespace kvx {

namespace {

struct Overrides {
    QString programFolder;
    QString tempFolder;
    double dpiX = 0;
    double dpiY = 0;
    std::function<QDateTime()> clock;
};

Overrides& overrides() {
    static Overrides o;
    return o;
}

double ScreenDpi(bool horizontal) {
    const Overrides& o = overrides();
    const double forced = horizontal ? o.dpiX : o.dpiY;
    if (forced > 0)
        return forced;
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            return horizontal ? screen->logicalDotsPerInchX() : screen->logicalDotsPerInchY();
    }
    return 96.0;
}

} // namespace

QString Environment::ProgramVersion() {
    return QStringLiteral(KORVANEX_VERSION);
}

QString Environment::ProgramFolder() {
    if (!overrides().programFolder.isEmpty())
        return overrides().programFolder;
    const QString dir =
        QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
    return Paths::IncludeTrailingDelimiter(dir);
}

QString Environment::TempFolder() {
    if (!overrides().tempFolder.isEmpty())
        return overrides().tempFolder;
    for (const char* name : {"TMP", "TMPDIR"}) {
        const QString value = qEnvironmentVariable(name);
        if (!value.trimmed().isEmpty())
            return Paths::IncludeTrailingDelimiter(QDir::fromNativeSeparators(value));
    }
    return Paths::IncludeTrailingDelimiter(QDir::tempPath());
}

QString Environment::UserName() {
    for (const char* name : {"USERNAME", "USER", "LOGNAME"}) {
        const QString value = qEnvironmentVariable(name);
        if (!value.isEmpty())
            return value;
    }
#ifdef Q_OS_UNIX
    if (const passwd* pw = getpwuid(getuid()))
        return QString::fromLocal8Bit(pw->pw_name);
#endif
    return {};
}

double Environment::ScreenDpiX() {
    return ScreenDpi(true);
}
double Environment::ScreenDpiY() {
    return ScreenDpi(false);
}

QDateTime Environment::Now() {
    if (overrides().clock)
        return overrides().clock();
    return QDateTime::currentDateTime();
}

void Environment::SetProgramFolder(const QString& folder) {
    overrides().programFolder = folder.isEmpty() ? QString() : Paths::IncludeTrailingDelimiter(folder);
}

void Environment::SetTempFolder(const QString& folder) {
    overrides().tempFolder = folder.isEmpty() ? QString() : Paths::IncludeTrailingDelimiter(folder);
}

void Environment::SetScreenDpi(double x, double y) {
    overrides().dpiX = x;
    overrides().dpiY = y;
}

void Environment::SetClock(std::function<QDateTime()> clock) {
    overrides().clock = std::move(clock);
}

void Environment::ResetOverrides() {
    overrides() = Overrides();
}

} // namespace kvx
