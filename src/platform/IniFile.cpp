/*
 * Keeps an INI file as a list of parsed lines in a store shared by the IniFile objects on that
 * file. Reads go through Refresh, which loads the file again when its stamp no longer matches, and
 * then look names up in an index of line numbers. Changes run in a fixed order: PrepareWrite
 * brings the store up to date, Change edits the lines and rebuilds the index, and Save writes the
 * whole text and takes a new stamp. Because the raw text of each line is kept, lines that a change
 * does not concern go back as they were read.
 */
#include "platform/IniFile.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <map>
#include <vector>

#include "platform/Exception.h"
#include "platform/Format.h"
#include "platform/TextFile.h"

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace kvx {

namespace {

// What tells us that someone else changed the file.
struct FileStamp {
    bool exists = false;
    qint64 size = 0;
    qint64 mtimeNs = 0;
    // Tells a file that was replaced by renaming another over it from the old one, even when size
    // and time agree. It stays 0 where there is no stat call to fill it.
    quint64 inode = 0;
    bool operator==(const FileStamp&) const = default;
};

FileStamp StampOf(const QString& path) {
    FileStamp s;
#ifdef Q_OS_UNIX
    struct stat st {};
    // A stamp with exists false and zeros elsewhere stands for a missing file, so two looks at a
    // missing file compare equal and cause no reload.
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return s;
    s.exists = true;
    s.size = st.st_size;
    s.mtimeNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    s.inode = st.st_ino;
#else
    const QFileInfo fi(path);
    if (!fi.exists())
        return s;
    s.exists = true;
    s.size = fi.size();
    s.mtimeNs = fi.lastModified().toMSecsSinceEpoch() * 1000000;
#endif
    return s;
}

// Both the names put into the index and the names looked up must pass through here, or " Key" and
// "KEY" would not meet.
QString Fold(const QString& name) {
    return name.trimmed().toCaseFolded();
}

// One file is one store, whatever way the path is written.
QString StoreKey(const QString& fileName) {
    const QFileInfo fi(fileName);
    if (fi.exists())
        return fi.canonicalFilePath();
    // For a file not yet made, only its directory can be resolved. Resolving it gives the same key
    // before and after the first write creates the file; when the directory is missing too, the
    // cleaned absolute path has to do.
    const QString dir = QFileInfo(fi.absolutePath()).canonicalFilePath();
    return (dir.isEmpty() ? QDir::cleanPath(fi.absolutePath()) : dir) + u'/' + fi.fileName();
}

} // namespace

class IniStore {
public:
    explicit IniStore(QString path) : path_(std::move(path)) { Load(); }

    // Reads the file again when it changed on disk since we last saw it.
    void Refresh() {
        if (!(StampOf(path_) == stamp_))
            Load();
    }

    // The pointer leads into lines_ and holds only until the store next reloads or changes, so the
    // caller copies the value at once. Null means that the section or key is missing; a key with
    // nothing after "=" gives an empty string instead.
    const QString* Find(const QString& section, const QString& key) {
        Refresh();
        const Section* s = FindSection(section);
        if (!s)
            return nullptr;
        const auto it = s->firstKey.find(Fold(key));
        return it == s->firstKey.end() ? nullptr : &lines_[*it].value;
    }

    QStringList Keys(const QString& section) {
        Refresh();
        QStringList keys;
        if (const Section* s = FindSection(section)) {
            for (int i : s->keys)
                keys.append(lines_[i].name);
        }
        return keys;
    }

    QStringList KeyValues(const QString& section) {
        Refresh();
        QStringList result;
        if (const Section* s = FindSection(section)) {
            // The value comes from the first line of that name, not from line i: "a=1" followed by
            // "A=2" gives "a=1" and "A=1", in agreement with what Find returns.
            for (int i : s->keys)
                result.append(lines_[i].name + u'=' + lines_[s->firstKey.value(Fold(lines_[i].name))].value);
        }
        return result;
    }

    QStringList SectionNames() {
        Refresh();
        QStringList names;
        for (const Section& s : sections_) {
            if (!s.keys.empty())
                names.append(s.name);
        }
        return names;
    }

    void Write(const QString& section, const QString& key, const QString& value) {
        CheckName(section, u"]", QStringLiteral("Ungültiger Abschnittsname \"%1\" für die Datei \"%2\"."));
        CheckName(key, u"=", QStringLiteral("Ungültiger Schlüssel \"%1\" für die Datei \"%2\"."));
        // A line break would split the value, and the rest would be parsed as a line of its own at
        // the next load.
        if (value.contains(u'\r') || value.contains(u'\n')) {
            throw IniFileError(
                QStringLiteral("Der Wert für \"%1\" enthält einen Zeilenumbruch und kann nicht in die Datei "
                               "\"%2\" geschrieben werden.")
                    .arg(key, path_));
        }
        PrepareWrite();
        const QString text = key.trimmed() + u'=' + value;
        Change([&] {
            Section* s = FindSection(section);
            if (s) {
                const auto it = s->firstKey.find(Fold(key));
                if (it != s->firstKey.end()) {
                    Line& line = lines_[*it];
                    if (line.value == value.trimmed())
                        return false; // the file holds this value already
                    // The name keeps the spelling found in the file, whatever case the caller
                    // used. Parsing the new text again keeps text, name and value of the line in
                    // step.
                    line = ParseLine(line.name + u'=' + value);
                    return true;
                }
                // After the last key of the section's first block.
                int at = s->headers.front();
                // With the header at 0, a key at 1, a comment at 2 and the next header at 3, at
                // ends as 1 and the new key goes in at 2, before the comment. In a block without
                // keys it goes right below the header.
                for (int i = at + 1; i < int(lines_.size()) && lines_[i].kind != Line::Header; ++i) {
                    if (lines_[i].kind == Line::Key)
                        at = i;
                }
                lines_.insert(lines_.begin() + at + 1, ParseLine(text));
                return true;
            }
            // Sets a new section off with a blank line, unless the file is empty or ends in a
            // blank line already.
            if (!lines_.empty() && !lines_.back().text.trimmed().isEmpty())
                lines_.push_back(ParseLine(QString()));
            lines_.push_back(ParseLine(u'[' + section.trimmed() + u']'));
            lines_.push_back(ParseLine(text));
            return true;
        });
    }

    void EraseSection(const QString& section) {
        PrepareWrite();
        const QString folded = Fold(section);
        Change([&] {
            std::vector<Line> kept;
            bool inside = false;
            // Each header decides anew whether the lines below it go, so repeated blocks of the
            // section are removed too, comments included. Lines above the first header stay, since
            // inside starts out false.
            for (Line& line : lines_) {
                if (line.kind == Line::Header)
                    inside = Fold(line.name) == folded;
                if (!inside)
                    kept.push_back(std::move(line));
            }
            const bool changed = kept.size() != lines_.size();
            lines_ = std::move(kept);
            return changed;
        });
    }

    void DeleteKey(const QString& section, const QString& key) {
        PrepareWrite();
        Change([&] {
            const Section* s = FindSection(section);
            if (!s)
                return false;
            const QString folded = Fold(key);
            std::vector<int> doomed;
            for (int i : s->keys) {
                if (Fold(lines_[i].name) == folded)
                    doomed.push_back(i);
            }
            // Erasing from the back keeps the remaining numbers right: with 2 and 5 doomed,
            // removing 5 first leaves 2 where it was. The later duplicates must go as well, or the
            // next one would become the key's value.
            for (auto it = doomed.rbegin(); it != doomed.rend(); ++it)
                lines_.erase(lines_.begin() + *it);
            return !doomed.empty();
        });
    }

    void Flush() {
        PrepareWrite();
        // Without this test, flushing settings that were never written would create an empty file.
        if (stamp_.exists || !lines_.empty())
            Save();
    }

    TextEncoding Encoding() {
        Refresh();
        return encoding_;
    }

private:
    struct Line {
        enum Kind { Other, Header, Key } kind = Other;
        QString text;  // as in the file
        QString name;  // section or key name, trimmed
        QString value; // trimmed
    };
    struct Section {
        QString name;             // as first written
        std::vector<int> headers; // a section may appear more than once
        std::vector<int> keys;    // its key lines in file order
        // Folded key name to the line that counts for reads, which is the first one when a key is
        // repeated.
        QHash<QString, int> firstKey;
    };

    // Sorts a line by its first character and its first "=": " a = b=c " becomes key "a" with
    // value "b=c". What fits neither form, such as "[abc" without a closing bracket or "=x", stays
    // Other and is only carried along as text.
    static Line ParseLine(const QString& text) {
        Line line;
        line.text = text;
        const QString t = text.trimmed();
        if (t.startsWith(u'[')) {
            const qsizetype close = t.indexOf(u']');
            if (close > 0) {
                line.kind = Line::Header;
                line.name = t.mid(1, close - 1).trimmed();
            }
            return line;
        }
        if (t.startsWith(u';'))
            return line;
        const qsizetype eq = t.indexOf(u'=');
        if (eq > 0) {
            line.name = t.left(eq).trimmed();
            if (!line.name.isEmpty()) {
                line.kind = Line::Key;
                line.value = t.mid(eq + 1).trimmed();
            }
        }
        return line;
    }

    // Refuses names that would not read back as themselves: a key "a=b" would be cut at the "=",
    // and one starting with "[" or ";" would turn into a header or a comment.
    void CheckName(const QString& name, QStringView forbidden, const QString& message) const {
        const QString t = name.trimmed();
        if (t.isEmpty() || t.contains(forbidden) || t.contains(u'\r') || t.contains(u'\n') ||
            t.startsWith(u'[') || t.startsWith(u';'))
            throw IniFileError(message.arg(name, path_));
    }

    Section* FindSection(const QString& name) {
        const auto it = sectionIndex_.find(Fold(name));
        return it == sectionIndex_.end() ? nullptr : &sections_[*it];
    }

    // Sections hold line numbers, so this must run after every insertion or removal in lines_. It
    // also invalidates pointers from FindSection. A header seen before continues its section, and
    // keys above the first header belong to none.
    void Reindex() {
        sections_.clear();
        sectionIndex_.clear();
        int current = -1;
        for (int i = 0; i < int(lines_.size()); ++i) {
            const Line& line = lines_[i];
            if (line.kind == Line::Header) {
                const QString folded = Fold(line.name);
                auto it = sectionIndex_.find(folded);
                if (it == sectionIndex_.end()) {
                    it = sectionIndex_.insert(folded, int(sections_.size()));
                    sections_.push_back(Section{line.name, {}, {}, {}});
                }
                current = *it;
                sections_[current].headers.push_back(i);
            } else if (line.kind == Line::Key && current >= 0) {
                Section& s = sections_[current];
                s.keys.push_back(i);
                const QString folded = Fold(line.name);
                if (!s.firstKey.contains(folded))
                    s.firstKey.insert(folded, i);
            }
        }
    }

    void Load() {
        // Taken before the reading: if the file changes in between, the stamp is the older one and
        // the next Refresh loads again.
        stamp_ = StampOf(path_);
        lines_.clear();
        encoding_ = TextEncoding::Windows1252;
        lineBreak_ = QStringLiteral("\r\n");
        unreadable_ = false;
        if (stamp_.exists) {
            try {
                // A file saved by an editor that writes UTF-8 without a
                // mark is read as such, as the raw data are: read as
                // Windows-1252, its umlauts would turn into two characters
                // each and name other folders.
                const QString text = TextCodec::DecodeDetectingUtf8(TextFile::ReadBytes(path_), &encoding_);
                lineBreak_ = LineBreakOf(text);
                for (const QString& t : TextCodec::SplitLines(text))
                    lines_.push_back(ParseLine(t));
            } catch (const FileError&) {
                lines_.clear();
                unreadable_ = true;
            }
        }
        Reindex();
    }

    // The first break found decides for the whole file, so a file with mixed breaks comes out
    // uniform after a save.
    static QString LineBreakOf(const QString& text) {
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (text[i] == u'\n')
                return QStringLiteral("\n");
            if (text[i] == u'\r')
                return i + 1 < text.size() && text[i + 1] == u'\n' ? QStringLiteral("\r\n")
                                                                   : QStringLiteral("\r");
        }
        return QStringLiteral("\r\n");
    }

    // The refresh comes first so that a change is applied to the file's present content and does
    // not undo someone else's edit. An unreadable file looks empty here, and saving would replace
    // its content with the new lines alone.
    void PrepareWrite() {
        Refresh();
        if (unreadable_) {
            throw IniFileError(
                QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden und wird deshalb nicht geändert.")
                    .arg(path_));
        }
    }

    // Applies a change and saves it; on a failed save the store is as before.
    template <typename F> void Change(F&& apply) {
        std::vector<Line> before = lines_;
        const TextEncoding encodingBefore = encoding_;
        if (!apply()) {
            return;
        }
        Reindex();
        try {
            Save();
        } catch (...) {
            lines_ = std::move(before);
            // Save may have switched to UTF-8 before the write failed, so the encoding is put back
            // along with the lines.
            encoding_ = encodingBefore;
            Reindex();
            throw;
        }
    }

    void Save() {
        QStringList texts;
        texts.reserve(qsizetype(lines_.size()));
        for (const Line& line : lines_)
            texts.append(line.text);
        const QString text = TextCodec::JoinLines(texts, lineBreak_);
        bool ok = true;
        QByteArray bytes = TextCodec::Encode(text, encoding_, &ok);
        if (!ok) {
            // Kept in the member, not just used for this save, so that later saves and Encoding()
            // agree with what is on disk.
            encoding_ = TextEncoding::Utf8Bom;
            bytes = TextCodec::Encode(text, encoding_);
        }
        try {
            TextFile::WriteBytes(path_, bytes);
        } catch (const FileError& e) {
            // The settings' own error kind, with the file and the reason.
            throw IniFileError(e.Message());
        }
        // Without a new stamp, the store would take its own write for someone else's and load the
        // file again.
        stamp_ = StampOf(path_);
    }

    QString path_;
    FileStamp stamp_;
    std::vector<Line> lines_;
    std::vector<Section> sections_;
    QHash<QString, int> sectionIndex_;
    TextEncoding encoding_ = TextEncoding::Windows1252;
    QString lineBreak_;
    bool unreadable_ = false;
};

namespace {

std::shared_ptr<IniStore> SharedStore(const QString& fileName) {
    // Weak pointers, so the map does not keep a store alive: it goes with the last IniFile that
    // uses it, and its leftover entry is cleared at a later call.
    static std::map<QString, std::weak_ptr<IniStore>> stores;
    for (auto it = stores.begin(); it != stores.end();) {
        if (it->second.expired())
            it = stores.erase(it);
        else
            ++it;
    }
    const QString key = StoreKey(fileName);
    if (auto existing = stores[key].lock())
        return existing;
    // The store works on the resolved path, so a file opened through a symbolic link is read and
    // written at the link's target.
    auto store = std::make_shared<IniStore>(key);
    stores[key] = store;
    return store;
}

} // namespace

IniFile::IniFile(const QString& fileName) : fileName_(fileName), store_(SharedStore(fileName)) {}

// Nothing needs saving here, because each write has already reached the file.
IniFile::~IniFile() = default;

QString IniFile::ReadString(const QString& section, const QString& key, const QString& defaultValue) const {
    const QString* value = store_->Find(section, key);
    return value ? *value : defaultValue;
}

int IniFile::ReadInteger(const QString& section, const QString& key, int defaultValue) const {
    const QString text = ReadString(section, key);
    // Ten characters are "0x" and eight digits, the 32 bits of an int. The value is read unsigned
    // and then converted, so "0xFFFFFFFF" gives -1.
    if (text.startsWith(u"0x", Qt::CaseInsensitive) && text.size() > 2 && text.size() <= 10) {
        bool ok = false;
        const uint v = text.mid(2).toUInt(&ok, 16);
        // The number parser would take a sign after the prefix, so "0x+5" is turned away here and
        // gives the default.
        if (ok && !text.mid(2).contains(u'+') && !text.mid(2).contains(u'-'))
            return int(v);
        return defaultValue;
    }
    return Format::StrToIntDef(text, defaultValue);
}

bool IniFile::ReadBool(const QString& section, const QString& key, bool defaultValue) const {
    const QString text = ReadString(section, key);
    if (text.compare(u"true", Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(u"false", Qt::CaseInsensitive) == 0)
        return false;
    // The default travels as 1 or 0, so a missing key or unusable text comes back as the caller's
    // default.
    return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

QStringList IniFile::ReadSection(const QString& section) const {
    return store_->Keys(section);
}

QStringList IniFile::ReadSections() const {
    return store_->SectionNames();
}

QStringList IniFile::ReadSectionValues(const QString& section) const {
    return store_->KeyValues(section);
}

bool IniFile::SectionExists(const QString& section) const {
    return !ReadSection(section).isEmpty();
}

bool IniFile::ValueExists(const QString& section, const QString& key) const {
    return store_->Find(section, key) != nullptr;
}

void IniFile::WriteString(const QString& section, const QString& key, const QString& value) {
    store_->Write(section, key, value);
}

// Writes compare text, not numbers: storing 16 over "0x10" replaces it with "16".
void IniFile::WriteInteger(const QString& section, const QString& key, int value) {
    WriteString(section, key, QString::number(value));
}

void IniFile::WriteBool(const QString& section, const QString& key, bool value) {
    WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void IniFile::EraseSection(const QString& section) {
    store_->EraseSection(section);
}

void IniFile::DeleteKey(const QString& section, const QString& key) {
    store_->DeleteKey(section, key);
}

void IniFile::UpdateFile() {
    store_->Flush();
}

TextEncoding IniFile::Encoding() const {
    return store_->Encoding();
}

} // namespace kvx
