#pragma once

#include <QStringView>

#include <cstddef>

namespace kvx {

// The hash of the program's small caches of short texts (labels, tokens,
// class texts) that forget on collision: a plain multiplicative hash spreads
// such texts well enough and costs a fraction of qHash's. The seed mixes in
// what else a cache tells its entries apart by.
inline size_t ShortTextHash(QStringView text, size_t seed = 0) {
    size_t hash = size_t(text.size()) ^ seed;
    for (QChar c : text)
        hash = hash * 31 + c.unicode();
    return hash;
}

} // namespace kvx
