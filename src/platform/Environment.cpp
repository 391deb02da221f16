/*
 * Answers questions about the machine and the run, letting values set by tests take the place of
 * the real ones. The overrides live in one shared object, which the getters for folders, DPI and
 * time consult before they ask the system. The private folder is derived from the temporary folder
 * on each call, so it follows an override or a change of rights at once. Code that wants to write
 * there calls MakePrivateFolder, which checks the surroundings before it makes anything below
 * them.
 */
#include "platform/Environment.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>

#include "platform/DiskCalls.h"
#include "platform/Exception.h"
#include "platform/OwnFolder.h"
#include "platform/Paths.h"

#ifdef Q_OS_UNIX
#include <pwd.h>
#include <sys/stat.h>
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
    // Built on first use, so it is ready even for a call made during static initialization.
    static Overrides o;
    return o;
}

double ScreenDpi(bool horizontal) {
    const Overrides& o = overrides();
    const double forced = horizontal ? o.dpiX : o.dpiY;
    // Each axis is judged alone: with 120 forced for x and 0 for y, only x is overridden.
    if (forced > 0)
        return forced;
    // Screens exist only under a QGuiApplication. With a plain QCoreApplication, or no application
    // object at all, the cast gives null and 96 is returned.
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
    // Qt knows the program's folder only once the application object exists; before that the
    // current folder stands in.
    const QString dir =
        QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
    return Paths::IncludeTrailingDelimiter(dir);
}

QString Environment::TempFolder() {
    if (!overrides().tempFolder.isEmpty())
        return overrides().tempFolder;
    for (const char* name : {"TMP", "TMPDIR"}) {
        const QString value = qEnvironmentVariable(name);
        // A variable that is set but blank counts as missing, so the next one gets its turn.
        if (!value.trimmed().isEmpty())
            return Paths::IncludeTrailingDelimiter(QDir::fromNativeSeparators(value));
    }
    return Paths::IncludeTrailingDelimiter(QDir::tempPath());
}

QString Environment::PrivateFolder() {
    const QString temp = TempFolder();
#ifdef Q_OS_UNIX
    // Any state but Own leads to the sub-folder: "/tmp/" and effective user 1000 give
    // "/tmp/korvanex-1000/". The name is appended directly because TempFolder ends in "/".
    if (OwnFolder::Examine(temp, true) != OwnFolder::State::Own)
        return temp + QStringLiteral("korvanex-%1/").arg(geteuid());
#endif
    return temp;
}

QString Environment::MakePrivateFolder() {
    const QString temp = TempFolder();
    // Must come before PrivateFolder, whose answer depends on the state of the temporary folder.
    if (!QFileInfo::exists(temp))
        disk::MakePath(temp);
    const QString folder = PrivateFolder();
    if (folder == temp)
        return folder;
#ifdef Q_OS_UNIX
    // Whoever may write into the folder above can rename ours away and put
    // their own in its place once it is checked. So that folder must be the
    // user's or the administrator's, and one that others may write into
    // needs the sticky bit (as /tmp has), which lets every user rename only
    // their own entries.
    struct stat above;
    // A root-owned folder with mode 1777 passes because of its sticky bit; the same folder with
    // mode 0777 is refused if OthersMayWrite reports that others may write. A third user's folder
    // is refused whatever its mode.
    if (stat(QFile::encodeName(temp).constData(), &above) == 0 &&
        ((above.st_uid != geteuid() && above.st_uid != 0) ||
         (OwnFolder::OthersMayWrite(above.st_mode, above.st_gid) && (above.st_mode & S_ISVTX) == 0)))
        throw FileError(
            QStringLiteral("Der temporäre Ordner \"%1\" wird nicht verwendet: ein anderer Benutzer "
                           "kann die Ordner in ihm austauschen.")
                .arg(QDir::toNativeSeparators(temp)));
#endif
    OwnFolder::Make(folder, true);
    return folder;
}

bool Environment::PrivateFolderReady() {
    return OwnFolder::Examine(PrivateFolder(), true) == OwnFolder::State::Own;
}

QString Environment::UserName() {
    for (const char* name : {"USERNAME", "USER", "LOGNAME"}) {
        const QString value = qEnvironmentVariable(name);
        if (!value.isEmpty())
            return value;
    }
#ifdef Q_OS_UNIX
    // Reached only when none of the variables has a value. getpwuid gives null for a user without
    // an account entry, and the name is then empty.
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
    // Empty is stored as empty, because ProgramFolder takes an empty text as "no override".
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
