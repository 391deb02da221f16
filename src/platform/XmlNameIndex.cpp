/*
 * Maps an element name to its position in a fixed list. IndexOf probes a hash table keyed by the
 * name's address; on a miss ByText compares texts, and Remember stores the answer if the
 * dictionary owns the name. Prefixed names bypass the table. IndexOf changes the table and a
 * shared buffer, so concurrent calls on one index need a lock.
 */
#include "platform/XmlNameIndex.h"

#include <libxml/tree.h>

#include <cstdint>
#include <cstring>

namespace kvx {

namespace {

std::size_t AddressHash(const unsigned char* name) {
    // The dictionary's names lie a few bytes apart: the low bits say little.
    const auto address = reinterpret_cast<std::uintptr_t>(name);
    return std::size_t((address >> 3) * 0x9E3779B97F4A7C15ull >> 32);
}

} // namespace

XmlNameIndex::XmlNameIndex(std::span<const std::string_view> names) : names_(names), seen_(64) {}

int XmlNameIndex::ByText(std::string_view name) const {
    // If the list holds a text twice, the first position wins.
    for (std::size_t i = 0; i < names_.size(); ++i) {
        if (names_[i] == name)
            return int(i);
    }
    return -1;
}

void XmlNameIndex::Remember(const unsigned char* name, int index) {
    // Growing first keeps a slot free, which ends every probe: with 64 slots the 33rd name gives
    // 66 > 64 and doubles the table to 128.
    if ((seenCount_ + 1) * 2 > seen_.size()) {
        std::vector<Seen> old(seen_.size() * 2);
        old.swap(seen_);
        // The calls below count each entry again.
        seenCount_ = 0;
        for (const Seen& entry : old) {
            if (entry.name != nullptr)
                Remember(entry.name, entry.index);
        }
    }
    const std::size_t mask = seen_.size() - 1;
    std::size_t slot = AddressHash(name) & mask;
    while (seen_[slot].name != nullptr)
        slot = (slot + 1) & mask;
    // An index of -1 is stored too, so unlisted names also skip the text search next time.
    seen_[slot] = {name, index};
    ++seenCount_;
}

int XmlNameIndex::IndexOf(const _xmlDict* dictionary, const unsigned char* localName,
                          const unsigned char* prefix) {
    if (prefix != nullptr) {
        const std::size_t prefixSize = std::strlen(reinterpret_cast<const char*>(prefix));
        const std::size_t localSize = std::strlen(reinterpret_cast<const char*>(localName));
        // "x" and "No" take 1 + 1 + 2 = 4 bytes, without a terminating NUL.
        qualified_.resize(prefixSize + 1 + localSize);
        std::memcpy(qualified_.data(), prefix, prefixSize);
        qualified_[prefixSize] = ':';
        std::memcpy(qualified_.data() + prefixSize + 1, localName, localSize);
        return ByText(std::string_view(qualified_.data(), qualified_.size()));
    }
    const std::size_t mask = seen_.size() - 1;
    // Entries are never removed singly, so an empty slot proves the address is absent.
    for (std::size_t slot = AddressHash(localName) & mask; seen_[slot].name != nullptr;
         slot = (slot + 1) & mask) {
        if (seen_[slot].name == localName)
            return seen_[slot].index;
    }
    const int index = ByText(reinterpret_cast<const char*>(localName));
    // xmlDictOwns does not change the dictionary; its parameter lacks the const.
    if (dictionary != nullptr && xmlDictOwns(const_cast<xmlDictPtr>(dictionary), localName) == 1)
        Remember(localName, index);
    return index;
}

} // namespace kvx
