/*
 * Compares version numbers of four parts, either one against the running program or two against
 * each other. Each text is split into its parts, checked for completeness and turned into a single
 * 64-bit number, and the result is the difference of two such numbers. An incomplete version shows
 * a format error, while a text that cannot be parsed throws and ends in the general failure
 * message; both return -1.
 */
#include "document/VLMain.h"

#include <algorithm>
#include <array>

#include "platform/Environment.h"
#include "platform/Exception.h"
#include "platform/Ui.h"

namespace {

using VersionParts = std::array<int, 4>;

const QString kFormatErrorThe =
    QStringLiteral("Fehler beim Vergleichen der Versionsnummern (VL-0060)!\nFalsches Format.");
const QString kFormatErrorTwo =
    QStringLiteral("Fehler beim Vergleichen von 2 Versionsnummern (VL-0060)!\nFalsches Format.");
const QString kFailureThe = QStringLiteral("Fehler beim Vergleichen der Versionsnummern (VL-0059)!");
const QString kFailureTwo = QStringLiteral("Fehler beim Vergleichen von 2 Versionsnummern (VL-0059)!");

// Accepts the ASCII digits only, unlike QChar::isDigit, which also takes digits of other scripts.
bool IsDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

// Number conversion alone would accept a sign, so "-5" is stopped by the digit check. An empty
// text and a value too large for int throw as well.
int ToPart(const QString& digits) {
    bool ok = false;
    const int value = digits.toInt(&ok, 10);
    if (!ok || digits.isEmpty() || !std::all_of(digits.begin(), digits.end(), IsDigit))
        throw kvx::ConvertError(QStringLiteral("'%1' ist keine gültige ganze Zahl.").arg(digits));
    return value;
}

// Blanks and control characters at both ends go; any character that is no
// digit separates the parts. A part missing at the end stays -1; an empty
// part or a tail that is no number throws.
VersionParts ParseVersion(const QString& text) {
    VersionParts parts = {-1, -1, -1, -1};
    QString rest = text;
    while (!rest.isEmpty() && rest.front() <= u' ')
        rest.remove(0, 1);
    while (!rest.isEmpty() && rest.back() <= u' ')
        rest.chop(1);
    for (int i = 0; i < 3; ++i) {
        qsizetype pos = 0;
        while (pos < rest.size() && IsDigit(rest.at(pos)))
            ++pos;
        if (pos == rest.size())
            return parts;
        parts[i] = ToPart(rest.left(pos));
        rest = rest.mid(pos + 1);
    }
    // Everything behind the third separator must be one number, so "1.2.3.4.5" throws on "4.5".
    parts[3] = ToPart(rest);
    return parts;
}

bool Complete(const VersionParts& parts) {
    return std::none_of(parts.begin(), parts.end(), [](int part) { return part == -1; });
}

// The first part followed by the others, each padded to three digits
// (longer ones keep all their digits). -1 with an error box when even 64
// bits cannot hold it.
qint64 NormalizeVersionNumber(const VersionParts& parts) {
    QString joined = QString::number(parts[0]);
    for (int i = 1; i < 4; ++i)
        joined += QStringLiteral("%1").arg(parts[i], 3, 10, QLatin1Char('0'));
    bool ok = false;
    const qint64 number = joined.toLongLong(&ok, 10);
    if (!ok) {
        kvx::ui().Error(QStringLiteral("Fehler beim Normalisieren der Versionsnummer (VL-0061)!"));
        return -1;
    }
    return number;
}

} // namespace

qint64 TVLMain::CompareWithProgramVersion(const QString& version) {
    try {
        const VersionParts parts = ParseVersion(version);
        if (!Complete(parts)) {
            kvx::ui().Error(kFormatErrorThe);
            return -1;
        }
        const VersionParts program = ParseVersion(kvx::Environment::ProgramVersion());
        // The throw lands in the catch below, so an incomplete program version shows the general
        // failure and not the format error meant for the caller's text.
        if (!Complete(program))
            throw kvx::ConvertError(QStringLiteral("Die Programmversion ist unvollständig."));
        return NormalizeVersionNumber(program) - NormalizeVersionNumber(parts);
    } catch (const std::exception&) {
        kvx::ui().Error(kFailureThe);
        return -1;
    }
}

// Positive when the second version is newer than the first. The first is checked completely before
// the second is parsed, so at most one format error appears.
qint64 TVLMain::CompareVersions(const QString& first, const QString& second) {
    try {
        const VersionParts a = ParseVersion(first);
        if (!Complete(a)) {
            kvx::ui().Error(kFormatErrorThe);
            return -1;
        }
        const VersionParts b = ParseVersion(second);
        if (!Complete(b)) {
            kvx::ui().Error(kFormatErrorTwo);
            return -1;
        }
        return NormalizeVersionNumber(b) - NormalizeVersionNumber(a);
    } catch (const std::exception&) {
        kvx::ui().Error(kFailureTwo);
        return -1;
    }
}
