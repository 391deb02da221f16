#pragma once

#include <QStringView>

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace kvx {

// The hash of the program's small caches of short texts (labels, tokens,
// class texts) that forget on collision: four characters at a time, mixed by
// a multiplication, spreads such texts well enough and costs a fraction of
// qHash's (an import hashes every formation item of a station). The seed
// mixes in what else a cache tells its entries apart by.
inline size_t ShortTextHash(QStringView text, size_t seed = 0) {
    constexpr std::uint64_t kMix = 0x9E3779B97F4A7C15ULL;
    const char16_t* chars = text.utf16();
    qsizetype rest = text.size();
    std::uint64_t hash = (std::uint64_t(rest) ^ seed) * kMix;
    for (; rest >= 4; rest -= 4, chars += 4) {
        std::uint64_t word;
        std::memcpy(&word, chars, sizeof word);
        hash = (hash ^ word) * kMix;
        hash ^= hash >> 32;
    }
    if (rest > 0) {
        std::uint64_t word = 0;
        for (qsizetype k = 0; k < rest; ++k)
            word |= std::uint64_t(chars[k]) << (16 * k);
        hash = (hash ^ word) * kMix;
        hash ^= hash >> 32;
    }
    return size_t(hash ^ (hash >> 29));
}

} // namespace kvx
