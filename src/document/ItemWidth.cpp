#include "document/ItemWidth.h"

#include <cstddef>
#include <cstring>
#include <unordered_map>
#include <vector>

namespace {

// The widths given so far, each once. A station uses a few dozen; they stay
// for the program's life.
struct WidthTable {
    std::vector<double> widths{0.0};
    std::unordered_map<std::uint64_t, std::uint32_t> ids;
    // The widths asked for last, by their bits: an import asks for every
    // train's long and short width, a few for the whole file.
    static constexpr unsigned kRecentBits = 4;
    std::uint64_t recentBits[1u << kRecentBits] = {};
    std::uint32_t recentIds[1u << kRecentBits] = {};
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
    const std::size_t recent = std::size_t((bits * 0x9E3779B97F4A7C15ull) >> (64 - WidthTable::kRecentBits));
    if (table.recentBits[recent] == bits && table.recentIds[recent] != 0)
        return table.recentIds[recent];
    // Room for a new width first: an id is never handed out without it.
    if (table.widths.size() == table.widths.capacity())
        table.widths.reserve(2 * table.widths.size());
    auto [at, made] = table.ids.try_emplace(bits, std::uint32_t(table.widths.size()));
    if (made)
        table.widths.push_back(width);
    table.recentBits[recent] = bits;
    table.recentIds[recent] = at->second;
    return at->second;
}

double ItemWidth::WidthOf(std::uint32_t id) {
    return Table().widths[id];
}
