#pragma once

#include <QString>
#include <QStringList>

#include <memory>

#include "platform/TextCodec.h"

namespace kvx {

class IniStore;

// A settings file with the semantics of the Windows profile functions, which
// the program's files were made for:
// - section and key names are compared without regard to case (and trimmed);
// - a value is the text after the first "=", with the blanks around it removed;
// - a missing section or key gives the default of the read;
// - a section exists only while it holds at least one key;
// - keys are listed in file order; comment lines (";") and lines that are no
//   key stay in the file untouched;
// - every write reaches the file at once (a new file is written beside it and
//   renamed over it); a write that cannot reach the disk throws IniFileError
//   and leaves file and store as they were;
// - a missing file reads as empty; a file that exists but cannot be read reads
//   as empty too, but is never overwritten (writes throw IniFileError).
//
// All IniFile objects on one file share one store, so that a write through
// one is seen at once through every other. When someone else changed the file
// on disk (size or time differ), the store reads it again before the next
// read or write.
//
// Files are Windows-1252 unless they start with a byte-order mark, or are
// valid UTF-8 holding more than ASCII (as an editor on Linux saves them),
// and are written back in the encoding read, with the line breaks read (CR
// LF for a new file). A value that Windows-1252 cannot hold turns a
// Windows-1252 file into UTF-8 with byte-order mark, so that nothing is
// lost.
class IniFile {
public:
    explicit IniFile(const QString& fileName);
    ~IniFile();
    IniFile(const IniFile&) = delete;
    IniFile& operator=(const IniFile&) = delete;

    const QString& FileName() const { return fileName_; }

    QString ReadString(const QString& section, const QString& key, const QString& defaultValue = {}) const;
    // A decimal integer or "0x" + hexadecimal digits; any other text gives
    // the default.
    int ReadInteger(const QString& section, const QString& key, int defaultValue) const;
    // An integer (0 false, any other true) or "true"/"false"; any other text
    // gives the default.
    bool ReadBool(const QString& section, const QString& key, bool defaultValue) const;

    // The key names of a section in file order (a key written twice is listed
    // twice, as the profile functions do).
    QStringList ReadSection(const QString& section) const;
    // The names of the sections that hold a key, in file order, each once.
    QStringList ReadSections() const;
    // "key=value" for every key of ReadSection; a key written twice yields
    // its first value both times.
    QStringList ReadSectionValues(const QString& section) const;
    bool SectionExists(const QString& section) const;
    bool ValueExists(const QString& section, const QString& key) const;

    // Creates the section or key when missing, else replaces the value.
    void WriteString(const QString& section, const QString& key, const QString& value);
    void WriteInteger(const QString& section, const QString& key, int value);
    // Writes "1" or "0".
    void WriteBool(const QString& section, const QString& key, bool value);
    // Removes the section with all its lines; a missing section is no error.
    void EraseSection(const QString& section);
    // Removes the key (every line of that name); a missing key is no error.
    void DeleteKey(const QString& section, const QString& key);
    // Writes the store out again and forces it to disk. Writes reach the
    // file at once anyway; this reports a file that can no longer be written.
    void UpdateFile();

    // The encoding the file is written in.
    TextEncoding Encoding() const;

private:
    QString fileName_;
    std::shared_ptr<IniStore> store_;
};

} // namespace kvx
