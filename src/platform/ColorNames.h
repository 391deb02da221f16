#pragma once

#include <QString>

#include <cstdint>

namespace kvx {

// Colour values as the program stores them in its files: a 32-bit value with
// red in the lowest byte, then green, then blue, written as the class
// library's colour names ("clRed", "clNavy") where the colour has one and
// as "$" + eight hexadecimal digits otherwise.
class ColorNames {
public:
    // "clRed" -> 255. Names without regard to case. False for an unknown name.
    static bool IdentToColor(const QString& ident, std::uint32_t& colour);
    // 255 -> "clRed"; false when the colour has no name.
    static bool ColorToIdent(std::uint32_t colour, QString& ident);

    // A name, or a number in decimal or hexadecimal ("$FF", "0xFF").
    // False for anything else; the colour is then left unchanged.
    static bool StringToColor(const QString& text, std::uint32_t& colour);
    // The name where there is one, else "$" + eight hexadecimal digits.
    static QString ColorToString(std::uint32_t colour);
};

} // namespace kvx
