#pragma once

#include <span>
#include <string_view>
#include <vector>

// libxml2's own types, so that users of this header need not include libxml2.
struct _xmlDict;

namespace kvx {

// Finds element names among a fixed list, as a parse hands them out, for
// XmlStreamReader. libxml2 keeps each name of a parse once, in the parser's
// dictionary, and hands out that copy: a name is found by its text when its
// copy is first seen, and from then on by the copy's address. A name from
// anywhere else (a buffer that may hold another name next time) is always
// found by its text. Used inside the platform layer only.
class XmlNameIndex {
public:
    // names: the list (its texts outlive the index).
    explicit XmlNameIndex(std::span<const std::string_view> names);

    // The index of the name in the list, -1 for a name not in it. A
    // qualified name ("x:No") is found as written, as a whole; dictionary:
    // the parse's, whose names stay where they are while it lives.
    int IndexOf(const _xmlDict* dictionary, const unsigned char* localName, const unsigned char* prefix);

private:
    int ByText(std::string_view name) const;
    void Remember(const unsigned char* name, int index);

    struct Seen {
        const unsigned char* name = nullptr;
        int index = -1;
    };

    std::span<const std::string_view> names_;
    // Open addressing by address; a power of two, at most half full.
    std::vector<Seen> seen_;
    std::size_t seenCount_ = 0;
    std::vector<char> qualified_;
};

} // namespace kvx
