#include "document/VLWaggon.h"

#include <QVarLengthArray>

#include <cstdint>
#include <cstdlib>
#include <exception>
#include <new>

#include "document/RawTrainTokens.h"
#include "settings/LibraryFolders.h"
#include "settings/VLErrorManagement.h"

namespace {

#if defined(__SANITIZE_ADDRESS__)
#define KVX_ITEM_BLOCKS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KVX_ITEM_BLOCKS 0
#endif
#endif
#ifndef KVX_ITEM_BLOCKS
#define KVX_ITEM_BLOCKS 1
#endif

#if KVX_ITEM_BLOCKS
// The blocks the items are carved from. A freed item's place goes to the
// next item made in its block; a block whose items are all gone goes back to
// the system (but the one being filled). Under the address sanitizer every
// item is allocated on its own, so that it watches each of them.
class ItemBlocks {
public:
    void* Allocate() {
        Block* block = open_;
        if (block == nullptr || (block->free == nullptr && block->carved == kPlaces)) {
            block = withRoom_ != nullptr ? Unlist(withRoom_) : NewBlock();
            open_ = block;
        }
        void* place;
        if (block->free != nullptr) {
            place = block->free;
            block->free = block->free->next;
        } else {
            place = reinterpret_cast<char*>(block) + kHead + block->carved++ * kPlace;
        }
        ++block->live;
        return place;
    }

    void Free(void* item) {
        // Blocks are aligned to their size: an item's block starts at the
        // item's address rounded down.
        auto* block = reinterpret_cast<Block*>(reinterpret_cast<std::uintptr_t>(item) & ~(kBlockBytes - 1));
        auto* place = static_cast<FreePlace*>(item);
        place->next = block->free;
        block->free = place;
        --block->live;
        if (block == open_)
            return;
        if (block->live == 0) {
            if (block->listed)
                Unlist(block);
            std::free(block);
        } else if (!block->listed) {
            List(block);
        }
    }

private:
    struct FreePlace {
        FreePlace* next;
    };
    struct Block {
        Block* previous;
        Block* next;
        FreePlace* free;
        std::size_t carved;
        std::size_t live;
        bool listed;
    };
    static constexpr std::size_t kBlockBytes = 64 * 1024;
    static constexpr std::size_t kPlace =
        (sizeof(TVLWaggon) + alignof(TVLWaggon) - 1) / alignof(TVLWaggon) * alignof(TVLWaggon);
    static constexpr std::size_t kHead =
        (sizeof(Block) + alignof(TVLWaggon) - 1) / alignof(TVLWaggon) * alignof(TVLWaggon);
    static constexpr std::size_t kPlaces = (kBlockBytes - kHead) / kPlace;
    static_assert(alignof(TVLWaggon) <= alignof(std::max_align_t) && sizeof(FreePlace) <= sizeof(TVLWaggon));

    static Block* NewBlock() {
        void* memory = std::aligned_alloc(kBlockBytes, kBlockBytes);
        if (memory == nullptr)
            throw std::bad_alloc();
        return new (memory) Block{nullptr, nullptr, nullptr, 0, 0, false};
    }
    // The list of blocks with room, but the open one.
    void List(Block* block) {
        block->previous = nullptr;
        block->next = withRoom_;
        if (withRoom_ != nullptr)
            withRoom_->previous = block;
        withRoom_ = block;
        block->listed = true;
    }
    Block* Unlist(Block* block) {
        if (block->previous != nullptr)
            block->previous->next = block->next;
        else
            withRoom_ = block->next;
        if (block->next != nullptr)
            block->next->previous = block->previous;
        block->listed = false;
        return block;
    }

    Block* open_ = nullptr;
    Block* withRoom_ = nullptr;
};

ItemBlocks& Blocks() {
    // Never destroyed: items of static objects may go after it would.
    static ItemBlocks* blocks = new ItemBlocks;
    return *blocks;
}
#endif

} // namespace

void* TVLWaggon::operator new(std::size_t size) {
#if KVX_ITEM_BLOCKS
    if (size == sizeof(TVLWaggon))
        return Blocks().Allocate();
#endif
    return ::operator new(size);
}

void TVLWaggon::operator delete(void* item, [[maybe_unused]] std::size_t size) noexcept {
    if (item == nullptr)
        return;
#if KVX_ITEM_BLOCKS
    if (size == sizeof(TVLWaggon)) {
        Blocks().Free(item);
        return;
    }
#endif
    ::operator delete(item);
}

TVLWaggon::TVLWaggon(const Values& v)
    : TVLWaggon(v, ItemWidth(v.SizeWagonLongWidth), ItemWidth(v.SizeWagonShortWidth)) {}

TVLWaggon::TVLWaggon(const Values& v, ItemWidth longWidth, ItemWidth shortWidth)
    : IsWaggon(v.IsWaggon), Length(v.Length), GridRow(v.GridRow), GridCol(v.GridCol),
      SizeWagonLongWidth(longWidth), SizeWagonShortWidth(shortWidth), No(v.No), Type(v.Type),
      Symbols(v.Symbols), diffDest_(v.DiffDest) {
    if (!v.SymbolsRegio.isEmpty())
        EditRare().SymbolsRegio = v.SymbolsRegio;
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
