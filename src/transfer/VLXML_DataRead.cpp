// Reading a transfer file: everything into new objects as the file streams
// past (each track, train and item made as its element closes), handed over
// by the constructor only when the whole file was read.

#include "transfer/VLXML_Data.h"

#include <QFile>
#include <QFileInfo>
#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "document/RawTextPool.h"
#include "document/VLClassVitrineData.h"
#include "document/VLMain.h"
#include "platform/Environment.h"
#include "platform/Exception.h"
#include "platform/Format.h"
#include "platform/Paths.h"
#include "platform/TextFile.h"
#include "platform/Ui.h"
#include "platform/XmlStreamReader.h"
#include "settings/VLConfigurationData.h"
#include "settings/VLErrorManagement.h"

namespace {

const QString kOldFileVersion = QStringLiteral("1.3.4.2");

// A damaged value: the whole read fails, nothing is handed over.
[[noreturn]] void Damaged(const QString& element, const QString& text) {
    throw kvx::ConvertError(
        QStringLiteral("Der Wert \"%1\" des Elements %2 ist ungültig.").arg(text, element));
}

// The numbers that the pages and posters compute with are read only within
// what they can draw; the others only show as they are, or the pages set
// them anew (grid rows and columns, lengths), and take any integer.
struct Range {
    int min;
    int max;
};
// The first formation column: the grid has 100 columns, formations start
// at column 7, and the mover may push one a shift (at most 99 columns)
// beyond the last; far below where a column plus an item's index would
// overflow.
constexpr Range kBeginIndexRange{0, 999};
// Print sizes of a showcase in millimetres: the poster height is computed
// from their ratio.
constexpr Range kPrintSizeRange{0, 99999};

int InRange(const QString& element, int value, Range range) {
    if (value < range.min || value > range.max) {
        throw kvx::ConvertError(
            QStringLiteral("Der Wert %1 des Elements %2 liegt außerhalb des Bereichs von %3 bis %4.")
                .arg(value)
                .arg(element)
                .arg(range.min)
                .arg(range.max));
    }
    return value;
}

// Texts up to this length are shared, and made without the heap when they
// are ASCII.
constexpr qsizetype kShortText = 64;

// Widens a short ASCII text into wide; false for anything else.
bool WidenAscii(QByteArrayView utf8, char16_t (&wide)[kShortText]) {
    if (utf8.size() > kShortText)
        return false;
    bool ascii = true;
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(utf8.data()[i]);
        ascii = ascii && c < 0x80;
        wide[i] = c;
    }
    return ascii;
}

// An element's text. The texts of a transfer file repeat by the thousand
// ("2", "false", "Montag", the destinations): each is made once and shared.
QString SharedText(QByteArrayView utf8) {
    if (utf8.isEmpty())
        return QString();
    char16_t wide[kShortText];
    if (WidenAscii(utf8, wide))
        return PooledText(QStringView(wide, utf8.size()));
    const QString text = QString::fromUtf8(utf8.data(), utf8.size());
    return text.size() <= kShortText ? PooledText(text) : text;
}

// An item's text, straight into the pool of item texts.
ItemText SharedItemText(QByteArrayView utf8) {
    if (utf8.isEmpty())
        return ItemText();
    char16_t wide[kShortText];
    if (WidenAscii(utf8, wide))
        return ItemText(QStringView(wide, utf8.size()));
    return ItemText(QString::fromUtf8(utf8.data(), utf8.size()));
}

// A whole number written plainly: an optional sign and up to nine digits,
// nothing else. Anything else (blanks, more digits) is left to the full
// conversion, which tells a damaged value.
std::optional<int> PlainInt(QByteArrayView utf8) {
    qsizetype i = 0;
    const qsizetype n = utf8.size();
    const bool negative = n > 0 && utf8[0] == '-';
    if (n > 0 && (utf8[0] == '-' || utf8[0] == '+'))
        ++i;
    if (i == n || n - i > 9)
        return std::nullopt;
    int value = 0;
    for (; i < n; ++i) {
        const char c = utf8[i];
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return negative ? -value : value;
}

// Whether an ASCII text is word in any case ("True", "FALSE").
bool IsWordInAnyCase(QByteArrayView utf8, QByteArrayView word) {
    if (utf8.size() != word.size())
        return false;
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        char c = utf8[i];
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
        if (c != word[i])
            return false;
    }
    return true;
}

// The children of one element that its reader asks for, in the order the
// writer writes them. A reader names a child as kWaggon["No"], found among
// them when the program is compiled: a name not in the list does not
// compile.
template <std::size_t N> struct ChildNames {
    std::array<std::string_view, N> names;

    consteval int operator[](std::string_view name) const {
        for (std::size_t i = 0; i < N; ++i) {
            if (names[i] == name)
                return int(i);
        }
        throw "a child the reader does not collect";
    }
    // The same for a field list's element; -1 for a field the file does
    // not hold.
    consteval int Element(std::string_view name) const { return name.empty() ? -1 : (*this)[name]; }
};
template <typename... Name> constexpr ChildNames<sizeof...(Name)> ChildList(Name... names) {
    return {{std::string_view(names)...}};
}

// The children each element reader asks for, in the order the writer
// writes them.
// The elements of a record's field list that the file holds, in its order.
template <std::size_t N> consteval std::size_t SavedCount(const std::array<const char*, N>& elements) {
    std::size_t count = 0;
    for (const char* element : elements)
        count += kvx::field::Saved(element) ? 1 : 0;
    return count;
}
template <std::size_t M, std::size_t N>
consteval ChildNames<M> SavedChildren(const std::array<const char*, N>& elements) {
    ChildNames<M> children{};
    std::size_t at = 0;
    for (const char* element : elements) {
        if (kvx::field::Saved(element))
            children.names[at++] = element;
    }
    return children;
}
constexpr std::array kTrainElements = {
#define KVX_TRAIN_FIELD(kind, name, init, element, absent, copy, copyTo, values, raw, exported) element,
#include "document/TrainFields.def"
#undef KVX_TRAIN_FIELD
};
constexpr auto kTrain = SavedChildren<SavedCount(kTrainElements)>(kTrainElements);
constexpr std::array kTrackElements = {
#define KVX_TRACK_FIELD(kind, name, init, element, values, header, exported) element,
#include "document/TrackFields.def"
#undef KVX_TRACK_FIELD
};
constexpr auto kTrack = SavedChildren<SavedCount(kTrackElements)>(kTrackElements);
constexpr std::array kShowcaseHeaderElements = {
#define KVX_ORDER_HEADER_FIELD(kind, name, init, element, fallback, values, raw, exported) element,
#include "document/OrderHeaderFields.def"
#undef KVX_ORDER_HEADER_FIELD
};
constexpr auto kShowcaseHeader = SavedChildren<SavedCount(kShowcaseHeaderElements)>(kShowcaseHeaderElements);
constexpr std::array kShowcaseRowElements = {
#define KVX_ORDER_ROW_FIELD(kind, name, init, element, fallback, values) element,
#include "document/OrderHeaderRowFields.def"
#undef KVX_ORDER_ROW_FIELD
};
constexpr auto kShowcaseRow = SavedChildren<SavedCount(kShowcaseRowElements)>(kShowcaseRowElements);
constexpr std::array kVitrineElements = {
#define KVX_SHOWCASE_FIELD(kind, name, init, element, setter) element,
#include "document/ShowcaseFields.def"
#undef KVX_SHOWCASE_FIELD
};
constexpr auto kVitrine = SavedChildren<SavedCount(kVitrineElements)>(kVitrineElements);
// An item's elements, and those of its limitation apart.
constexpr std::array kWaggonElements = {
#define KVX_WAGGON_FIELD(kind, store, name, setter, init, element, absent, clone, values, raw, exported)     \
    KVX_FIELD_IS(KVX_WAGGON_LIMIT_##store) ? "" : element,
#include "document/WaggonFields.def"
#undef KVX_WAGGON_FIELD
};
constexpr auto kWaggon = SavedChildren<SavedCount(kWaggonElements)>(kWaggonElements);
constexpr std::array kTrainLimitElements = {
#define KVX_WAGGON_FIELD(kind, store, name, setter, init, element, absent, clone, values, raw, exported)     \
    KVX_FIELD_IS(KVX_WAGGON_LIMIT_##store) ? element : "",
#include "document/WaggonFields.def"
#undef KVX_WAGGON_FIELD
};
constexpr auto kTrainLimit = SavedChildren<SavedCount(kTrainLimitElements)>(kTrainLimitElements);
constexpr auto kStructure = ChildList("Version", "GrafikBiblio");

// The elements that give a transfer file its shape: the first names the
// reader tells apart, before every child that an element reader asks for.
enum ShapeName : int {
    kStructureName,
    kTrackName,
    kTrainName,
    kWaggonName,
    kTrainLimitName,
    kShowcaseName,
    kShowcaseRowsName,
    kShowcaseNewName,
    kShowcaseNewRowsName,
    kShapeNameCount
};
constexpr std::array<std::string_view, kShapeNameCount> kShapeNames = {
    "STRUCTUREDATEN_0", "TRACK",        "TRAIN",       "WAGGON",         "TrainLimit",
    "Showcase",         "ShowcaseRows", "ShowcaseNew", "ShowcaseNewRows"};

// Every element name the reader tells apart, each once.
const std::vector<std::string_view>& ElementNames() {
    static const std::vector<std::string_view> names = [] {
        std::vector<std::string_view> all(kShapeNames.begin(), kShapeNames.end());
        const auto add = [&all](std::span<const std::string_view> children) {
            for (const std::string_view name : children) {
                if (std::find(all.begin(), all.end(), name) == all.end())
                    all.push_back(name);
            }
        };
        add(kStructure.names);
        add(kTrack.names);
        add(kTrain.names);
        add(kWaggon.names);
        add(kTrainLimit.names);
        add(kShowcaseHeader.names);
        add(kShowcaseRow.names);
        add(kVitrine.names);
        return all;
    }();
    return names;
}

// The children of one element that a reader asks for, collected as the
// element streams past: for each name the first child of that name, with
// all the text inside it. The texts of one element lie one after the other
// in one buffer, which keeps its memory for the next element.
class Fields {
public:
    explicit Fields(std::span<const std::string_view> names) : names_(names), spans_(names.size()) {
        Q_ASSERT(names_.size() <= 64);
        for (const std::string_view name : ElementNames()) {
            const auto found = std::find(names_.begin(), names_.end(), name);
            slotOfName_.push_back(found == names_.end() ? -1 : qint8(found - names_.begin()));
        }
    }

    void Clear() {
        present_ = 0;
        texts_.clear();
    }
    // The slot of a child's name (its index among ElementNames()); -1 for
    // a name not asked for.
    int Slot(int name) const { return name < 0 ? -1 : slotOfName_[size_t(name)]; }
    // A child opens in the slot: whether it is the first of its name, the
    // one whose text counts. Its text follows until it closes, before any
    // other child's.
    bool Open(int slot) {
        const quint64 bit = quint64(1) << slot;
        if (present_ & bit)
            return false;
        present_ |= bit;
        spans_[slot] = {qsizetype(texts_.size()), 0};
        return true;
    }
    void Append(int slot, QUtf8StringView text) {
        texts_.append(text.data(), size_t(text.size()));
        spans_[slot].size += text.size();
    }

    bool Present(int slot) const { return (present_ & (quint64(1) << slot)) != 0; }
    QByteArrayView Utf8(int slot) const {
        if (!Present(slot))
            return QByteArrayView();
        const Span span = spans_[slot];
        return QByteArrayView(texts_.data() + span.begin, span.size);
    }
    QString Name(int slot) const {
        return QString::fromLatin1(names_[size_t(slot)].data(), qsizetype(names_[size_t(slot)].size()));
    }

private:
    struct Span {
        qsizetype begin = 0;
        qsizetype size = 0;
    };

    std::span<const std::string_view> names_;
    std::vector<qint8> slotOfName_;
    std::string texts_;
    QVarLengthArray<Span, 24> spans_;
    quint64 present_ = 0;
};

// Values of one element's children, each named by its slot. "Absent" means
// missing or without text.
class Children {
public:
    explicit Children(const Fields& fields) : fields_(fields) {}

    bool Present(int child) const { return fields_.Present(child); }
    bool Has(int child) const { return !fields_.Utf8(child).isEmpty(); }
    // Whether the text is exactly this one.
    bool Is(int child, QByteArrayView text) const { return fields_.Utf8(child) == text; }
    QString Text(int child) const { return SharedText(fields_.Utf8(child)); }
    ItemText ItemTextOf(int child) const { return SharedItemText(fields_.Utf8(child)); }

    // The number, or the value for an absent one.
    int Int(int child, int absent) const {
        const QByteArrayView utf8 = fields_.Utf8(child);
        return utf8.isEmpty() ? absent : StrictInt(child, utf8);
    }
    // Numbers that must be there when their element is: an element without
    // text is damaged too. A missing element gives 0.
    int PresentInt(int child) const { return Present(child) ? StrictInt(child, fields_.Utf8(child)) : 0; }
    double PresentReal(int child) const {
        if (!Present(child))
            return 0;
        const QString text = Text(child);
        double value = 0;
        if (!kvx::Format::TryStrToFloat(text, value))
            Damaged(fields_.Name(child), text);
        return value;
    }
    // "true"/"false" in any case, or a whole number (0 false).
    bool Bool(int child, bool absent) const {
        const QByteArrayView utf8 = fields_.Utf8(child);
        if (IsWordInAnyCase(utf8, "true"))
            return true;
        if (IsWordInAnyCase(utf8, "false"))
            return false;
        if (const std::optional<int> plain = PlainInt(utf8))
            return *plain != 0;
        const QString text = Text(child).trimmed();
        if (text.isEmpty())
            return absent;
        if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return true;
        if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
            return false;
        int value = 0;
        if (!kvx::Format::TryStrToInt(text, value))
            Damaged(fields_.Name(child), text);
        return value != 0;
    }

private:
    int StrictInt(int child, QByteArrayView utf8) const {
        if (const std::optional<int> plain = PlainInt(utf8))
            return *plain;
        const QString text = SharedText(utf8);
        int value = 0;
        if (!kvx::Format::TryStrToInt(text, value))
            Damaged(fields_.Name(child), text);
        return value;
    }

    const Fields& fields_;
};

QString NumberOf(const QString& text) {
    return TVLMain::TrainNumberOf(text);
}

QString CategoryOf(const QString& text) {
    return TVLMain::TrainTypeOf(text);
}

// Files before 1.3.4.2 could hold a category and a number, and a second one
// after "/", in each of Type, No and LH.
void SplitOldFileTrainTypes(TVLTrain::Values& v) {
    struct Part {
        QString cat, num, rest;
    };
    auto beforeSlash = [](const QString& t) { return t.left(t.indexOf(u'/')).trimmed(); };
    auto afterSlash = [](const QString& t) { return t.mid(t.indexOf(u'/') + 1).trimmed(); };

    Part p1, p2, p3;
    const QString type = v.Type.trimmed();
    const QString no = v.No.trimmed();
    const QString lh = v.LH.trimmed();

    // A text with "/": the number before it and the rest after it.
    auto splitAtSlash = [&](const QString& text, Part& part) {
        if (!text.contains(u'/'))
            return false;
        part.num = NumberOf(beforeSlash(text));
        part.rest = afterSlash(text);
        return true;
    };

    p1.cat = CategoryOf(type);
    if (!splitAtSlash(type, p1))
        p1.num = NumberOf(type);

    p2.cat = CategoryOf(no);
    if (!splitAtSlash(no, p2)) {
        if (p2.cat.isEmpty() && p1.num.isEmpty())
            p1.num = NumberOf(no);
        else
            p2.num = NumberOf(no);
    }

    p3.cat = CategoryOf(lh);
    if (!splitAtSlash(lh, p3)) {
        if (p2.cat.isEmpty() && p1.num.isEmpty())
            p1.num = NumberOf(lh);
        else if (p3.cat.isEmpty() && p1.rest.isEmpty())
            p1.rest = NumberOf(lh);
        else
            p3.num = NumberOf(lh);
    }

    if (!p1.cat.isEmpty() || !p1.num.isEmpty()) {
        v.Type = p1.cat;
        v.No = p1.num;
        if (!p1.rest.isEmpty())
            v.No2 = p1.rest;
    }
    if (!p2.cat.isEmpty() || !p2.num.isEmpty()) {
        if (v.Type2.isEmpty() && v.No2.isEmpty()) {
            if (p2.cat.isEmpty() && v.No.isEmpty()) {
                v.No = p2.num;
                if (!p2.rest.isEmpty())
                    v.No2 = p2.rest;
            } else {
                v.Type2 = p2.cat;
                v.No2 = p2.num;
                if (!p2.rest.isEmpty())
                    v.No3 = p2.rest;
            }
        } else {
            v.Type3 = p2.cat;
            v.No3 = p2.num;
            if (!p2.rest.isEmpty())
                v.No4 = p2.rest;
        }
    }
    if (!p3.cat.isEmpty() || !p3.num.isEmpty()) {
        struct Pair {
            QString* type;
            QString* no;
        };
        const Pair pairs[] = {{&v.Type2, &v.No2}, {&v.Type3, &v.No3}, {&v.Type4, &v.No4}};
        for (int i = 0; i < 3; ++i) {
            if (!pairs[i].type->isEmpty() || !pairs[i].no->isEmpty())
                continue;
            *pairs[i].type = p3.cat;
            *pairs[i].no = p3.num;
            if (!p3.rest.isEmpty() && i < 2)
                *pairs[i + 1].no = p3.rest;
            break;
        }
    }
}

// The width of an item from the settings by its length and width variant.
void SetWidthFromSettings(TVLWaggon& item) {
    const VLConfigurationData* settings = VLConfigurationData::Instance();
    if (settings == nullptr)
        return;
    if (item.Length == 1)
        item.SizeWagonShortWidth =
            item.DiffWidthIndex != 0 ? settings->SIZE_Wagon_Short_WIDTH_1 : settings->SIZE_Wagon_Short_WIDTH;
    else
        item.SizeWagonLongWidth =
            item.DiffWidthIndex != 0 ? settings->SIZE_Wagon_Long_WIDTH_1 : settings->SIZE_Wagon_Long_WIDTH;
}

// "7.5" -> "07.05"; a text without "." is all minutes ("730" -> "0.730").
QString PaddedTime(const QString& text) {
    const qsizetype dot = text.indexOf(u'.');
    QString hours = dot < 0 ? QString() : text.left(dot);
    QString minutes = text.mid(dot + 1);
    auto pad = [](const QString& part) {
        const QString trimmed = part.trimmed();
        return trimmed.size() < 2 ? QStringLiteral("0") + trimmed : part;
    };
    return pad(hours) + u'.' + pad(minutes);
}

// One field of a record's list as its kind reads it; the absent value for a
// missing or empty element.
void ReadField(const Children& c, int child, kvx::field::Text, const QString&, QString& value) {
    value = c.Text(child);
}
// An empty time element is a train without time, like "99.99".
void ReadField(const Children& c, int child, kvx::field::Time, const QString&, QString& value) {
    const QString time = c.Text(child);
    const QString trimmed = time.trimmed();
    value = !trimmed.isEmpty() && trimmed != u"99.99" ? PaddedTime(time) : QString();
}
void ReadField(const Children& c, int child, kvx::field::Lines, const QString&, QString& value) {
    value = c.Text(child);
}
void ReadField(const Children& c, int child, kvx::field::Int, int absent, int& value) {
    value = c.Int(child, absent);
}
void ReadField(const Children& c, int child, kvx::field::Flag, bool absent, bool& value) {
    value = c.Bool(child, absent);
}
// The file holds no measure; the reader works them out.
[[maybe_unused]] void ReadField(const Children&, int, kvx::field::Real, double, double&) {}

// The kinds of the station's other records.
// An element there without text is the fallback.
void ReadField(const Children& c, int child, kvx::field::TextOr, const QString& fallback, QString& value) {
    if (!c.Present(child)) {
        value.clear();
        return;
    }
    value = c.Text(child);
    if (value.isEmpty())
        value = fallback;
}
void ReadField(const Children& c, int child, kvx::field::Count, int, int& value) {
    value = c.PresentInt(child);
}
void ReadField(const Children& c, int child, kvx::field::Decimal, double, double& value) {
    value = c.PresentReal(child);
}
void ReadField(const Children& c, int child, kvx::field::OneSets, bool, bool& value) {
    value = c.Text(child).trimmed() == u"1";
}
void ReadField(const Children& c, int child, kvx::field::NotZeroSets, bool, bool& value) {
    value = c.Has(child) && !c.Is(child, "0");
}
void ReadField(const Children& c, int child, kvx::field::TitleTrueFalse, bool, bool& value) {
    value = c.Text(child).toUpper() == u"TRUE";
}
void ReadField(const Children& c, int child, kvx::field::StyleName, int, QString& value) {
    value = c.Text(child);
}
void ReadField(const Children& c, int child, kvx::field::Colour, std::uint32_t, QString& value) {
    value = c.Text(child);
}
// No file holds an item's width: the reader takes it from the settings.
[[maybe_unused]] void ReadField(const Children&, int, kvx::field::Width, int, double&) {}
void ReadField(const Children& c, int child, kvx::field::Item, const ItemText&, ItemText& value) {
    value = c.ItemTextOf(child);
}
void ReadField(const Children& c, int child, kvx::field::TrueFalse, bool absent, bool& value) {
    value = c.Bool(child, absent);
}
// An element without text is absent: "<IsWaggon/>" is no car.
void ReadField(const Children& c, int child, kvx::field::NotFalse, bool, bool& value) {
    value = c.Has(child) && !c.Is(child, "false");
}
// The weekday's setter keeps the code of its full name.
void ReadField(const Children& c, int child, kvx::field::Weekday, const QString&, QString& value) {
    value = c.Text(child);
}

// Whether an element gives a value that few items have: a weekday of "0"
// is what the writer writes for none.
bool Rare(const Children& c, int child, kvx::field::Weekday) {
    return c.Has(child) && !c.Is(child, "0");
}
bool Rare(const Children& c, int child, kvx::field::TrueFalse) {
    return c.Bool(child, false);
}
template <typename Kind> bool Rare(const Children& c, int child, Kind) {
    return c.Has(child);
}

// The element of an item's field: its limitation's for a limit field.
#define KVX_WAGGON_CHILD(store, element)                                                                     \
    (KVX_FIELD_IS(KVX_WAGGON_LIMIT_##store)                                                                  \
         ? kTrainLimit.Element(KVX_FIELD_IS(KVX_WAGGON_LIMIT_##store) ? element : "")                        \
         : kWaggon.Element(KVX_FIELD_IS(KVX_WAGGON_LIMIT_##store) ? "" : element))

// Whether an item read has any of the values that few items have: a
// running-day limit or one of the texts kept apart. Alone a weekday of "0"
// is no limit, and the item stays as small as one never limited.
bool HasRareValues(const Children& c, const Children& limit) {
    bool rare = false;
#define KVX_WAGGON_FIELD(kind, store, name, setter, init, element, absent, clone, values, raw, exported)     \
    if constexpr (KVX_FIELD_IS(KVX_WAGGON_LIMIT_##store)) {                                                  \
        rare = rare || Rare(limit, KVX_WAGGON_CHILD(store, element), kvx::field::kind{});                    \
    } else if constexpr (!KVX_FIELD_IS(KVX_WAGGON_MEMBER_##store) && kvx::field::Saved(element)) {           \
        rare = rare || Rare(c, KVX_WAGGON_CHILD(store, element), kvx::field::kind{});                        \
    }
#include "document/WaggonFields.def"
#undef KVX_WAGGON_FIELD
    return rare;
}

std::unique_ptr<TVLWaggon> ReadWaggon(const Fields& fields, const Fields& limitFields,
                                      bool& missingWidthIndex) {
    const Children c(fields);
    const Children limit(limitFields);
    TVLWaggon::Values v;
#define KVX_WAGGON_FIELD(kind, store, name, setter, init, element, absent, clone, values, raw, exported)     \
    if constexpr (kvx::field::Saved(element)) {                                                              \
        KVX_FIELD_IF_##values(                                                                               \
            ReadField(c, KVX_WAGGON_CHILD(store, element), kvx::field::kind{}, absent, v.name);)             \
    }
#include "document/WaggonFields.def"
#undef KVX_WAGGON_FIELD
    auto item = std::make_unique<TVLWaggon>(v);

    // The fields the values do not take, set on the item made; a limit's
    // only where the item has some rare value.
    const bool rare = HasRareValues(c, limit);
#define KVX_WAGGON_FIELD(kind, store, name, setter, init, element, absent, clone, values, raw, exported)     \
    if constexpr (kvx::field::Saved(element) && !KVX_FIELD_IS(values)) {                                     \
        if (rare || !KVX_FIELD_IS(KVX_WAGGON_LIMIT_##store)) {                                               \
            kvx::field::kind::File value{};                                                                  \
            ReadField(KVX_FIELD_IS(KVX_WAGGON_LIMIT_##store) ? limit : c, KVX_WAGGON_CHILD(store, element),  \
                      kvx::field::kind{}, absent, value);                                                    \
            KVX_WAGGON_SET_##store(*item, name, setter, value);                                              \
        }                                                                                                    \
    }
#include "document/WaggonFields.def"
#undef KVX_WAGGON_FIELD
#undef KVX_WAGGON_CHILD

    // A file without width variants: the train's category decides.
    if (!c.Has(kWaggon["DiffWidthIndex"]))
        missingWidthIndex = true;
    if (item->DiffWidthIndex != -1)
        SetWidthFromSettings(*item);
    return item;
}

std::unique_ptr<TVLTrain> ReadTrain(const Fields& fields, WaggonList items, bool oldFile,
                                    bool missingWidthIndex) {
    const Children c(fields);
    TVLTrain::Values v;
#define KVX_TRAIN_FIELD(kind, name, init, element, absent, copy, copyTo, values, raw, exported)              \
    if constexpr (kvx::field::Saved(element)) {                                                              \
        KVX_FIELD_IF_##values(ReadField(c, kTrain.Element(element), kvx::field::kind{}, absent, v.name);)    \
    }
#include "document/TrainFields.def"
#undef KVX_TRAIN_FIELD
    // -1 stands for the first formation column, as when it is absent.
    if (v.TrainBeginIndex != -1)
        InRange(QStringLiteral("TrainBeginIndex"), v.TrainBeginIndex, kBeginIndexRange);

    try {
        const TVLTrain::CategorySizes sizes = TVLTrain::SizesOfCategory(v.Type);
        v.SizeWagonLongWidth = sizes.SizeWagonLongWidth;
        v.SizeWagonShortWidth = sizes.SizeWagonShortWidth;
        v.TrainSplitterShort = sizes.TrainSplitterShort;
        v.TrainSplitterLong = sizes.TrainSplitterLong;
    } catch (const std::exception& e) {
        VL_LOG_EXCEPTION(nullptr, "Code\\ClassXMLData", "TVLXML_Data::ReadTrain", &e);
        v.SizeWagonLongWidth = v.SizeWagonShortWidth = v.TrainSplitterShort = v.TrainSplitterLong = 0;
    }

    if (oldFile)
        SplitOldFileTrainTypes(v);

    auto train = std::make_unique<TVLTrain>(v, std::move(items));
    if (missingWidthIndex) {
        // Files without width variants: TGV cars have the narrow ones.
        for (const auto& item : train->Waggons) {
            if (item->DiffWidthIndex != -1)
                continue;
            item->DiffWidthIndex = train->Type == u"TGV" ? 1 : 0;
            SetWidthFromSettings(*item);
        }
    }
    return train;
}

std::unique_ptr<TVLTrack> ReadTrack(const Fields& fields, TrainList trains) {
    const Children c(fields);
    TVLTrack::Values v;
#define KVX_TRACK_FIELD(kind, name, init, element, values, header, exported)                                 \
    if constexpr (kvx::field::Saved(element)) {                                                              \
        KVX_FIELD_IF_##values(ReadField(c, kTrack.Element(element), kvx::field::kind{}, {}, v.name);)        \
    }
#include "document/TrackFields.def"
#undef KVX_TRACK_FIELD
    return std::make_unique<TVLTrack>(v, std::move(trains));
}

std::unique_ptr<TVLShowCase> ReadShowcaseHeader(const Fields& fields) {
    const Children c(fields);
    TVLShowCase::Values v;
#define KVX_ORDER_HEADER_FIELD(kind, name, init, element, fallback, values, raw, exported)                   \
    KVX_FIELD_IF_##values(                                                                                   \
        ReadField(c, kShowcaseHeader.Element(element), kvx::field::kind{}, fallback, v.name);)
#include "document/OrderHeaderFields.def"
#undef KVX_ORDER_HEADER_FIELD
    return std::make_unique<TVLShowCase>(v);
}

// A row of the order header, read before the header is made: the header's
// own values may follow its rows.
struct ShowcaseRowValues {
    TVLShowCaseRows::Values values;
    bool reprint = false;
};

// A size or count that cannot be read (an element without text included)
// throws kvx::ConvertError before the row is made: the row is left out.
ShowcaseRowValues ReadShowcaseRow(const Fields& fields) {
    const Children c(fields);
    ShowcaseRowValues row;
    TVLShowCaseRows::Values& v = row.values;
#define KVX_ORDER_ROW_FIELD(kind, name, init, element, fallback, values)                                     \
    KVX_FIELD_IF_##values(ReadField(c, kShowcaseRow.Element(element), kvx::field::kind{}, fallback, v.name);)
#include "document/OrderHeaderRowFields.def"
#undef KVX_ORDER_ROW_FIELD
    // The one field the row's values leave out.
    ReadField(c, kShowcaseRow["Reprint"], kvx::field::OneSets{}, false, row.reprint);
    return row;
}

// A showcase's value as it stands, or through its setter.
template <typename Member, typename Setter, typename Value>
void StoreField(VLClassVitrineData& vitrine, Member VLClassVitrineData::*member, Setter setter,
                const Value& value) {
    if constexpr (std::is_null_pointer_v<Setter>)
        vitrine.*member = value;
    else
        (vitrine.*setter)(value);
}

std::unique_ptr<VLClassVitrineData> ReadVitrine(const Fields& fields) {
    const Children c(fields);
    if (!c.Has(kVitrine["VitrineName"]))
        return nullptr;
    auto vitrine = std::make_unique<VLClassVitrineData>(c.Text(kVitrine["VitrineName"]));
    // The name made the showcase; the other fields as the file gives them.
#define KVX_SHOWCASE_FIELD(kind, name, init, element, setter)                                                \
    if constexpr (!std::is_same_v<kvx::field::kind, kvx::field::Key>) {                                      \
        if (c.Has(kVitrine[element])) {                                                                      \
            kvx::field::kind::File value{};                                                                  \
            ReadField(c, kVitrine[element], kvx::field::kind{}, {}, value);                                  \
            StoreField(*vitrine, &VLClassVitrineData::name, setter, value);                                  \
        }                                                                                                    \
    }
#include "document/ShowcaseFields.def"
#undef KVX_SHOWCASE_FIELD
    // Print sizes the poster height cannot be computed from.
    InRange(QStringLiteral("PrintHeight"), vitrine->PrintHeight, kPrintSizeRange);
    InRange(QStringLiteral("PrintWidth"), vitrine->PrintWidth, kPrintSizeRange);
    return vitrine;
}

// A copy "BACKUP_" + name beside a file that holds no showcases, replacing
// an older copy; a failed copy is of no concern to the read.
void CopyToBackup(const QString& fileName) {
    const QFileInfo info(fileName);
    const QString backup = info.absolutePath() + QStringLiteral("/BACKUP_") + info.fileName();
    // Written beside the old copy and renamed over it, which needs no right
    // to write into a read-only copy.
    kvx::TextFile::CopyFile(fileName, backup);
}

// Whether a version text names a file before 1.3.4.2, when the text is
// plainly four numbers joined by "." (the version comparison tells the user
// of a text it cannot read, which the read does only once the whole file
// has been read); nothing for any other text.
std::optional<bool> PlainOldFile(const QString& text) {
    const QStringList parts = text.trimmed().split(u'.');
    if (parts.size() != 4)
        return std::nullopt;
    QString joined;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString& part = parts[i];
        if (part.isEmpty() || part.size() > 3 ||
            !std::all_of(part.begin(), part.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
            return std::nullopt;
        joined += i == 0 ? part : part.rightJustified(3, u'0');
    }
    return joined.toLongLong() < 1003004002;
}

// The transfer file as it streams past: every track, train and item is
// made as its element closes, the order header and its rows when the
// header closes. What the reader must check before it makes anything (the
// structure element, the version, the number of tracks) and the showcases
// (whose setters may warn the user) are kept for the end, when the whole
// file is known to be XML: the first value that cannot be read stops the
// making, and the parse goes on to the end, since a damaged file is told
// as such first.
class TransferStream final : public kvx::XmlStreamReader::NamedHandler {
public:
    // A showcase kept for the end, and where its message goes among those
    // of the skipped rows.
    struct PendingVitrine {
        Fields fields;
        qsizetype skippedAt = 0;
    };

    // oldFile: how to read the trains, when already known.
    TransferStream(TVLXML_Data::ReadResult& read, bool& missingWidthIndex, int maxTracks,
                   std::optional<bool> oldFile)
        : read_(read), missingWidthIndex_(missingWidthIndex), maxTracks_(maxTracks), oldFile_(oldFile) {}

    void StartElement(int name) override {
        const Role parent = roles_.isEmpty() ? Role::None : roles_.last();
        roles_.append(RoleOf(parent, name));
    }

    void Text(QUtf8StringView text) override {
        if (field_ != nullptr)
            field_->Append(fieldSlot_, text);
    }

    void EndElement() override {
        const Role role = roles_.last();
        roles_.removeLast();
        switch (role) {
        case Role::Field:
            field_ = nullptr;
            break;
        case Role::Waggon:
            Make([this] { items_.push_back(ReadWaggon(waggon_, limit_, missingWidthIndex_)); });
            break;
        case Role::Train:
            Make([this] {
                trains_.push_back(ReadTrain(train_, std::move(items_), OldFileNow(), missingWidthIndex_));
                items_ = WaggonList();
            });
            break;
        case Role::Track:
            Make([this] {
                read_.Tracks->push_back(ReadTrack(track_, std::move(trains_)));
                trains_ = TrainList();
            });
            break;
        case Role::ShowcaseRow:
            ++rowNumber_;
            if (making_) {
                // One damaged row costs that row, not the station.
                try {
                    rows_.push_back(ReadShowcaseRow(row_));
                } catch (const kvx::ConvertError& e) {
                    read_.SkippedShowcaseRows
                        << QStringLiteral("Zeile %1 (Gleis \"%2\"): %3")
                               .arg(rowNumber_)
                               .arg(Children(row_).Text(kShowcaseRow["Gleis"]), e.Message());
                }
            }
            break;
        case Role::Showcase:
            Make([this] {
                read_.OrderHeader = ReadShowcaseHeader(header_);
                for (const ShowcaseRowValues& row : rows_)
                    TVLShowCaseRows::Create(*read_.OrderHeader, row.values)->Reprint = row.reprint;
            });
            rows_.clear();
            break;
        case Role::VitrineRow:
            // A row without a name makes no showcase and says nothing.
            if (making_ && Children(vitrine_).Has(kVitrine["VitrineName"]))
                vitrines_.push_back({vitrine_, read_.SkippedShowcaseRows.size()});
            break;
        default:
            break;
        }
    }

    bool StructureSeen() const { return structureSeen_; }
    const Fields& Structure() const { return structure_; }
    int TrackCount() const { return trackCount_; }
    // Whether trains were read otherwise than a file of this age is read.
    bool ReadAsOtherAge(bool oldFile) const { return oldFile ? madeCurrent_ : madeOld_; }

    // The showcases kept for the end, made in file order; then the first
    // value that could not be read (empty when there was none).
    QString Finish() {
        qsizetype inserted = 0;
        for (const PendingVitrine& pending : vitrines_) {
            // A damaged showcase costs that showcase, as a damaged
            // order-sheet row costs its row.
            try {
                if (auto vitrine = ReadVitrine(pending.fields))
                    read_.Vitrines.push_back(std::move(vitrine));
            } catch (const kvx::ConvertError& e) {
                read_.SkippedShowcaseRows.insert(
                    pending.skippedAt + inserted,
                    QStringLiteral("Vitrine \"%1\": %2")
                        .arg(Children(pending.fields).Text(kVitrine["VitrineName"]), e.Message()));
                ++inserted;
            }
        }
        vitrines_.clear();
        return failure_;
    }

private:
    // What an open element is to the reader.
    enum class Role : quint8 {
        None,
        Root,
        Part,
        Structure,
        Track,
        Train,
        Waggon,
        TrainLimit,
        Showcase,
        ShowcaseRow,
        ShowcaseNew,
        VitrineRow,
        // A child whose text is read, and anything inside one or not read.
        Field,
        Other,
    };

    Role RoleOf(Role parent, int name) {
        switch (parent) {
        case Role::None:
            return Role::Root;
        case Role::Root:
            if (!structureSeen_ && name == kStructureName) {
                structureSeen_ = true;
                return Role::Structure;
            }
            return Role::Part;
        case Role::Structure:
        case Role::Part:
            if (name == kTrackName) {
                // Every track is counted, also those past the limit, whose
                // number the message gives.
                if (++trackCount_ > maxTracks_)
                    StopMaking();
                track_.Clear();
                return Role::Track;
            }
            if (name == kShowcaseName) {
                // The first order header counts.
                if (showcaseSeen_)
                    return Role::Other;
                showcaseSeen_ = true;
                header_.Clear();
                return Role::Showcase;
            }
            if (name == kShowcaseNewName) {
                read_.HasShowcaseNew = true;
                return Role::ShowcaseNew;
            }
            return parent == Role::Structure ? FieldOf(structure_, name) : Role::Other;
        case Role::Track:
            if (name == kTrainName) {
                train_.Clear();
                return Role::Train;
            }
            return FieldOf(track_, name);
        case Role::Train:
            if (name == kWaggonName) {
                waggon_.Clear();
                limit_.Clear();
                limitSeen_ = false;
                return Role::Waggon;
            }
            return FieldOf(train_, name);
        case Role::Waggon:
            if (name == kTrainLimitName) {
                if (limitSeen_)
                    return Role::Other;
                limitSeen_ = true;
                return Role::TrainLimit;
            }
            return FieldOf(waggon_, name);
        case Role::TrainLimit:
            return FieldOf(limit_, name);
        case Role::Showcase:
            if (name == kShowcaseRowsName) {
                row_.Clear();
                return Role::ShowcaseRow;
            }
            return FieldOf(header_, name);
        case Role::ShowcaseRow:
            return FieldOf(row_, name);
        case Role::ShowcaseNew:
            // Its own header elements are not read.
            if (name == kShowcaseNewRowsName) {
                vitrine_.Clear();
                return Role::VitrineRow;
            }
            return Role::Other;
        case Role::VitrineRow:
            return FieldOf(vitrine_, name);
        case Role::Field:
        case Role::Other:
            return Role::Other;
        }
        return Role::Other;
    }

    // A child whose text is read when it is the first of its name; the
    // text of everything inside it is its text.
    Role FieldOf(Fields& fields, int name) {
        const int slot = fields.Slot(name);
        if (slot < 0 || !fields.Open(slot))
            return Role::Other;
        field_ = &fields;
        fieldSlot_ = slot;
        return Role::Field;
    }

    bool OldFileNow() {
        bool old = false;
        if (oldFile_) {
            old = *oldFile_;
        } else {
            if (!versionGuessed_ && structure_.Present(kStructure["Version"])) {
                versionGuessed_ = true;
                guessOld_ = PlainOldFile(SharedText(structure_.Utf8(kStructure["Version"])));
            }
            old = guessOld_.value_or(false);
        }
        (old ? madeOld_ : madeCurrent_) = true;
        return old;
    }

    template <typename Step> void Make(Step step) {
        if (!making_)
            return;
        try {
            step();
        } catch (const std::exception& e) {
            if (failure_.isEmpty())
                failure_ = kvx::UserMessage(e);
            StopMaking();
        }
    }

    // Nothing more is made: the read fails. What was made goes at once.
    void StopMaking() {
        making_ = false;
        read_.Tracks->clear();
        trains_.clear();
        items_.clear();
        rows_.clear();
    }

    TVLXML_Data::ReadResult& read_;
    bool& missingWidthIndex_;
    const int maxTracks_;
    const std::optional<bool> oldFile_;

    QVarLengthArray<Role, 16> roles_;
    Fields* field_ = nullptr;
    int fieldSlot_ = -1;

    Fields structure_{kStructure.names};
    Fields track_{kTrack.names};
    Fields train_{kTrain.names};
    Fields waggon_{kWaggon.names};
    Fields limit_{kTrainLimit.names};
    Fields header_{kShowcaseHeader.names};
    Fields row_{kShowcaseRow.names};
    Fields vitrine_{kVitrine.names};

    WaggonList items_;
    TrainList trains_;
    std::vector<ShowcaseRowValues> rows_;
    std::vector<PendingVitrine> vitrines_;
    int rowNumber_ = 0;

    bool making_ = true;
    QString failure_;
    bool structureSeen_ = false;
    bool showcaseSeen_ = false;
    bool limitSeen_ = false;
    int trackCount_ = 0;
    bool versionGuessed_ = false;
    std::optional<bool> guessOld_;
    bool madeOld_ = false;
    bool madeCurrent_ = false;
};

} // namespace

bool TVLXML_Data::ReadData(ReadResult& result) {
    MissingWidthIndex = false;
    FailureReason.clear();
    const auto damaged = [this](const QString& what) {
        FailureReason = QStringLiteral("Die Datei \"%1\" ist beschädigt: %2").arg(FileName, what);
        return false;
    };
    if (!CheckFileToOpen(FileName))
        return false;
    if (!QFileInfo::exists(FileName)) {
        FailureReason = QStringLiteral("Die Datei \"%1\" wurde nicht gefunden.").arg(FileName);
        return false;
    }
    try {
        auto read = std::make_unique<ReadResult>();
        read->Tracks = std::make_unique<TrackList>();
        auto stream = std::make_unique<TransferStream>(*read, MissingWidthIndex, MaxTracks(), std::nullopt);
        if (!kvx::XmlStreamReader::ReadFile(FileName, ElementNames(), *stream, &FailureReason))
            return false;
        if (!stream->StructureSeen()) {
            FailureReason = QStringLiteral("Die Datei \"%1\" ist keine Transferdatei: ihr fehlt das Element "
                                           "STRUCTUREDATEN_0.")
                                .arg(FileName);
            return false;
        }

        const Children structure(stream->Structure());
        bool oldFile = false;
        if (structure.Present(kStructure["Version"])) {
            const QString text = structure.Text(kStructure["Version"]);
            if (text.isEmpty())
                return damaged(QStringLiteral("das Element Version ist leer."));
            if (TVLMain::CompareVersions(kOldFileVersion, text) < 0)
                oldFile = true;
            if (TVLMain::CompareWithProgramVersion(text) < 0) {
                kvx::ui().Error(
                    QStringLiteral("Die Datei benötigt eine aktuellere Version des KVX um bearbeitet "
                                   "werden zu können !"));
                FailureReason = QStringLiteral("Die Datei \"%1\" ist mit der Programmversion %2 geschrieben; "
                                               "dieses Programm hat die Version %3.")
                                    .arg(FileName, text, kvx::Environment::ProgramVersion());
                return false;
            }
        }

        if (structure.Present(kStructure["GrafikBiblio"])) {
            const QString text = structure.Text(kStructure["GrafikBiblio"]);
            if (text.isEmpty())
                return damaged(QStringLiteral("das Element GrafikBiblio ist leer."));
            const QString& inUse = libraryInUse_;
            if (text != inUse) {
                kvx::ui().Information(QStringLiteral("Aktuellste KVX-Bibliothek: [ ") + inUse +
                                      QStringLiteral(" ]"));
                kvx::ui().Information(QStringLiteral("Verwendete KVX-Bibliothek: [ ") + text +
                                      QStringLiteral(" ]"));
            }
        }

        // Every track becomes a page: a file with more than a station can
        // have is refused, and nothing of it is kept.
        if (stream->TrackCount() > MaxTracks()) {
            FailureReason =
                QStringLiteral("Die Datei \"%1\" enthält %2 Gleise; so viele hat kein Bahnhof. Eine "
                               "Transferdatei kann höchstens %3 Gleise enthalten.")
                    .arg(FileName)
                    .arg(stream->TrackCount())
                    .arg(MaxTracks());
            return false;
        }

        // Trains read before the file's version was known, or read with a
        // version text only the comparison can read, are read again, now
        // that it is known how.
        if (stream->ReadAsOtherAge(oldFile)) {
            MissingWidthIndex = false;
            read = std::make_unique<ReadResult>();
            read->Tracks = std::make_unique<TrackList>();
            stream = std::make_unique<TransferStream>(*read, MissingWidthIndex, MaxTracks(), oldFile);
            if (!kvx::XmlStreamReader::ReadFile(FileName, ElementNames(), *stream, &FailureReason))
                return false;
        }

        if (const QString failure = stream->Finish(); !failure.isEmpty())
            return damaged(failure);
        if (!read->HasShowcaseNew)
            CopyToBackup(FileName);
        result = std::move(*read);
    } catch (const std::exception& e) {
        return damaged(kvx::UserMessage(e));
    }
    return true;
}
