/*
 * Cleans a name in one pass, character by character, so "..\x:ü" becomes ".._x_ue" and an empty
 * name stays empty.
 */
#include "poster/SafeFileName.h"

QString MakeSafeFileName(const QString& name) {
    QString result;
    // An umlaut or ß grows by one character; beyond eight of them the string merely reallocates.
    result.reserve(name.size() + 8);
    for (const QChar c : name) {
        switch (c.unicode()) {
        case '<':
        case '>':
        case ':':
        case '"':
        case '/':
        case '|':
        case '?':
        case '*':
        // A backslash would make a folder of the rest of the name, and a
        // name like "..\x" would leave the output folder.
        case '\\':
            result += QLatin1Char('_');
            break;
        case u'ü':
            result += QStringLiteral("ue");
            break;
        case u'ä':
            result += QStringLiteral("ae");
            break;
        case u'ö':
            result += QStringLiteral("oe");
            break;
        case u'ß':
            result += QStringLiteral("ss");
            break;
        case u'Ü':
            result += QStringLiteral("Ue");
            break;
        case u'Ä':
            result += QStringLiteral("Ae");
            break;
        case u'Ö':
            result += QStringLiteral("Oe");
            break;
        default:
            // Control characters such as tab, and 127, become underscores too. Dots and spaces
            // pass unchanged. Different names can coincide: "a:b" and "a?b" both give "a_b".
            result += c.unicode() < 32 || c.unicode() == 127 ? QLatin1Char('_') : c;
            break;
        }
    }
    return result;
}
