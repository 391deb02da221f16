#pragma once

#include <QColor>
#include <QString>
#include <QStringView>

#include <cstdint>

// A colour as the settings file and the poster code pass it around: red in
// the lowest byte, then green, then blue (a Windows colour value, as stored
// files hold it; 255 is red, 65280 green, 16711680 blue).
using WinColor = std::uint32_t;

class Colours {
public:
    static WinColor FromRgb(int red, int green, int blue);
    static QColor ToQColor(WinColor colour);

    // Grey (128, 128, 128): what a colour that cannot be read becomes.
    static constexpr WinColor Grey = 128u + 128u * 256u + 128u * 65536u;

    // One part of a colour value: a two-part value is "part 1 / part 2";
    // part 2 is the text after the first "/", any other part number the text
    // before it. A value without "/" is returned whole. Trimmed.
    static QString Part(const QString& value, int part);

    // "cyan-magenta-yellow-black" in percent -> red, green, blue. Each
    // percentage p counts as p * 255 / 100 (whole numbers, fraction dropped);
    // a channel is 255 minus the colour and black together, 0 when they reach
    // 255. False when the text is not four whole numbers joined by "-".
    static bool CmykToRgb(QStringView value, int& red, int& green, int& blue);
    // "red-green-blue", each 0 to 255. False for anything else.
    static bool ParseRgb(QStringView value, int& red, int& green, int& blue);
};
