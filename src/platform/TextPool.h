#pragma once

#include <QString>
#include <QStringView>

#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace kvx {

// Distinct texts with the number of their holders, each kept once and freed
// with the last holder: a holder keeps a four-byte id instead of a string.
// Id 0 is the empty text, which the pool neither keeps nor counts. A freed
// id goes to the next new text. Entries never move while the pool grows, so
// a text read from it stays where it is until it is freed.
class TextPool {
public:
    TextPool();
    ~TextPool();
    TextPool(const TextPool&) = delete;
    TextPool& operator=(const TextPool&) = delete;

    // Adds a holder of the text and gives its id.
    std::uint32_t Intern(const QString& text);
    std::uint32_t Intern(QStringView text);

    void Retain(std::uint32_t id) {
        if (id != 0)
            ++refs_[id];
    }
    void Release(std::uint32_t id) {
        if (id != 0 && --refs_[id] == 0)
            Free(id);
    }

    // The holders' counts by id, for a caller that adds many holders at
    // once: ++Counts()[id] is Retain(id). The count of id 0 is never read,
    // so it may be counted as any other. Null while the pool has no place;
    // valid until the next text is interned.
    std::uint32_t* Counts() { return refs_.empty() ? nullptr : refs_.data(); }

    const QString& Text(std::uint32_t id) const { return id == 0 ? Empty() : At(id).text; }

    // Distinct texts held now.
    std::size_t Live() const { return live_; }

    // Forgets every text at once, for a holder that drops all its ids.
    void Clear();

private:
    struct Entry {
        QString text;
        size_t hash = 0;
        // The next free place while the entry is free.
        std::uint32_t nextFree = 0;
    };

    // Entries sit in chunks of growing size: a pool of a few texts (a grid
    // of a dialog) takes little, one of a whole station grows by halves.
    static constexpr unsigned kFirstChunkBits = 5;
    // Chunk 0 holds ids [0, 32), chunk k > 0 ids [2^(k+4), 2^(k+5)).
    static std::size_t ChunkOf(std::uint32_t id) {
        const int bits = std::bit_width(id);
        return bits <= int(kFirstChunkBits) ? 0 : std::size_t(bits) - kFirstChunkBits;
    }
    static std::uint32_t ChunkStart(std::size_t chunk) {
        return chunk == 0 ? 0 : std::uint32_t(1) << (chunk + kFirstChunkBits - 1);
    }
    Entry& At(std::uint32_t id) { return const_cast<Entry&>(std::as_const(*this).At(id)); }
    const Entry& At(std::uint32_t id) const {
        const std::size_t chunk = ChunkOf(id);
        return chunks_[chunk][id - ChunkStart(chunk)];
    }

    std::uint32_t Intern(QStringView text, const QString* made);
    std::uint32_t Find(QStringView text, size_t hash, size_t& slot);
    std::uint32_t NewPlace();
    void Free(std::uint32_t id);
    void Rehash();
    static const QString& Empty();

    std::vector<std::unique_ptr<Entry[]>> chunks_;
    // The holders of each id, apart from the entries: counting a holder, as
    // every copy of an item does, reads one array (which may move; the
    // entries, whose texts callers hold by reference, never do).
    std::vector<std::uint32_t> refs_;
    // The open-addressed index over the texts' hashes.
    std::vector<std::uint32_t> slots_;
    // The last texts interned, by where their characters are: a writer
    // handing the same string to many holders (a page's cars) finds its id
    // without hashing the text again.
    std::unique_ptr<std::uint32_t[]> recent_;
    std::uint32_t next_ = 1;
    std::uint32_t free_ = 0;
    std::size_t live_ = 0;
    std::size_t gone_ = 0;
};

} // namespace kvx
