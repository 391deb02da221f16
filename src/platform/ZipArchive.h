#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

struct zip;

namespace kvx {

// The pass phrase of the published graphic library: it comes with the
// library, the program holds it as this one text. The build reads it from
// here to pack the sample library, so it stays a plain string literal.
inline constexpr char kLibraryPassPhrase[] = "zugfolge";

// Reads a ZIP archive over libzip: stored, deflate and bzip2 entries, entries
// encrypted with the traditional PKWARE method under a pass phrase.
//
// Extraction is all or nothing: every entry name is checked before anything is
// written (absolute names and names with ".." are refused), entries are
// unpacked into a hidden folder inside the target first and moved into place
// only when all of them unpacked, and nothing is ever written outside the
// target folder. Failures come back as false plus a German message.
//
// What an archive may unpack is limited: a few kilobytes can hold an entry
// of a gigabyte (bzip2 packs a run of zeros a million to one) or tens of
// thousands of entries, which would fill the disk or hold the program for
// minutes. An archive beyond the limits is refused as damaged before
// anything is written, and an entry that unpacks to more than it declared
// is stopped there.
class ZipArchive {
public:
    struct Limits {
        qint64 totalSize = 0; // bytes of all entries together
        qint64 entries = 0;   // entries, folders included
        // Bytes unpacked per byte of the archive file, checked once more
        // than ratioFrom bytes unpack.
        qint64 ratio = 0;
        qint64 ratioFrom = 0;
    };
    // The limits of every archive: far above a graphic library of pictures
    // and tables, which packs its pictures some ten to one.
    static Limits DefaultLimits();
    // For tests and the fuzz harness: other limits for every archive made
    // from now on; nullopt puts the program's own back.
    static void SetDefaultLimits(std::optional<Limits> limits);

    // Told how far an extraction has come, in percent (0 at the start, then
    // whenever the number grows, 100 at the end).
    using Progress = std::function<void(int percent)>;

    ZipArchive();
    ~ZipArchive();
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;

    // Opens the archive; the pass phrase serves every encrypted entry. An
    // archive that is already open is closed first.
    bool Open(const QString& path, const QString& passPhrase = QString(), QString* error = nullptr);
    void Close();
    bool IsOpen() const { return archive_ != nullptr; }

    // Entry names in archive order, with "/" as separator (archives made on
    // Windows may use "\"); folders end in "/".
    QStringList EntryNames() const;

    // Unpacks every entry into the target folder (created when missing),
    // restoring the stored sub-folders and replacing files of the same name.
    bool ExtractAll(const QString& targetFolder, QString* error = nullptr, const Progress& progress = {});

    // The limits of this archive (DefaultLimits when made).
    void SetLimits(const Limits& limits) { limits_ = limits; }

private:
    zip* archive_ = nullptr;
    QString path_;
    Limits limits_;
};

} // namespace kvx
