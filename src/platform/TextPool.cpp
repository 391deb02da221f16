#include "platform/TextPool.h"

#include "platform/ShortTextHash.h"

#include <new>
#include <utility>

namespace kvx {

namespace {

// An index slot: empty, a text that was freed (the search goes on past it),
// or an id.
constexpr std::uint32_t kEmpty = 0;
constexpr std::uint32_t kGone = 0xFFFFFFFFu;

constexpr unsigned kRecentBits = 10;

size_t RecentPlace(const void* characters) {
    return (reinterpret_cast<std::uintptr_t>(characters) >> 4) * 0x9E3779B97F4A7C15ull >> (64 - kRecentBits);
}

} // namespace

TextPool::TextPool() = default;
TextPool::~TextPool() = default;

const QString& TextPool::Empty() {
    static const QString none;
    return none;
}

std::uint32_t TextPool::Intern(const QString& text) {
    if (text.isEmpty())
        return 0;
    if (!recent_)
        recent_ = std::make_unique<std::uint32_t[]>(size_t(1) << kRecentBits);
    std::uint32_t& recent = recent_[RecentPlace(text.constData())];
    if (recent != 0) {
        // The entry holds these very characters while it lives, so they
        // are its text.
        Entry& entry = At(recent);
        if (refs_[recent] != 0 && entry.text.constData() == text.constData() &&
            entry.text.size() == text.size()) {
            ++refs_[recent];
            return recent;
        }
    }
    const std::uint32_t id = Intern(QStringView(text), &text);
    if (At(id).text.constData() == text.constData())
        recent = id;
    return id;
}

std::uint32_t TextPool::Intern(QStringView text) {
    return text.isEmpty() ? 0 : Intern(text, nullptr);
}

std::uint32_t TextPool::Intern(QStringView text, const QString* made) {
    const size_t hash = text.size() > 32 ? LongTextHash(text) : ShortTextHash(text);
    size_t slot = 0;
    if (const std::uint32_t id = Find(text, hash, slot)) {
        ++refs_[id];
        return id;
    }
    const std::uint32_t id = NewPlace();
    Entry& entry = At(id);
    // A string over someone else's characters (a view into a file's text)
    // is copied: the pool outlives what it was read from.
    entry.text = made && made->data_ptr().isMutable() ? *made : text.toString();
    entry.hash = hash;
    refs_[id] = 1;
    ++live_;
    if (slots_[slot] == kGone)
        --gone_;
    slots_[slot] = id;
    if ((live_ + gone_) * 4 > slots_.size() * 3)
        Rehash();
    return id;
}

std::uint32_t TextPool::Find(QStringView text, size_t hash, size_t& slot) {
    if (slots_.empty())
        slots_.assign(64, kEmpty);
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

std::uint32_t TextPool::NewPlace() {
    if (free_ != 0) {
        const std::uint32_t id = free_;
        free_ = At(id).nextFree;
        return id;
    }
    if (next_ == kGone - 1)
        throw std::bad_alloc();
    // The id is taken only once its chunk is there: a chunk that cannot be
    // made leaves the pool as it was.
    const std::uint32_t id = next_;
    const std::size_t chunk = ChunkOf(id);
    if (chunk >= chunks_.size()) {
        const std::size_t size = chunk == 0 ? std::size_t(1) << kFirstChunkBits : ChunkStart(chunk);
        // Room for the chunk's counts first (grown with the chunks, by
        // halves): a chunk that cannot be made then leaves counts to spare.
        refs_.resize(ChunkStart(chunk) + size);
        chunks_.push_back(std::make_unique<Entry[]>(size));
    }
    ++next_;
    return id;
}

void TextPool::Free(std::uint32_t id) {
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

// A larger index (or the same size without the freed slots).
void TextPool::Rehash() {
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

void TextPool::Clear() {
    chunks_.clear();
    refs_.clear();
    slots_.clear();
    recent_.reset();
    next_ = 1;
    free_ = 0;
    live_ = 0;
    gone_ = 0;
}

} // namespace kvx
