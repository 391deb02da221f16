#include "document/ItemWidth.h"

#include <cstring>
#include <unordered_map>
#include <vector>

namespace {

// The widths given so far, each once. A station uses a few dozen; they stay
// for the program's life.
struct WidthTable {
    std::vector<double> widths{0.0};
    std::unordered_map<std::uint64_t, std::uint32_t> ids;
    // The last width asked for: an import gives every car of a train the
    // same two.
    std::uint64_t lastBits = 0;
    std::uint32_t lastId = 0;
};

WidthTable& Table() {
    // Never destroyed: items of static objects may go after it would.
    static WidthTable* table = new WidthTable;
    return *table;
}

} // namespace

std::uint32_t ItemWidth::IdOf(double width) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &width, sizeof bits);
    if (bits == 0)
        return 0;
    WidthTable& table = Table();
    if (bits == table.lastBits && table.lastId != 0)
        return table.lastId;
    auto [at, made] = table.ids.try_emplace(bits, std::uint32_t(table.widths.size()));
    if (made)
        table.widths.push_back(width);
    table.lastBits = bits;
    table.lastId = at->second;
    return at->second;
}

double ItemWidth::WidthOf(std::uint32_t id) {
    return Table().widths[id];
}
