#pragma once

#include <cstdint>
#include <cstring>

// A drawing width of a formation item (mm): an id into the shared table of
// the widths in use. Widths come from the train categories, the layout
// settings and the car dialog's choices, a handful of values that every car
// of a station repeats; an item holds four bytes for each instead of a
// double. It reads as a double; the table keeps what it was given bit for
// bit. GUI thread only, like the document.
class ItemWidth {
public:
    ItemWidth() = default;
    explicit ItemWidth(double width) { *this = width; }
    ItemWidth& operator=(double width) {
        // No width (0, as most new items are made) needs no look-up.
        std::uint64_t bits = 0;
        std::memcpy(&bits, &width, sizeof bits);
        id_ = bits == 0 ? 0 : IdOf(width);
        return *this;
    }
    operator double() const { return id_ == 0 ? 0.0 : WidthOf(id_); }

private:
    static std::uint32_t IdOf(double width);
    static double WidthOf(std::uint32_t id);

    // 0 is the width 0 (none given), which the table does not hold.
    std::uint32_t id_ = 0;
};
