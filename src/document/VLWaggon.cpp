/*
 * Makes, fills and copies the items of a train's formation, and supplies the memory they live in.
 * Fields that few items need sit in a separate rare part, which the setters create only when there
 * is something to store. The raw import first has SetRawValues split a token's text into an item.
 * The values read from it then go to AppendNew, which builds a whole formation in place and hands
 * each item to the train's list. Deleting an item through that list returns its place by way of
 * the class's own operator delete.
 */
#include "document/VLWaggon.h"

#include <QVarLengthArray>

#include <exception>
#include <new>

#include "document/RawTrainTokens.h"
#include "platform/PlaceBlocks.h"
#include "settings/LibraryFolders.h"
#include "settings/VLErrorManagement.h"

namespace {

#if KVX_PLACE_BLOCKS
// The blocks the items are carved from.
constinit kvx::PlaceBlocks<sizeof(TVLWaggon), alignof(TVLWaggon)> itemBlocks;
#endif

// A value as Clone hands it on: a weekday code passes through its full name.
template <typename Kind, typename Value> const Value& Cloned(Kind, const Value& value) {
    return value;
}
// Chosen over the template above when the field's kind is Weekday; it returns a new text by value,
// the others a reference to the source's field.
QString Cloned(kvx::field::Weekday, const QString& code) {
    return kvx::field::Weekday::Name(code);
}

// Whether the values give a field kept apart: only then is the rare part
// made.
[[maybe_unused]] bool Given(const QString& text) {
    return !text.isEmpty();
}
[[maybe_unused]] bool Given(bool on) {
    return on;
}

} // namespace

void* TVLWaggon::operator new(std::size_t size) {
#if KVX_PLACE_BLOCKS
    // Only an object of exactly this size fits a place of the pool. The delete below makes the
    // same test, so memory goes back to where it came from; change both together.
    if (size == sizeof(TVLWaggon))
        return itemBlocks.Allocate();
#endif
    return ::operator new(size);
}

void TVLWaggon::operator delete(void* item, [[maybe_unused]] std::size_t size) noexcept {
    if (item == nullptr)
        return;
#if KVX_PLACE_BLOCKS
    if (size == sizeof(TVLWaggon)) {
        itemBlocks.Free(item);
        return;
    }
#endif
    ::operator delete(item);
}

std::size_t TVLWaggon::BlocksHeld() {
#if KVX_PLACE_BLOCKS
    return itemBlocks.BlockCount();
#else
    return 0;
#endif
}

// The delegated constructor fills the fields held in the item itself, and the body then sets those
// kept apart. A setter may throw here: the item already counts as constructed, so its destructor
// still runs.
TVLWaggon::TVLWaggon(const Values& v)
    : TVLWaggon(v, ItemWidth(v.SizeWagonLongWidth), ItemWidth(v.SizeWagonShortWidth), 0, ItemText::Copier()) {
#define KVX_WAGGON_FIELD(kind, store, name, setter, init, element, absent, clone, values, raw, exported)     \
    KVX_FIELD_IF_##values(                                                                                   \
        KVX_FIELD_IF(KVX_WAGGON_APART_##store, KVX_WAGGON_SET_##store(*this, name, setter, v.name);))
#include "document/WaggonFields.def"
#undef KVX_WAGGON_FIELD
}

// Leaves the fields kept apart unset, so a caller has to store them afterwards. Being noexcept, it
// lets AppendNew count on every failure coming after the item is in the list.
inline TVLWaggon::TVLWaggon(const Values& v, ItemWidth longWidth, ItemWidth shortWidth, int diffWidthIndex,
                            const ItemText::Copier& copy) noexcept
    : IsWaggon(v.IsWaggon), No(copy(v.No)), Type(copy(v.Type)), Length(v.Length), Symbols(copy(v.Symbols)),
      GridCol(v.GridCol), GridRow(v.GridRow), DiffWidthIndex(diffWidthIndex), SizeWagonLongWidth(longWidth),
      SizeWagonShortWidth(shortWidth), diffDest_(copy(v.DiffDest)) {}

void TVLWaggon::AppendNew(const Values* values, std::size_t count, ItemWidth longWidth, ItemWidth shortWidth,
                          int diffWidthIndex, std::vector<std::unique_ptr<TVLWaggon>>& items) {
    // Done before any item exists: with the room reserved, emplace_back cannot reallocate and
    // throw, which would leave a built item without an owner.
    items.reserve(items.size() + count);
    const ItemText::Copier copy;
    for (std::size_t i = 0; i < count;) {
#if KVX_PLACE_BLOCKS
        char* place = nullptr;
        // The run may be shorter than asked for. With 10 items wanted and 6 places given, the
        // inner loop moves i to 6 and the next round asks for the other 4.
        const std::size_t given = itemBlocks.AllocateRun(count - i, place);
        const std::size_t step = itemBlocks.kPlaceBytes;
#else
        char* place = static_cast<char*>(::operator new(sizeof(TVLWaggon)));
        const std::size_t given = 1;
        const std::size_t step = 0;
#endif
        std::size_t k = 0;
        try {
            for (; k < given; ++k, ++i, place += step) {
                TVLWaggon* item =
                    ::new (place) TVLWaggon(values[i], longWidth, shortWidth, diffWidthIndex, copy);
                // Owned by the list at once (it has room for all).
                items.emplace_back(item);
                // The few items with a rare part make it last: only that
                // can fail.
#define KVX_WAGGON_FIELD(kind, store, name, setter, init, element, absent, clone, values_, raw, exported)    \
    KVX_FIELD_IF_##values_(KVX_FIELD_IF(KVX_WAGGON_APART_##store,                                            \
                                        if (Given(values[i].name))                                           \
                                            KVX_WAGGON_SET_##store(*item, name, setter, values[i].name);))
#include "document/WaggonFields.def"
#undef KVX_WAGGON_FIELD
            }
        } catch (...) {
            // The item that failed goes, and the places after it.
            items.pop_back();
#if KVX_PLACE_BLOCKS
            // The pop_back has already destroyed item k and freed its place, so this starts one
            // further on. If 6 places were given and the item at k = 2 failed, places 3 to 5 are
            // freed here, while items 0 and 1 stay in the list.
            for (++k, place += step; k < given; ++k, place += step)
                itemBlocks.Free(place);
#endif
            throw;
        }
    }
}

const QString& TVLWaggon::NoText() {
    static const QString none;
    return none;
}

const TrainLimitRecord& TVLWaggon::NoLimit() {
    static const TrainLimitRecord none;
    return none;
}

// Call this only when there is a value to store, since it allocates the rare part on first use and
// may throw.
TVLWaggon::Rare& TVLWaggon::EditRare() {
    if (!rare_)
        rare_ = std::make_unique<Rare>();
    return *rare_;
}

void TVLWaggon::SetSymbolsRegio(const QString& text) {
    if (Rare* rare = RareFor(text))
        rare->SymbolsRegio = text;
}

void TVLWaggon::SetDiffDest(const QString& text) {
    diffDest_ = text;
}

void TVLWaggon::SetImageFile(const QString& text) {
    if (Rare* rare = RareFor(text))
        rare->ImageFile = text;
}

void TVLWaggon::SetAndOr(const QString& text) {
    if (Rare* rare = RareFor(text))
        rare->Limit.AndOr = text;
}

void TVLWaggon::SetPlaceholder(const QString& text) {
    if (Rare* rare = RareFor(text))
        rare->Limit.Placeholder = text;
}

// Only the first two characters are kept, so "1234" is stored as "12".
void TVLWaggon::SetLimitFrom(const QString& text) {
    if (Rare* rare = RareFor(text))
        rare->Limit.From = text.left(2);
}

void TVLWaggon::SetLimitTo(const QString& text) {
    if (Rare* rare = RareFor(text))
        rare->Limit.To = text.left(2);
}

// Switching off an item that has no rare part does nothing, which spares the allocation.
void TVLWaggon::SetUseLimitation(bool use) {
    if (use || rare_)
        EditRare().Limit.UseLimitation = use;
}

// A limit with nothing set creates no rare part, but it does overwrite an existing one and so
// clears the earlier limit.
void TVLWaggon::SetTrainLimit(const TrainLimitRecord& limit) {
    if (rare_ || limit.UseLimitation || !limit.From.isEmpty() || !limit.AndOr.isEmpty() ||
        !limit.To.isEmpty() || !limit.Placeholder.isEmpty())
        EditRare().Limit = limit;
}

TVLWaggon::TVLWaggon() = default;
TVLWaggon::~TVLWaggon() = default;

// Copies field by field through the setters, so the clone gets a rare part of its own and shares
// none with the source. Null on a failure, upon which TVLTrain::CopyTo gives up the whole train.
std::unique_ptr<TVLWaggon> TVLWaggon::Clone() const {
    try {
        auto copy = std::make_unique<TVLWaggon>();
#define KVX_WAGGON_FIELD(kind, store, name, setter, init, element, absent, clone, values, raw, exported)     \
    KVX_FIELD_IF_##clone(                                                                                    \
        KVX_WAGGON_SET_##store(*copy, name, setter,                                                          \
                               Cloned(kvx::field::kind{}, KVX_WAGGON_GET_##store(*this, name)));)
#include "document/WaggonFields.def"
#undef KVX_WAGGON_FIELD
        return copy;
    } catch (const std::exception& e) {
        VL_LOG_EXCEPTION(this, "Code\\ClassWaggon", "TVLWaggon::Clone", &e);
        return nullptr;
    }
}

// Expects a fresh item, because the number is appended to No rather than replacing it. On false
// the item may be partly filled.
bool TVLWaggon::SetRawValues(const RawValues& v) {
    try {
        Symbols = v.Symbols;
        SetSymbolsRegio(v.SymbolsRegio.isEmpty() ? QString() : v.SymbolsRegio.toString());
        const QStringView text = v.ClassAndNumber;
        const qsizetype dot = RawFind(text, u'.');
        // The class text keeps two characters after the dot ("2.Kl"), or the
        // first two characters without one ("2K" of "2Kl5").
        const qsizetype classLength = qMin(dot >= 0 ? dot + 3 : qsizetype(2), text.size());
        Type = text.left(classLength);
        // The digits that follow, as one text.
        QVarLengthArray<QChar, 16> digits;
        // Characters other than 0 to 9 are skipped, not treated as an end: "2Kl5a6" leaves "l5a6"
        // after the class and gives "56".
        for (QChar c : text.mid(classLength)) {
            if (c >= u'0' && c <= u'9')
                digits.append(c);
        }
        const QStringView number(digits.constData(), digits.size());
        if (No.isEmpty())
            No = number;
        else
            No += number;
        SetDiffDest(v.DiffDest.isEmpty() ? QString() : v.DiffDest.toString());
        IsWaggon = v.IsWaggon;
        Length = v.Length;
        SetSizes(v.SizeWagonLongWidth, v.SizeWagonShortWidth);
        return true;
    } catch (const std::exception& e) {
        VL_LOG_EXCEPTION(this, "Code\\ClassWaggon", "TVLWaggon::SetRawValues", &e);
        return false;
    }
}

// Builds the path only, without looking whether the file exists. No separator is put between
// folder and image name.
QString TVLWaggon::EpsImageFile() const {
    const QString folder =
        IsWaggon ? LibraryFolders::getWaggonImagePath() : LibraryFolders::getTractionUnitImagePath();
    return folder + ImageFile() + QStringLiteral(".eps");
}
