#pragma once

#include <QString>
#include <QStringList>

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
class ZipArchive {
public:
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
    bool ExtractAll(const QString& targetFolder, QString* error = nullptr);

private:
    zip* archive_ = nullptr;
    QString path_;
};

} // namespace kvx
