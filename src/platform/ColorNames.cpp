/*
 * Translates between 32-bit colour values and text through one constant table, searched from the
 * front in both directions. Reading tries the names first and numbers second. Writing falls back
 * to a hexadecimal form that the reading side accepts, so a value written as text reads back
 * unchanged.
 */
#include "platform/ColorNames.h"

#include <array>

namespace kvx {

namespace {

struct NamedColor {
    std::uint32_t value;
    const char16_t* name;
};

// The standard colours of the class library and its extended ones. The
// system colours (negative values on Windows) mean nothing here.
constexpr std::array<NamedColor, 22> kNamedColors = {{
    {0x000000, u"clBlack"},      {0x000080, u"clMaroon"},    {0x008000, u"clGreen"}, {0x008080, u"clOlive"},
    {0x800000, u"clNavy"},       {0x800080, u"clPurple"},    {0x808000, u"clTeal"},  {0x808080, u"clGray"},
    {0xC0C0C0, u"clSilver"},     {0x0000FF, u"clRed"},       {0x00FF00, u"clLime"},  {0x00FFFF, u"clYellow"},
    {0xFF0000, u"clBlue"},       {0xFF00FF, u"clFuchsia"},   {0xFFFF00, u"clAqua"},  {0xFFFFFF, u"clWhite"},
    {0xC0DCC0, u"clMoneyGreen"}, {0xF0CAA6, u"clSkyBlue"},   {0xF0FBFF, u"clCream"}, {0xA4A0A0, u"clMedGray"},
    {0x1FFFFFFF, u"clNone"},     {0x20000000, u"clDefault"},
}};

} // namespace

bool ColorNames::IdentToColor(const QString& ident, std::uint32_t& colour) {
    const QString name = ident.trimmed();
    for (const NamedColor& named : kNamedColors) {
        if (name.compare(QStringView(named.name), Qt::CaseInsensitive) == 0) {
            colour = named.value;
            return true;
        }
    }
    return false;
}

// All 32 bits must match: 0x000000FF is "clRed", but 0x010000FF has no name. Without a match ident
// is left as it was.
bool ColorNames::ColorToIdent(std::uint32_t colour, QString& ident) {
    for (const NamedColor& named : kNamedColors) {
        if (named.value == colour) {
            ident = QString::fromUtf16(named.name);
            return true;
        }
    }
    return false;
}

bool ColorNames::StringToColor(const QString& text, std::uint32_t& colour) {
    if (IdentToColor(text, colour))
        return true;
    QString number = text.trimmed();
    bool negative = false;
    // The sign comes off before the prefix is looked at, so "-$FF" is read as well as "-255".
    if (number.startsWith(u'-')) {
        negative = true;
        number.remove(0, 1);
    }
    // Stays false when no branch below applies, which rejects an empty text and hexadecimal digits
    // without a prefix, such as "FF".
    bool ok = false;
    qlonglong value = 0;
    if (number.startsWith(u'$'))
        value = number.mid(1).toLongLong(&ok, 16);
    else if (number.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        value = number.mid(2).toLongLong(&ok, 16);
    else if (!number.isEmpty() && number.at(0).isDigit())
        value = number.toLongLong(&ok, 10);
    // Parsing in 64 bits lets a number too large for a colour be refused instead of wrapped:
    // "4294967296" fails here.
    if (!ok || value > 0xFFFFFFFFLL)
        return false;
    // A negative number becomes its 32-bit two's complement: "-1" gives 0xFFFFFFFF.
    colour = static_cast<std::uint32_t>(negative ? -value : value);
    return true;
}

QString ColorNames::ColorToString(std::uint32_t colour) {
    QString ident;
    if (ColorToIdent(colour, ident))
        return ident;
    // Zeros fill the number up to eight digits: 0x123456 becomes "$00123456".
    return QStringLiteral("$") + QStringLiteral("%1").arg(colour, 8, 16, QLatin1Char('0')).toUpper();
}

} // namespace kvx
