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

} // namespace

void* TVLWaggon::operator new(std::size_t size) {
#if KVX_PLACE_BLOCKS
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

TVLWaggon::TVLWaggon(const Values& v)
    : TVLWaggon(v, ItemWidth(v.SizeWagonLongWidth), ItemWidth(v.SizeWagonShortWidth), 0, ItemText::Copier()) {
    SetSymbolsRegio(v.SymbolsRegio);
}

inline TVLWaggon::TVLWaggon(const Values& v, ItemWidth longWidth, ItemWidth shortWidth, int diffWidthIndex,
                            const ItemText::Copier& copy) noexcept
    : IsWaggon(v.IsWaggon), Length(v.Length), GridRow(v.GridRow), GridCol(v.GridCol),
      DiffWidthIndex(diffWidthIndex), SizeWagonLongWidth(longWidth), SizeWagonShortWidth(shortWidth),
      No(copy(v.No)), Type(copy(v.Type)), Symbols(copy(v.Symbols)), diffDest_(copy(v.DiffDest)) {}

void TVLWaggon::AppendNew(const Values* values, std::size_t count, ItemWidth longWidth, ItemWidth shortWidth,
                          int diffWidthIndex, std::vector<std::unique_ptr<TVLWaggon>>& items) {
    items.reserve(items.size() + count);
    const ItemText::Copier copy;
    for (std::size_t i = 0; i < count;) {
#if KVX_PLACE_BLOCKS
        char* place = nullptr;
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
                if (!values[i].SymbolsRegio.isEmpty())
                    item->SetSymbolsRegio(values[i].SymbolsRegio);
            }
        } catch (...) {
            // The item that failed goes, and the places after it.
            items.pop_back();
#if KVX_PLACE_BLOCKS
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

void TVLWaggon::SetLimitFrom(const QString& text) {
    if (Rare* rare = RareFor(text))
        rare->Limit.From = text.left(2);
}

void TVLWaggon::SetLimitTo(const QString& text) {
    if (Rare* rare = RareFor(text))
        rare->Limit.To = text.left(2);
}

void TVLWaggon::SetUseLimitation(bool use) {
    if (use || rare_)
        EditRare().Limit.UseLimitation = use;
}

void TVLWaggon::SetTrainLimit(const TrainLimitRecord& limit) {
    if (rare_ || limit.UseLimitation || !limit.From.isEmpty() || !limit.AndOr.isEmpty() ||
        !limit.To.isEmpty() || !limit.Placeholder.isEmpty())
        EditRare().Limit = limit;
}

TVLWaggon::TVLWaggon() = default;
TVLWaggon::~TVLWaggon() = default;

std::unique_ptr<TVLWaggon> TVLWaggon::Clone() const {
    try {
        auto copy = std::make_unique<TVLWaggon>();
        copy->Symbols = Symbols;
        copy->Type = Type;
        copy->No = No;
        copy->SetDiffDest(DiffDest());
        copy->IsWaggon = IsWaggon;
        copy->Length = Length;
        copy->GridCol = GridCol;
        copy->GridRow = GridRow;
        copy->Marked = Marked;
        copy->SetLimitFrom(getFromWeekdayName());
        copy->SetAndOr(TrainLimit().AndOr);
        copy->SetLimitTo(getToWeekdayName());
        copy->SetPlaceholder(TrainLimit().Placeholder);
        copy->SetUseLimitation(TrainLimit().UseLimitation);
        copy->SizeWagonLongWidth = SizeWagonLongWidth;
        copy->SizeWagonShortWidth = SizeWagonShortWidth;
        copy->DiffWidthIndex = DiffWidthIndex;
        copy->SetSymbolsRegio(SymbolsRegio());
        copy->SetImageFile(ImageFile());
        copy->WaggonAlign = WaggonAlign;
        return copy;
    } catch (const std::exception& e) {
        VL_LOG_EXCEPTION(this, "Code\\ClassWaggon", "TVLWaggon::Clone", &e);
        return nullptr;
    }
}

QString TVLWaggon::WeekdayName(const QString& code) {
    // Literals: a save asks twice per item, and they cost no allocation.
    static const QString table[][2] = {
        {QStringLiteral("Mo"), QStringLiteral("Montag")},
        {QStringLiteral("Di"), QStringLiteral("Dienstag")},
        {QStringLiteral("Mi"), QStringLiteral("Mittwoch")},
        {QStringLiteral("Do"), QStringLiteral("Donnerstag")},
        {QStringLiteral("Fr"), QStringLiteral("Freitag")},
        {QStringLiteral("Sa"), QStringLiteral("Samstag")},
        {QStringLiteral("So"), QStringLiteral("Sonntag")},
    };
    for (const auto& entry : table) {
        if (code == entry[0])
            return entry[1];
    }
    return QStringLiteral("0");
}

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

QString TVLWaggon::EpsImageFile() const {
    const QString folder =
        IsWaggon ? LibraryFolders::getWaggonImagePath() : LibraryFolders::getTractionUnitImagePath();
    return folder + ImageFile() + QStringLiteral(".eps");
}
