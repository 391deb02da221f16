/*
 * Gives a test its own place on disk and its own services, and puts the earlier ones back when the
 * test ends. The constructor makes the folders, points the environment at them, installs the
 * scripted Ui and only then makes the owners of the error log and the settings; the destructor
 * goes the opposite way. The helpers for fixtures and files work from the program folder and
 * report trouble as a GoogleTest failure without stopping the test. Two free functions record what
 * a folder holds and hand a tree to another user.
 */
#include "common/TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include "platform/Environment.h"
#include "platform/Ui.h"

#include <unistd.h>

void PrintTo(const QByteArray& bytes, std::ostream* os) {
    *os << '"';
    for (char c : bytes) {
        // char may be signed, and a negative value would index outside the digit table below. Byte
        // 0xFC, for example, takes the digits at 15 and 12 and prints as \xFC.
        const auto u = static_cast<unsigned char>(c);
        if (c == '\r')
            *os << "\\r";
        else if (c == '\n')
            *os << "\\n";
        else if (c == '"' || c == '\\')
            *os << '\\' << c;
        else if (u < 0x20 || u >= 0x7F)
            *os << "\\x"
                << "0123456789ABCDEF"[u >> 4] << "0123456789ABCDEF"[u & 15];
        else
            *os << c;
    }
    *os << '"';
}

namespace kvxtest {

namespace {

void CopyRecursively(const QString& from, const QString& to) {
    const QFileInfo info(from);
    if (info.isDir()) {
        QDir().mkpath(to);
        for (const QString& entry :
             QDir(from).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
            CopyRecursively(from + u'/' + entry, to + u'/' + entry);
        return;
    }
    QDir().mkpath(QFileInfo(to).absolutePath());
    // QFile::copy refuses to overwrite, so an earlier copy has to go first.
    QFile::remove(to);
    if (!QFile::copy(from, to))
        ADD_FAILURE() << "cannot copy " << from.toStdString() << " to " << to.toStdString();
    // Fixtures in the source tree may be read-only; copies must be writable.
    QFile::setPermissions(to, QFile::permissions(to) | QFile::WriteOwner | QFile::ReadOwner);
}

} // namespace

Sandbox::Sandbox() {
    if (!root_.isValid())
        ADD_FAILURE() << "cannot make a temporary folder";
    programFolder_ = root_.path() + QStringLiteral("/program/");
    tempFolder_ = root_.path() + QStringLiteral("/tmp/");
    QDir().mkpath(programFolder_);
    QDir().mkpath(tempFolder_);
    // The user's own temporary folder, whatever the umask: the program keeps
    // its folders right in it then, as the tests expect them.
    QFile::setPermissions(tempFolder_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // A program folder holds the colour bars of the two-coloured cars, which
    // the renderer loads when it is made.
    const QString graphics = QStringLiteral(KORVANEX_PROGRAM_DIR "/Graphics");
    if (QFileInfo(graphics).isDir())
        CopyRecursively(graphics, programFolder_ + QStringLiteral("Graphics"));
    kvx::Environment::SetProgramFolder(programFolder_);
    kvx::Environment::SetTempFolder(tempFolder_);
    previousUi_ = kvx::setUi(&ui_);
    errorLog_ = std::make_unique<VLErrorManagement::Owner>();
    settings_ = std::make_unique<VLConfigurationData::Owner>();
}

Sandbox::~Sandbox() {
    // The settings log what they cannot write back when they go.
    settings_.reset();
    errorLog_.reset();
    kvx::setUi(previousUi_);
    kvx::Environment::ResetOverrides();
}

void Sandbox::RenewSettings() {
    // Emptied first, because a plain assignment would build the new owner while the old one still
    // exists and has not yet written its folders back.
    settings_.reset();
    settings_ = std::make_unique<VLConfigurationData::Owner>();
}

void Sandbox::RenewErrorLog() {
    errorLog_.reset();
    errorLog_ = std::make_unique<VLErrorManagement::Owner>();
}

QString Sandbox::FixturePath(const QString& fixture) {
    return QStringLiteral(KORVANEX_FIXTURES_DIR) + u'/' + fixture;
}

QString Sandbox::CopyFixture(const QString& fixture, const QString& target) const {
    const QString from = FixturePath(fixture);
    if (!QFileInfo::exists(from)) {
        ADD_FAILURE() << "no fixture " << from.toStdString();
        return {};
    }
    // The target may name folders too: "a/b.ini" lands in the folder "a" below the program folder,
    // which CopyRecursively makes.
    const QString to = programFolder_ + (target.isEmpty() ? QFileInfo(from).fileName() : target);
    CopyRecursively(from, to);
    return to;
}

QString Sandbox::WriteFile(const QString& relative, const QByteArray& bytes) const {
    const QString path = programFolder_ + relative;
    QDir().mkpath(QFileInfo(path).absolutePath());
    // A short write counts as a failure as well; the path is returned either way.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        ADD_FAILURE() << "cannot write " << path.toStdString();
    return path;
}

QByteArray Sandbox::ReadFile(const QString& path) const {
    QFile file(QFileInfo(path).isAbsolute() ? path : programFolder_ + path);
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot read " << path.toStdString();
        return {};
    }
    return file.readAll();
}

std::map<QString, QByteArray> FolderSnapshot(const QString& folder) {
    std::map<QString, QByteArray> entries;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info = it.fileInfo();
        // The key is relative to the folder, so snapshots of two different folders can be compared
        // too.
        QByteArray& entry = entries[QDir(folder).relativeFilePath(path)];
        // Asked before isDir(), which follows links: a link to a folder would otherwise be
        // recorded as a folder, and its target would be lost.
        if (info.isSymLink()) {
            entry = "<Verknüpfung> " + QFile::encodeName(info.symLinkTarget());
        } else if (info.isDir()) {
            entry = "<Ordner>";
        } else {
            QFile file(path);
            entry = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<nicht lesbar>");
        }
    }
    return entries;
}

bool GiveToAnotherUser(const QString& path) {
    constexpr uid_t kNobody = 65534;
    if (geteuid() != 0)
        return false;
    // The paths are collected before the first change, with the given path itself in front.
    QStringList paths{path};
    QDirIterator it(path, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        paths << it.next();
    for (const QString& each : paths) {
        // lchown changes a link itself and leaves its target alone. A failure ends the loop, and
        // the paths before it keep their new owner.
        if (lchown(QFile::encodeName(each).constData(), kNobody, kNobody) != 0)
            return false;
    }
    return true;
}

} // namespace kvxtest
