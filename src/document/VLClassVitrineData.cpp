/*
 * Holds a showcase's sizes, style and position line, and works out from them the poster height and
 * the number of trains that fit. The print size is scaled to the poster's width, and the resulting
 * height is looked up in the WIDTH_1065 section of the dimension table. Both table files are kept
 * in static storage shared by all showcases and are checked for changes on each access through
 * TableReader. Errors while reading tables are logged, and the caller gets an empty list or -1.
 */
#include "document/VLClassVitrineData.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QUuid>

#include <cmath>
#include <limits>
#include <optional>

#include "platform/ColorNames.h"
#include "platform/Exception.h"
#include "platform/Format.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "platform/Ui.h"
#include "settings/LibraryFolders.h"
#include "settings/VLErrorManagement.h"

const QString VLClassVitrineData::CollectiveVitrineName = QStringLiteral("Sammel-KVX");
const QString VLClassVitrineData::OldCollectiveVitrineName = QStringLiteral("Sammel-VOD");

namespace {

// Uses "this", so it works only in non-static members; the method must be a string literal, since
// it is joined to the class name.
#define VITRINE_LOG(method, exception)                                                                       \
    VL_LOG_EXCEPTION(this, "Code\\showcases\\ClassVitrineData", "VLClassVitrineData::" method, exception)

const QString kPrintTableName = QStringLiteral("TableOfVitrinePrintDimensions.INI");
const QString kDimensionTableName = QStringLiteral("TableOfVitrineDimensions.INI");
const QString kWidth1065Section = QStringLiteral("WIDTH_1065");

// A showcase table as last read, shared by every showcase. It is read again
// when the library's folder is another or the file was changed since (a
// library installed while the program runs replaces the tables).
struct SharedTable {
    QString path;
    qint64 size = -1;
    QDateTime modified;
    // The metadata time also catches a file replaced by one of equal size whose modification time
    // was carried over.
    QDateTime changed;
    std::unique_ptr<kvx::IniFile> reader;
    // The WIDTH_1065 lines of the dimension table, once asked for.
    std::optional<QStringList> width1065;

    // Without a reader nothing was read successfully yet, so the table is never current then.
    bool IsCurrent(const QString& file, const QFileInfo& info) const {
        return reader && path == file && size == info.size() &&
               modified == info.fileTime(QFileDevice::FileModificationTime) &&
               changed == info.fileTime(QFileDevice::FileMetadataChangeTime);
    }
};

SharedTable& Table(bool printTable) {
    static SharedTable print;
    static SharedTable dimensions;
    return printTable ? print : dimensions;
}

const char16_t* const kStyleNames[] = {u"Einfachvitrine", u"Doppelvitrine", u"Dreifachvitrine",
                                       u"Vierfachvitrine"};

// The table file in the working folder; the library's files are looked up
// without regard to case, a missing file reads as empty.
QString TablePath(const QString& folder, const QString& name) {
    // The name is appended directly in the fallback, so the folder must end with a slash.
    const QString found = kvx::Paths::FindCaseInsensitive(folder, name);
    return found.isEmpty() ? folder + name : found;
}

} // namespace

VLClassVitrineData::VLClassVitrineData(const QString& name) : VitrineName(name.trimmed()) {
    // A blank name is replaced by a new upper-case GUID in braces, so unnamed showcases remain
    // distinct.
    if (VitrineName.isEmpty())
        VitrineName = QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
}

VLClassVitrineData::~VLClassVitrineData() = default;

// --- Setters ------------------------------------------------------------------

bool VLClassVitrineData::SetPrintHeight(int value) {
    PrintHeight = value;
    return true;
}

bool VLClassVitrineData::SetPrintWidth(int value) {
    PrintWidth = value;
    return true;
}

bool VLClassVitrineData::SetPaperHeight(int value) {
    PaperHeight = value;
    return true;
}

bool VLClassVitrineData::SetPaperWidth(int value) {
    // The paper is never wider than the poster; a smaller value is kept as it is.
    PaperWidth = std::min(value, PosterWidth);
    return true;
}

bool VLClassVitrineData::SetIlluminated(bool value) {
    Illuminated = value;
    return true;
}

bool VLClassVitrineData::SetVitrineStyle(const QString& styleName) {
    // A name that is not in the table gives style 1.
    VitrineStyle = StyleOfName(styleName);
    return true;
}

bool VLClassVitrineData::setVitrineStyle(int style) {
    VitrineStyle = style;
    return true;
}

bool VLClassVitrineData::SetPositionLineWidth(int width) {
    if (width >= 1 && width <= 5) {
        PositionLineWidth = width;
        return true;
    }
    // A refused width does not leave the old one standing: 7 sets 2, warns and returns false.
    PositionLineWidth = 2;
    kvx::ui().Warning(QStringLiteral("Die Strichstärke muss zwischen 1 und 5 liegen"));
    return false;
}

bool VLClassVitrineData::SetPositionLineColor(const QString& text) {
    try {
        std::uint32_t colour = 0;
        // A text that is no colour ends in the handler below: it is logged, and the line keeps its
        // previous colour.
        if (!kvx::ColorNames::StringToColor(text, colour))
            throw kvx::ConvertError(QStringLiteral("'%1' ist kein gültiger Farbwert").arg(text));
        // The value 0 is not accepted as a line colour; the line turns to clRed and the user is
        // warned.
        if (colour != 0) {
            PositionLineColor = colour;
            return true;
        }
        kvx::ColorNames::IdentToColor(QStringLiteral("clRed"), PositionLineColor);
        kvx::ui().Warning(QStringLiteral("Die Farbe ist unbekannt [") + text + QStringLiteral("]"));
        return false;
    } catch (const std::exception& e) {
        VITRINE_LOG("SetPositionLineColor", &e);
        return false;
    }
}

bool VLClassVitrineData::RenameVitrineTypeName(const QString& name) {
    const QString trimmed = name.trimmed();
    // The length counts after trimming, so blanks around a short name do not help it; a refused
    // name leaves the old one.
    if (trimmed.length() >= 5) {
        VitrineName = trimmed;
        return true;
    }
    kvx::ui().Warning(QStringLiteral("Der Vitrinenname muss min. 5 Zeichen lang sein"));
    return false;
}

// Reads a type's section through the setters, so their limits hold here too: a line width outside
// 1 to 5 warns and becomes 2. Print and paper sizes come from the same two keys, but only the
// paper width is capped. The keys must match the file as spelled here, including "heigh" and
// "line_with".
void VLClassVitrineData::ApplyVitrineType(const kvx::IniFile& types, const QString& typeName) {
    SetPrintHeight(types.ReadInteger(typeName, QStringLiteral("heigh"), 960));
    SetPrintWidth(types.ReadInteger(typeName, QStringLiteral("width"), 1050));
    SetPaperHeight(types.ReadInteger(typeName, QStringLiteral("heigh"), 960));
    SetPaperWidth(types.ReadInteger(typeName, QStringLiteral("width"), 1050));
    SetIlluminated(types.ReadBool(typeName, QStringLiteral("illuminated"), false));
    SetVitrineStyle(types.ReadString(typeName, QStringLiteral("style"), QStringLiteral("Einfachvitrine")));
    SetPositionLineWidth(types.ReadInteger(typeName, QStringLiteral("line_with"), 2));
    SetPositionLineColor(types.ReadString(typeName, QStringLiteral("line_color"), QStringLiteral("clRed")));
}

// --- Getters ------------------------------------------------------------------

QString VLClassVitrineData::StyleName(int style) {
    // Any number outside 1 to 4 reads as style 1, which also keeps the index within the table.
    if (style < 1 || style > 4)
        style = 1;
    return QString::fromUtf16(kStyleNames[style - 1]);
}

int VLClassVitrineData::StyleOfName(const QString& name) {
    for (int style = 1; style <= 4; ++style) {
        // The comparison is exact, so "doppelvitrine" is not recognised and falls through to 1.
        if (name == QStringView(kStyleNames[style - 1]))
            return style;
    }
    return 1;
}

QString VLClassVitrineData::getVitrineStyleName() const {
    return StyleName(VitrineStyle);
}

int VLClassVitrineData::getVitrineHeight() {
    return CalculateHeight(PrintHeight, PrintWidth);
}

// Takes 50 off the height, scales the rest by poster width over print width and rounds down. A
// print size of 960 by 1050 gives 910 / 1050, about 0.867 of PosterWidth.
int VLClassVitrineData::CalculateHeight(int height, int width) {
    // Needed besides the range check below: height 50 with width 0 would give 0 / 0, which is not
    // a number and passes both comparisons.
    if (width == 0)
        return 0;
    // Extended precision, as the sizes tables were made with: in double,
    // some heights land one millimetre lower.
    const long double scaled = std::floor((static_cast<long double>(height) - 50) / width * PosterWidth);
    // Sizes of a damaged table or file give no height rather than one the
    // poster cannot hold.
    if (scaled < std::numeric_limits<int>::min() || scaled > std::numeric_limits<int>::max())
        return 0;
    // The range was checked first because converting a floating value that does not fit an int is
    // undefined.
    return static_cast<int>(scaled);
}

// Style 1 takes the table's count alone. The other styles are also held to the page limit if it is
// above 0: a count of 40 with a limit of 25 gives 25, with a limit of 0 it stays 40. A failed
// lookup stays -1, since no positive limit is below it.
int VLClassVitrineData::getMaxTrainCount() {
    const int count = getMaxTrainCountFromHeightAndWidth1065(getVitrineHeight());
    if (VitrineStyle == 1)
        return count;
    if (MaxTrainCountPerPage > 0 && MaxTrainCountPerPage < count)
        return MaxTrainCountPerPage;
    return count;
}

int VLClassVitrineData::getPrintMaxTrainCount() {
    return GetMaxPrintTrainCountFromHightAndWidth(PrintHeight, PrintWidth);
}

// Uses the same table as getMaxTrainCount, but neither the style nor the page limit plays a part.
int VLClassVitrineData::GetMaxPrintTrainCountFromHightAndWidth(int height, int width) {
    return getMaxTrainCountFromHeightAndWidth1065(CalculateHeight(height, width));
}

// Finds the first key whose value is above the height and returns the key of the line before it.
// With 1=100, 2=130 and 3=160, a height of 140 stops at key 3 and gives 2; 90 stops at key 1 and
// gives 1, as no line stands before it. A height that no value exceeds gives -1, as does an empty
// table.
int VLClassVitrineData::getMaxTrainCountFromHeightAndWidth1065(int height) {
    int result = -1;
    try {
        // The list belongs to the shared table and is valid until that is read again; nothing
        // further down in this method does so.
        const QStringList& lines = getWidth1065Table();
        auto valueOf = [&lines](const QString& key) -> QString {
            for (const QString& line : lines) {
                const qsizetype eq = line.indexOf(u'=');
                if (eq >= 0 && line.left(eq).trimmed().compare(key, Qt::CaseInsensitive) == 0)
                    return line.mid(eq + 1).trimmed();
            }
            // A gap in the numbering ends the whole search: the handler below logs it and the
            // result is -1.
            throw kvx::ConvertError(QStringLiteral("Schlüssel [%1] %2 fehlt").arg(kWidth1065Section, key));
        };
        auto keyOf = [&lines](int index) {
            const QString& line = lines.at(index);
            return kvx::Format::StrToInt(line.left(line.indexOf(u'=')));
        };
        for (int k = 1; k <= lines.size(); ++k) {
            const int value = kvx::Format::StrToInt(valueOf(QString::number(k)));
            // A height equal to the value counts as having reached it, so 130 goes on to the next
            // key.
            if (height >= value)
                continue;
            // The value was found by key but this key is read by position, with k from 1 and lines
            // from 0. The two agree only while the section's lines stand in the order 1, 2, 3.
            result = k == 1 ? keyOf(0) : keyOf(k - 2);
            break;
        }
    } catch (const std::exception& e) {
        VITRINE_LOG("getMaxTrainCountFromHeightAndWidth1065", &e);
        return -1;
    }
    return result;
}

// The returned reader lives in the shared table: a later call that finds the file changed destroys
// it, so callers use it at once and do not keep it.
kvx::IniFile& VLClassVitrineData::TableReader(bool printTable) {
    SharedTable& table = Table(printTable);
    const QString path = TablePath(getTempPath() + QStringLiteral("Vitrines/"),
                                   printTable ? kPrintTableName : kDimensionTableName);
    const QFileInfo info(path);
    if (!table.IsCurrent(path, info)) {
        // Says once per reading when the library has no such folder.
        getWorkingPathOf(QStringLiteral("Vitrines"));
        // Resetting the whole record also drops the kept WIDTH_1065 lines, which would otherwise
        // outlive the file they came from.
        table = SharedTable();
        table.path = path;
        // Size and times are noted before the file is read. A change made during the reading then
        // differs from them and leads to another reading at the next call.
        table.size = info.size();
        table.modified = info.fileTime(QFileDevice::FileModificationTime);
        table.changed = info.fileTime(QFileDevice::FileMetadataChangeTime);
        // Set last: if this throws, the table has no reader and the next call tries again.
        table.reader = std::make_unique<kvx::IniFile>(path);
    }
    return *table.reader;
}

const QStringList& VLClassVitrineData::GetDimensionsOfPrintWidth() {
    // The returned list is this member, so each call overwrites what an earlier one returned;
    // after an error it is empty.
    PrintWidths_.clear();
    try {
        PrintWidths_ = TableReader(true).ReadSections();
    } catch (const std::exception& e) {
        VITRINE_LOG("GetDimensionsOfPrintWidth", &e);
    }
    return PrintWidths_;
}

const QStringList& VLClassVitrineData::GetDimensionsOfPrintHeight(const QString& width) {
    PrintHeights_.clear();
    try {
        for (const QString& line : TableReader(true).ReadSectionValues(width))
            PrintHeights_ << line.mid(line.indexOf(u'=') + 1);
    } catch (const std::exception& e) {
        VITRINE_LOG("GetDimensionsOfPrintHeight", &e);
    }
    return PrintHeights_;
}

QStringList VLClassVitrineData::getDimensionsOfWidth(const QString& section) {
    try {
        return TableReader(false).ReadSectionValues(section);
    } catch (const std::exception& e) {
        VITRINE_LOG("getDimensionsOfWidth", &e);
        return {};
    }
}

const QStringList& VLClassVitrineData::getWidth1065Table() {
    // A temporary object serves for the member calls; the lines it reads go to the shared table
    // and outlast it.
    VLClassVitrineData reader(QStringLiteral("WIDTH_1065"));
    // Makes the dimension table current; its lines are kept with it.
    reader.TableReader(false);
    SharedTable& table = Table(false);
    // Filled once per reading of the file. An empty list is kept as well, so a failed attempt is
    // not repeated until the table is read anew.
    if (!table.width1065)
        table.width1065 = reader.getDimensionsOfWidth(kWidth1065Section);
    return *table.width1065;
}

QString VLClassVitrineData::getTempPath() {
    return LibraryFolders::getTempPath();
}

QString VLClassVitrineData::getWorkingPathOf(const QString& folder) {
    const QString path = getTempPath() + folder + u'/';
    try {
        if (!QFileInfo(path).isDir())
            throw kvx::FileError(QStringLiteral("Verzeichnis ist nicht vorhanden [") + path +
                                 QStringLiteral("]"));
    } catch (const std::exception& e) {
        VITRINE_LOG("getWorkingPathOf", &e);
    }
    return path;
}

QStringList VLClassVitrineData::getTrackList() const {
    // Without this, an empty text would give one empty entry instead of none.
    if (AUX.isEmpty())
        return {};
    // The editor and the posters read the list at its commas; a track's
    // number may hold letters ("2 links"), so no letter separates entries.
    QStringList parts;
    QString part;
    for (QChar c : AUX) {
        // Both signs separate: "1,2 links%3" gives "1", "2 links" and "3". Blanks and empty
        // entries are kept, so "1,,2" gives three.
        if (c == u',' || c == u'%') {
            parts << part;
            part.clear();
        } else {
            part += c;
        }
    }
    // The last entry has no separator behind it and is added here; a text ending in a comma gives
    // an empty last entry.
    parts << part;
    return parts;
}

QString VLClassVitrineData::getPositionLineColorString() const {
    return kvx::ColorNames::ColorToString(PositionLineColor);
}
