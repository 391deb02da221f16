#include "platform/ZipArchive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRandomGenerator>

#include <zip.h>

#include <cerrno>
#include <memory>
#include <set>
#include <vector>

#include <fcntl.h>

#include "platform/DiskCalls.h"
#include "platform/OwnFolder.h"
#include "platform/TextFile.h"

namespace kvx {

namespace {

std::optional<ZipArchive::Limits>& LimitsOverride() {
    static std::optional<ZipArchive::Limits> limits;
    return limits;
}

// What unpacking one entry costs besides its bytes (making, writing and
// moving a file), in bytes, so that the progress of many small entries moves.
constexpr qint64 kEntryCost = 4096;

// Counts the work done and tells the caller whenever the percentage grows.
class Meter {
public:
    Meter(const ZipArchive::Progress& progress, qint64 total) : progress_(progress), total_(total) {}
    void Add(qint64 units) {
        done_ += units;
        Report();
    }
    void Report() {
        if (!progress_)
            return;
        const int percent = total_ > 0 ? static_cast<int>(qMin<qint64>(100, done_ * 100 / total_)) : 100;
        if (percent > last_) {
            last_ = percent;
            progress_(percent);
        }
    }

private:
    const ZipArchive::Progress& progress_;
    qint64 total_;
    qint64 done_ = 0;
    int last_ = -1;
};

QString GermanNumber(qint64 value) {
    return QLocale(QLocale::German).toString(value);
}

QString MegaBytes(qint64 bytes) {
    return GermanNumber((bytes + (1 << 20) - 1) >> 20) + QStringLiteral(" MB");
}

struct Entry {
    zip_uint64_t index = 0;
    QString rawName;
    QString name; // relative, "/"-separated, without "." parts
    bool isFolder = false;
    zip_uint64_t size = 0;
    bool encrypted = false;
};

// Maps "\" to "/" and drops "." parts. Refuses (returns false) absolute names,
// drive letters and any ".." part: such an entry could land outside the target.
bool NormalizeName(const QString& raw, QString* name, bool* isFolder) {
    QString path = raw;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (path.isEmpty() || path.startsWith(QLatin1Char('/')))
        return false;
    if (path.size() >= 2 && path.at(1) == QLatin1Char(':'))
        return false;
    QStringList parts;
    for (const QString& part : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String(".."))
            return false;
        if (part != QLatin1String("."))
            parts.append(part);
    }
    *name = parts.join(QLatin1Char('/'));
    *isFolder = path.endsWith(QLatin1Char('/'));
    return true;
}

bool IsInside(const QString& root, const QString& path) {
    return path == root || path.startsWith(root + QLatin1Char('/'));
}

// "Die Datei "…" konnte nicht <verb>." with the system's reason.
QString FileFailure(const QString& path, const QString& verb, int systemError) {
    const QString reason = TextFile::WriteFailureReason(path, systemError);
    const QString message = QStringLiteral("Die Datei \"%1\" konnte nicht %2.").arg(path, verb);
    return reason.isEmpty() ? message : message + u' ' + reason;
}

QString FolderFailure(const QString& path, int systemError) {
    const QString reason = TextFile::WriteFailureReason(path, systemError);
    const QString message = QStringLiteral("Der Ordner \"%1\" konnte nicht angelegt werden.").arg(path);
    return reason.isEmpty() ? message : message + u' ' + reason;
}

// Creates the folder and every missing one above it; records in `created`
// what it made, outermost first, so that a rollback can remove exactly that.
bool MakePath(const QString& folder, QStringList* created) {
    QStringList missing;
    QString current = QDir::cleanPath(folder);
    while (!current.isEmpty() && !QFileInfo(current).exists() && !QFileInfo(current).isSymLink()) {
        missing.prepend(current);
        const QString parent = QFileInfo(current).path();
        if (parent == current)
            break;
        current = parent;
    }
    for (const QString& dir : missing) {
        if (!disk::MakeFolder(dir))
            return false;
        created->append(dir);
    }
    if (QFileInfo(folder).isDir())
        return true;
    errno = ENOTDIR;
    return false;
}

void RemoveCreated(const QStringList& files, const QStringList& folders) {
    for (auto it = files.crbegin(); it != files.crend(); ++it)
        disk::Unlink(*it);
    for (auto it = folders.crbegin(); it != folders.crend(); ++it)
        disk::RemoveFolder(*it); // only when empty: never takes what was there before
}

QString OpenErrorText(int code, const QString& path) {
    switch (code) {
    case ZIP_ER_NOENT:
        return QStringLiteral("Das Archiv \"%1\" wurde nicht gefunden.").arg(path);
    case ZIP_ER_OPEN:
    case ZIP_ER_READ:
    case ZIP_ER_MEMORY:
        return QStringLiteral("Das Archiv \"%1\" konnte nicht geöffnet werden.").arg(path);
    default:
        return QStringLiteral("Das Archiv \"%1\" ist beschädigt oder keine ZIP-Datei.").arg(path);
    }
}

QString ReadErrorText(int code, const QString& path, const Entry& entry) {
    switch (code) {
    case ZIP_ER_WRONGPASSWD:
        return QStringLiteral("Das Kennwort für das Archiv \"%1\" ist falsch.").arg(path);
    case ZIP_ER_NOPASSWD:
        return QStringLiteral("Das Archiv \"%1\" ist mit einem Kennwort geschützt, es wurde aber keines "
                              "angegeben.")
            .arg(path);
    case ZIP_ER_COMPNOTSUPP:
    case ZIP_ER_ENCRNOTSUPP:
        return QStringLiteral("Der Eintrag \"%2\" des Archivs \"%1\" verwendet ein nicht unterstütztes "
                              "Verfahren.")
            .arg(path, entry.rawName);
    case ZIP_ER_CRC:
    case ZIP_ER_COMPRESSED_DATA:
    case ZIP_ER_INCONS:
    case ZIP_ER_EOF:
    case ZIP_ER_SEEK:
    case ZIP_ER_ZLIB:
        // With the traditional encryption a wrong pass phrase slips through the
        // header check now and then and only shows as damaged data.
        if (entry.encrypted)
            return QStringLiteral("Das Archiv \"%1\" ist beschädigt oder das Kennwort ist falsch (Eintrag "
                                  "\"%2\").")
                .arg(path, entry.rawName);
        return QStringLiteral("Das Archiv \"%1\" ist beschädigt (Eintrag \"%2\").").arg(path, entry.rawName);
    default:
        return QStringLiteral("Der Eintrag \"%2\" des Archivs \"%1\" konnte nicht gelesen werden.")
            .arg(path, entry.rawName);
    }
}

// Unpacks one entry into a file; on failure *error says why.
bool ExtractEntry(zip_t* archive, const QString& archivePath, const Entry& entry, const QString& target,
                  QString* error, Meter& meter) {
    zip_file_t* source = zip_fopen_index(archive, entry.index, 0);
    if (source == nullptr) {
        *error = ReadErrorText(zip_error_code_zip(zip_get_error(archive)), archivePath, entry);
        return false;
    }
    const int out = disk::Open(target, O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (out < 0) {
        *error = FileFailure(target, QStringLiteral("angelegt werden"), errno);
        zip_fclose(source);
        return false;
    }
    // Whatever way the entry ends, the file is closed and the archive's
    // entry too.
    const auto finish = [&](bool ok) {
        disk::Close(out);
        zip_fclose(source);
        return ok;
    };
    std::vector<char> buffer(256 * 1024);
    zip_uint64_t total = 0;
    for (;;) {
        const zip_int64_t n = zip_fread(source, buffer.data(), buffer.size());
        if (n < 0) {
            *error = ReadErrorText(zip_error_code_zip(zip_file_get_error(source)), archivePath, entry);
            return finish(false);
        }
        if (n == 0)
            break;
        // More data than the entry declared is damage, or a bomb: it stops
        // here instead of filling the disk.
        if (static_cast<zip_uint64_t>(n) > entry.size - total) {
            *error = ReadErrorText(ZIP_ER_INCONS, archivePath, entry);
            return finish(false);
        }
        if (!disk::WriteAll(out, buffer.data(), n)) {
            *error = FileFailure(target, QStringLiteral("geschrieben werden"), errno);
            return finish(false);
        }
        total += static_cast<zip_uint64_t>(n);
        meter.Add(n);
    }
    // The entry's bytes reach the disk before its name is put in place.
    if (!disk::DataSync(out)) {
        *error = FileFailure(target, QStringLiteral("geschrieben werden"), errno);
        return finish(false);
    }
    const bool closed = disk::Close(out);
    const int closeCode = errno;
    const int closeError = zip_fclose(source);
    if (closeError != 0 || total != entry.size) {
        *error = ReadErrorText(closeError != 0 ? closeError : ZIP_ER_INCONS, archivePath, entry);
        return false;
    }
    if (!closed) {
        *error = FileFailure(target, QStringLiteral("geschrieben werden"), closeCode);
        return false;
    }
    return true;
}

// The folders on the way from root to root/relative must be real folders inside
// root (a link may point elsewhere only when it stays inside). Missing parts are
// fine: they are made new.
bool FolderPathIsSafe(const QString& root, const QString& relative, QString* offending) {
    QString current = root;
    for (const QString& part : relative.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        current += QLatin1Char('/') + part;
        const QFileInfo info(current);
        if (!info.exists() && !info.isSymLink())
            return true;
        if (info.isSymLink() && !IsInside(root, info.canonicalFilePath())) {
            *offending = current;
            return false;
        }
        if (!info.isDir()) {
            *offending = current;
            return false;
        }
    }
    return true;
}

} // namespace

ZipArchive::Limits ZipArchive::DefaultLimits() {
    if (LimitsOverride())
        return *LimitsOverride();
    Limits limits;
    limits.totalSize = qint64(768) << 20;
    limits.entries = 25000;
    limits.ratio = 1000;
    limits.ratioFrom = qint64(1) << 20;
    return limits;
}

void ZipArchive::SetDefaultLimits(std::optional<Limits> limits) {
    LimitsOverride() = limits;
}

ZipArchive::ZipArchive() : limits_(DefaultLimits()) {}

ZipArchive::~ZipArchive() {
    Close();
}

void ZipArchive::Close() {
    if (archive_ != nullptr) {
        zip_discard(archive_);
        archive_ = nullptr;
    }
    path_.clear();
}

bool ZipArchive::Open(const QString& path, const QString& passPhrase, QString* error) {
    Close();
    const QFileInfo info(path);
    if (!info.isFile()) {
        if (error)
            *error = OpenErrorText(ZIP_ER_NOENT, path);
        return false;
    }
    // libzip takes an empty file for an empty new archive; for us it is no archive.
    if (info.size() == 0) {
        if (error)
            *error = OpenErrorText(ZIP_ER_NOZIP, path);
        return false;
    }
    int code = 0;
    const QByteArray native = QFile::encodeName(path);
    zip_t* archive = zip_open(native.constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (archive == nullptr) {
        if (error)
            *error = OpenErrorText(code, path);
        return false;
    }
    if (!passPhrase.isEmpty()) {
        const QByteArray phrase = passPhrase.toUtf8();
        if (zip_set_default_password(archive, phrase.constData()) != 0) {
            zip_discard(archive);
            if (error)
                *error = OpenErrorText(ZIP_ER_MEMORY, path);
            return false;
        }
    }
    archive_ = archive;
    path_ = path;
    return true;
}

QStringList ZipArchive::EntryNames() const {
    QStringList names;
    if (archive_ == nullptr)
        return names;
    const zip_int64_t count = zip_get_num_entries(archive_, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* name = zip_get_name(archive_, static_cast<zip_uint64_t>(i), 0);
        if (name != nullptr)
            names.append(QString::fromUtf8(name).replace(QLatin1Char('\\'), QLatin1Char('/')));
    }
    return names;
}

bool ZipArchive::ExtractAll(const QString& targetFolder, QString* error, const Progress& progress) {
    QString message;
    auto fail = [&](const QString& text) {
        if (error)
            *error = text;
        return false;
    };
    if (archive_ == nullptr)
        return fail(QStringLiteral("Es ist kein Archiv geöffnet."));

    // 1. Every name, method and size is checked before anything is written.
    std::vector<Entry> entries;
    const zip_int64_t count = zip_get_num_entries(archive_, 0);
    if (count > limits_.entries)
        return fail(
            QStringLiteral("Das Archiv \"%1\" ist beschädigt: es hat %2 Einträge, mehr als die erlaubten "
                           "%3.")
                .arg(path_, GermanNumber(count), GermanNumber(limits_.entries)));
    qint64 totalSize = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(archive_, static_cast<zip_uint64_t>(i), 0, &stat) != 0 || stat.name == nullptr)
            return fail(OpenErrorText(ZIP_ER_INCONS, path_));
        Entry entry;
        entry.index = static_cast<zip_uint64_t>(i);
        entry.rawName = QString::fromUtf8(stat.name);
        if (!NormalizeName(entry.rawName, &entry.name, &entry.isFolder))
            return fail(QStringLiteral("Das Archiv \"%1\" enthält den unzulässigen Eintrag \"%2\"; es wurde "
                                       "nichts entpackt.")
                            .arg(path_, entry.rawName));
        if (entry.name.isEmpty())
            continue; // "./" and the like: nothing to make
        entry.size = (stat.valid & ZIP_STAT_SIZE) ? stat.size : 0;
        entry.encrypted = (stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE;
        if (!entry.isFolder) {
            const bool methodOk =
                !(stat.valid & ZIP_STAT_COMP_METHOD) ||
                zip_compression_method_supported(static_cast<zip_int32_t>(stat.comp_method), 0);
            const bool cipherOk =
                !entry.encrypted || zip_encryption_method_supported(stat.encryption_method, 0);
            if (!methodOk || !cipherOk)
                return fail(ReadErrorText(methodOk ? ZIP_ER_ENCRNOTSUPP : ZIP_ER_COMPNOTSUPP, path_, entry));
        }
        // Added up so that no sum of declared sizes can overflow.
        if (entry.size > static_cast<zip_uint64_t>(limits_.totalSize - totalSize))
            return fail(QStringLiteral("Das Archiv \"%1\" ist beschädigt: es würde mehr als die erlaubten %2 "
                                       "entpacken.")
                            .arg(path_, MegaBytes(limits_.totalSize)));
        totalSize += static_cast<qint64>(entry.size);
        entries.push_back(entry);
    }
    const qint64 archiveSize = qMax<qint64>(1, QFileInfo(path_).size());
    if (totalSize > limits_.ratioFrom && totalSize / archiveSize > limits_.ratio)
        return fail(QStringLiteral("Das Archiv \"%1\" ist beschädigt: es würde das %2fache seiner Größe "
                                   "entpacken, mehr als das erlaubte %3fache.")
                        .arg(path_, GermanNumber(totalSize / archiveSize), GermanNumber(limits_.ratio)));
    Meter meter(progress, totalSize + 2 * kEntryCost * static_cast<qint64>(entries.size()));
    meter.Report();

    QStringList createdFolders;
    QStringList createdFiles;
    // The hidden folder the entries are unpacked into first.
    QString staging;
    QString removeFailure;
    const auto removeStaging = [&] {
        if (staging.isEmpty() || OwnFolder::Remove(staging, &removeFailure)) {
            staging.clear();
            return true;
        }
        return false;
    };
    auto rollback = [&](const QString& text) {
        removeStaging(); // first, so that a folder we made is empty again
        RemoveCreated(createdFiles, createdFolders);
        return fail(text);
    };

    if (!MakePath(targetFolder, &createdFolders))
        return rollback(FolderFailure(targetFolder, errno));
    const QString root = QFileInfo(targetFolder).canonicalFilePath();

    // 2. Unpack into a hidden folder inside the target: a wrong pass phrase or
    // damaged data shows here, before any file of the target is touched.
    std::vector<QString> staged(entries.size());
    for (int attempt = 0; staging.isEmpty() && attempt < 100; ++attempt) {
        const QString candidate =
            root + QStringLiteral("/.entpacken-%1")
                       .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
        if (disk::MakeFolder(candidate, 0700))
            staging = candidate;
        else if (errno != EEXIST)
            break;
    }
    if (staging.isEmpty())
        return rollback(FolderFailure(root + QStringLiteral("/.entpacken-…"), errno));
    for (std::size_t k = 0; k < entries.size(); ++k) {
        if (!entries[k].isFolder) {
            staged[k] = staging + u'/' + QString::number(k);
            if (!ExtractEntry(archive_, path_, entries[k], staged[k], &message, meter))
                return rollback(message);
        }
        meter.Add(kEntryCost);
    }

    // 3. Nothing may lead out of the target or run into a file where a
    // folder must go, checked before anything moves.
    for (const Entry& entry : entries) {
        const QString folder = entry.isFolder ? entry.name : QFileInfo(entry.name).path();
        QString offending;
        if (folder != QLatin1String(".") && !FolderPathIsSafe(root, folder, &offending))
            return rollback(QStringLiteral("Der Eintrag \"%1\" kann nicht entpackt werden: \"%2\" ist kein "
                                           "Ordner im Zielordner.")
                                .arg(entry.rawName, offending));
        const QFileInfo destination(root + QLatin1Char('/') + entry.name);
        if (!entry.isFolder && destination.isDir() && !destination.isSymLink())
            return rollback(QStringLiteral("Der Eintrag \"%1\" kann nicht entpackt werden: \"%2\" ist ein "
                                           "Ordner.")
                                .arg(entry.rawName, destination.filePath()));
    }

    // 4. Move into place. rename() replaces a file of the same name (or a
    // link of that name, never what it points to) in one step.
    std::set<QString> touchedFolders{root};
    for (std::size_t k = 0; k < entries.size(); ++k) {
        const Entry& entry = entries[k];
        const QString destination = root + QLatin1Char('/') + entry.name;
        const QString folder = entry.isFolder ? destination : QFileInfo(destination).path();
        if (!MakePath(folder, &createdFolders))
            return rollback(FolderFailure(folder, errno));
        meter.Add(kEntryCost);
        touchedFolders.insert(folder);
        if (entry.isFolder)
            continue;
        const QFileInfo existing(destination);
        const bool isNew = !existing.exists() && !existing.isSymLink();
        if (!disk::Rename(staged[k], destination))
            return rollback(FileFailure(destination, QStringLiteral("geschrieben werden"), errno));
        if (isNew)
            createdFiles.append(destination);
    }
    // Nothing of the unpacking stays in the target.
    if (!removeStaging())
        return rollback(removeFailure);
    // The names last only once their folders reach the disk; the folders
    // made above them too.
    for (const QString& folder : createdFolders)
        touchedFolders.insert(QFileInfo(folder).absolutePath());
    for (const QString& folder : touchedFolders)
        if (!disk::SyncFolder(folder))
            return rollback(
                QStringLiteral("Der Ordner \"%1\" konnte nicht auf den Datenträger geschrieben werden. %2")
                    .arg(folder, TextFile::WriteErrorReason(errno))
                    .trimmed());
    return true;
}

} // namespace kvx
