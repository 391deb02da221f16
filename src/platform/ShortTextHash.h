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

// The same for a text of a few hundred characters (a train's whole
// formation): sixteen characters a step in four lanes that do not wait for
// each other's multiplication, the rest as a short text seeded with them.
inline size_t LongTextHash(QStringView text) {
    constexpr std::uint64_t kMix = 0x9E3779B97F4A7C15ULL;
    const char16_t* chars = text.utf16();
    qsizetype rest = text.size();
    std::uint64_t lanes[4] = {kMix, kMix * 3, kMix * 5, kMix * 7};
    for (; rest >= 16; rest -= 16, chars += 16) {
        for (int k = 0; k < 4; ++k) {
            std::uint64_t word;
            std::memcpy(&word, chars + 4 * k, sizeof word);
            lanes[k] = (lanes[k] ^ word) * kMix;
            lanes[k] ^= lanes[k] >> 32;
        }
    }
    const std::uint64_t seed = lanes[0] ^ (lanes[1] << 16 | lanes[1] >> 48) ^
                               (lanes[2] << 32 | lanes[2] >> 32) ^ (lanes[3] << 48 | lanes[3] >> 16);
    return ShortTextHash(QStringView(chars, rest), size_t(seed ^ std::uint64_t(text.size())));
}

} // namespace kvx
