#include "document/ItemText.h"

#include <memory>
#include <new>
#include <vector>

#include "platform/ShortTextHash.h"

// The distinct texts with their holder counts, found by an open-addressed
// index over their hashes. Entries sit in chunks that never move, so that a
// text read stays where it is while the pool grows; a freed entry's place
// goes to the next new text. The holder counts are kept beside the entries,
// in chunks of the same size, for ItemText to reach inline.
class ItemTextPool {
public:
    struct Entry {
        QString text;
        size_t hash = 0;
        // The next free place while the entry is free.
        std::uint32_t nextFree = 0;
    };

    Entry& At(std::uint32_t id) { return chunks_[id >> kChunkBits][id & (kChunk - 1)]; }
    static std::uint32_t& RefsOf(std::uint32_t id) { return ItemText::RefsOf(id); }

    std::uint32_t Intern(QStringView text, const QString* made) {
        const size_t hash = kvx::ShortTextHash(text);
        size_t slot = 0;
        if (const std::uint32_t id = Find(text, hash, slot)) {
            ++RefsOf(id);
            return id;
        }
        const std::uint32_t id = NewPlace();
        Entry& entry = At(id);
        // A string over someone else's characters (a view into a file's
        // text) is copied: the pool outlives what it was read from.
        entry.text = made && made->data_ptr().isMutable() ? *made : text.toString();
        entry.hash = hash;
        RefsOf(id) = 1;
        ++live_;
        if (slots_[slot] == kGone)
            --gone_;
        slots_[slot] = id;
        if ((live_ + gone_) * 4 > slots_.size() * 3)
            Rehash();
        return id;
    }

    void Free(std::uint32_t id) {
        Entry& entry = At(id);
        size_t slot = entry.hash & (slots_.size() - 1);
        while (slots_[slot] != id)
            slot = (slot + 1) & (slots_.size() - 1);
        slots_[slot] = kGone;
        ++gone_;
        --live_;
        entry.text = QString();
        entry.nextFree = free_;
        free_ = id;
    }

    std::size_t Live() const { return live_; }

private:
    static constexpr unsigned kChunkBits = ItemText::kRefChunkBits;
    static constexpr std::uint32_t kChunk = 1u << kChunkBits;
    // An index slot: empty, a text that was freed (the search goes on past
    // it), or an id.
    static constexpr std::uint32_t kEmpty = 0;
    static constexpr std::uint32_t kGone = 0xFFFFFFFFu;

    // The id of the text, or 0 with the slot where it would go.
    std::uint32_t Find(QStringView text, size_t hash, size_t& slot) {
        if (slots_.empty())
            slots_.assign(256, kEmpty);
        const size_t mask = slots_.size() - 1;
        size_t at = hash & mask;
        size_t firstGone = SIZE_MAX;
        for (;; at = (at + 1) & mask) {
            const std::uint32_t id = slots_[at];
            if (id == kEmpty)
                break;
            if (id == kGone) {
                if (firstGone == SIZE_MAX)
                    firstGone = at;
                continue;
            }
            const Entry& entry = At(id);
            if (entry.hash == hash && QStringView(entry.text) == text)
                return id;
        }
        slot = firstGone != SIZE_MAX ? firstGone : at;
        return 0;
    }

    std::uint32_t NewPlace() {
        if (free_ != 0) {
            const std::uint32_t id = free_;
            free_ = At(id).nextFree;
            return id;
        }
        if (next_ == kGone - 1)
            throw std::bad_alloc();
        const std::uint32_t id = next_;
        if ((id >> kChunkBits) >= chunks_.size()) {
            // What can fail first: a failure leaves the pool as it was.
            auto entries = std::make_unique<Entry[]>(kChunk);
            auto refs = std::make_unique<std::uint32_t[]>(kChunk);
            chunks_.reserve(chunks_.size() + 1);
            refChunks_.reserve(refChunks_.size() + 1);
            refChunkList_.reserve(refChunkList_.size() + 1);
            chunks_.push_back(std::move(entries));
            refChunkList_.push_back(refs.get());
            refChunks_.push_back(std::move(refs));
            ItemText::refChunks_ = refChunkList_.data();
        }
        ++next_;
        return id;
    }

    // A larger index (or the same size without the freed slots).
    void Rehash() {
        size_t size = slots_.size();
        while (live_ * 2 > size)
            size *= 2;
        std::vector<std::uint32_t> slots(size, kEmpty);
        for (std::uint32_t id : slots_) {
            if (id == kEmpty || id == kGone)
                continue;
            size_t at = At(id).hash & (size - 1);
            while (slots[at] != kEmpty)
                at = (at + 1) & (size - 1);
            slots[at] = id;
        }
        slots_ = std::move(slots);
        gone_ = 0;
    }

    std::vector<std::unique_ptr<Entry[]>> chunks_;
    std::vector<std::unique_ptr<std::uint32_t[]>> refChunks_;
    // The chunks of refChunks_ as the plain list ItemText reads.
    std::vector<std::uint32_t*> refChunkList_;
    std::vector<std::uint32_t> slots_;
    // Id 0 is the empty text.
    std::uint32_t next_ = 1;
    std::uint32_t free_ = 0;
    std::size_t live_ = 0;
    std::size_t gone_ = 0;
};

namespace {

ItemTextPool& Pool() {
    // Never destroyed: items of static objects may go after it would.
    static ItemTextPool* pool = new ItemTextPool;
    return *pool;
}

} // namespace

std::uint32_t ItemText::Intern(QStringView text) {
    return text.isEmpty() ? 0 : Pool().Intern(text, nullptr);
}

std::uint32_t ItemText::Intern(const QString& text) {
    return text.isEmpty() ? 0 : Pool().Intern(text, &text);
}

const QString& ItemText::TextOf(std::uint32_t id) {
    return Pool().At(id).text;
}

void ItemText::Free(std::uint32_t id) {
    Pool().Free(id);
}

const QString& ItemText::Empty() {
    static const QString none;
    return none;
}

std::size_t ItemText::PoolSize() {
    return Pool().Live();
}
