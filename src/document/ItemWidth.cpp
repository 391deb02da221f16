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
    // The last two widths asked for: an import gives every train its long
    // and its short width, the same two for the trains of a category.
    std::uint64_t recentBits[2] = {0, 0};
    std::uint32_t recentIds[2] = {0, 0};
    unsigned older = 0;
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
    for (unsigned k = 0; k < 2; ++k) {
        if (bits == table.recentBits[k] && table.recentIds[k] != 0)
            return table.recentIds[k];
    }
    // Room for a new width first: an id is never handed out without it.
    if (table.widths.size() == table.widths.capacity())
        table.widths.reserve(2 * table.widths.size());
    auto [at, made] = table.ids.try_emplace(bits, std::uint32_t(table.widths.size()));
    if (made)
        table.widths.push_back(width);
    table.recentBits[table.older] = bits;
    table.recentIds[table.older] = at->second;
    table.older ^= 1;
    return at->second;
}

double ItemWidth::WidthOf(std::uint32_t id) {
    return Table().widths[id];
}
