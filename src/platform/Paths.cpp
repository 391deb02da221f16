/*
 * Splits and converts paths as plain strings, with "/" and "\" both taken as delimiters whatever
 * the platform. FindCaseInsensitive alone reads the disk, to find a stored path whose upper and
 * lower case may differ.
 */
#include "platform/Paths.h"

#include <QDir>
#include <QFileInfo>

namespace kvx {

namespace {

bool IsDelimiter(QChar c) {
    return c == u'/' || c == u'\\';
}

qsizetype LastDelimiter(const QString& path) {
    for (qsizetype i = path.size() - 1; i >= 0; --i) {
        if (IsDelimiter(path[i]))
            return i;
    }
    return -1;
}

} // namespace

QString Paths::FromStored(const QString& stored) {
    QString path = stored;
    path.replace(u'\\', u'/');
    return path;
}

QString Paths::ToStored(const QString& path) {
    QString stored = path;
    stored.replace(u'/', u'\\');
    return stored;
}

QString Paths::IncludeTrailingDelimiter(const QString& path) {
    if (!path.isEmpty() && IsDelimiter(path.back()))
        return path;
    return path + u'/';
}

QString Paths::ExcludeTrailingDelimiter(const QString& path) {
    // A path of one character stays, so the root "/" is not lost.
    if (path.size() > 1 && IsDelimiter(path.back()))
        return path.chopped(1);
    return path;
}

QString Paths::ExtractFilePath(const QString& path) {
    // Without a delimiter the index is -1, so this takes nothing and ExtractFileName takes the
    // whole path.
    return path.left(LastDelimiter(path) + 1);
}

QString Paths::ExtractFileName(const QString& path) {
    return path.mid(LastDelimiter(path) + 1);
}

QString Paths::ExtractFileExt(const QString& path) {
    const qsizetype dot = path.lastIndexOf(u'.');
    // A dot before the last delimiter belongs to a folder: "v1.2/readme" has no extension.
    // "a.tar.gz" gives ".gz", with its dot.
    if (dot < 0 || dot < LastDelimiter(path))
        return {};
    return path.mid(dot);
}

QString Paths::ChangeFileExt(const QString& path, const QString& ext) {
    const QString current = ExtractFileExt(path);
    return path.left(path.size() - current.size()) + ext;
}

QString Paths::FindCaseInsensitive(const QString& folder, const QString& relative) {
    const QStringList parts = FromStored(relative).split(u'/', Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return {};
    QString current = IncludeTrailingDelimiter(FromStored(folder));
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString& part = parts[i];
        // Refused, as it would lead out of the folder searched.
        if (part == u"..")
            return {};
        if (part == u".")
            continue;
        const bool last = i == parts.size() - 1;
        QString found;
        // An exact name wins over one that differs in case. Otherwise the folder is listed by name
        // and the first match counts.
        if (QFileInfo::exists(current + part)) {
            found = part;
        } else {
            const QStringList entries = QDir(current).entryList(
                QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
            for (const QString& entry : entries) {
                if (entry.compare(part, Qt::CaseInsensitive) == 0) {
                    found = entry;
                    break;
                }
            }
        }
        if (found.isEmpty())
            return {};
        current += found;
        if (!last) {
            // Each part but the last must be a folder for the search to go on inside it.
            if (!QFileInfo(current).isDir())
                return {};
            current += u'/';
        }
    }
    return current;
}

} // namespace kvx
