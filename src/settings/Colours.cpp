#include "settings/Colours.h"

#include "platform/Format.h"

namespace {

// Splits at "-" into exactly `count` whole numbers: the texts before the
// first count-1 dashes and the rest.
bool SplitNumbers(QStringView value, int count, int* numbers) {
    QStringView rest = value;
    for (int i = 0; i < count; ++i) {
        QStringView piece = rest;
        if (i < count - 1) {
            const qsizetype dash = rest.indexOf(u'-');
            if (dash < 0)
                return false;
            piece = rest.left(dash);
            rest = rest.mid(dash + 1);
        }
        if (!kvx::Format::TryStrToInt(piece.toString(), numbers[i]))
            return false;
    }
    return true;
}

int Channel(qint64 scaledColour, qint64 scaledBlack) {
    const qint64 sum = scaledColour + scaledBlack;
    return sum < 255 ? int(255 - sum) : 0;
}

} // namespace

WinColor Colours::FromRgb(int red, int green, int blue) {
    return WinColor(red) + WinColor(green) * 256u + WinColor(blue) * 65536u;
}

QColor Colours::ToQColor(WinColor colour) {
    return QColor(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF));
}

QString Colours::Part(const QString& value, int part) {
    const qsizetype slash = value.indexOf(u'/');
    if (slash < 0)
        return value.trimmed();
    return (part == 2 ? value.mid(slash + 1) : value.left(slash)).trimmed();
}

bool Colours::CmykToRgb(QStringView value, int& red, int& green, int& blue) {
    int cmyk[4];
    if (!SplitNumbers(value, 4, cmyk))
        return false;
    qint64 scaled[4];
    for (int i = 0; i < 4; ++i) {
        // A negative percentage cannot be written (the "-" separates), so
        // every number here is 0 or more.
        if (cmyk[i] < 0)
            return false;
        scaled[i] = qint64(cmyk[i]) * 255 / 100;
    }
    red = Channel(scaled[0], scaled[3]);
    green = Channel(scaled[1], scaled[3]);
    blue = Channel(scaled[2], scaled[3]);
    return true;
}

bool Colours::ParseRgb(QStringView value, int& red, int& green, int& blue) {
    int rgb[3];
    if (!SplitNumbers(value, 3, rgb))
        return false;
    // A channel beyond a byte would run into the next one and give another
    // colour altogether; such a value counts as unreadable.
    for (int c : rgb) {
        if (c < 0 || c > 255)
            return false;
    }
    red = rgb[0];
    green = rgb[1];
    blue = rgb[2];
    return true;
}
