#pragma once

#include <QString>

namespace kvx {

// File names. The program's own texts and files name folders with "\"
// ("Graphics\Yellow_Green_100x50px.bmp"); here folders end in "/". The
// mapping happens in one place, FromStored/ToStored. The helpers below
// accept "/" and "\" alike as delimiter, so they also take stored names.
class Paths {
public:
    // "folder\name" -> "folder/name" and back.
    static QString FromStored(const QString& stored);
    static QString ToStored(const QString& path);

    // Adds "/" unless the text ends in a delimiter; the empty text gives "/".
    static QString IncludeTrailingDelimiter(const QString& path);
    static QString ExcludeTrailingDelimiter(const QString& path);

    // The folder part with its delimiter ("a/b/c.xml" -> "a/b/"), empty when
    // there is none.
    static QString ExtractFilePath(const QString& path);
    // The part after the last delimiter ("a/b/c.xml" -> "c.xml").
    static QString ExtractFileName(const QString& path);
    // The extension with its dot (".xml"), empty when the name has none.
    static QString ExtractFileExt(const QString& path);
    // Replaces the extension (or adds one); ext includes the dot, an empty
    // ext removes it.
    static QString ChangeFileExt(const QString& path, const QString& ext);

    // Looks a relative path ("Vitrines\Vitrines.INI" or "vitrines/vitrines.ini")
    // up below a folder without regard to letter case, as the graphic library
    // is used. Gives the real path (folder + the names as they are on disk),
    // or the empty text when nothing matches or the path would leave the
    // folder (".."). An exact match wins over other spellings.
    static QString FindCaseInsensitive(const QString& folder, const QString& relative);
};

} // namespace kvx
