#pragma once

// What the records' field lists (TrainFields.def and its neighbours) need:
// the kinds a field can be of and the Y/N switches of their columns.
//
// A field list names each field once, with its kind, its default, the
// transfer file's element (empty for a field the file does not hold) and
// whether the copies and the constructors carry it. The record declares its
// members from the list, its constructors and copies carry what the list
// says, the transfer reader and writer take their element names and order
// from it, and a test gives every listed field a distinct value and follows
// it through every road: a field added to the list is carried everywhere or
// fails that test, and one not added is no member at all.

#include <QString>
#include <QStringList>

#include "document/ItemText.h"
#include "document/ItemWidth.h"

// A column switch: KVX_FIELD_IF_##flag(code) keeps the code for Y only.
#define KVX_FIELD_IF_Y(...) __VA_ARGS__
#define KVX_FIELD_IF_N(...)
// The same for a switch that is itself a macro giving Y or N.
#define KVX_FIELD_IF(flag, ...) KVX_FIELD_IF_EXPANDED(flag, __VA_ARGS__)
#define KVX_FIELD_IF_EXPANDED(flag, ...) KVX_FIELD_IF_##flag(__VA_ARGS__)
// A switch as a constant: true for Y.
#define KVX_FIELD_IS(flag) KVX_FIELD_IS_EXPANDED(flag)
#define KVX_FIELD_IS_EXPANDED(flag) KVX_FIELD_IS_##flag
#define KVX_FIELD_IS_Y true
#define KVX_FIELD_IS_N false

namespace kvx::field {

// Each kind gives the member's type and the type the transfer file's
// values arrive in (the file-values constructor's).
struct Text {
    using Member = QString;
    using File = QString;
    static void FromFile(Member& member, const File& value) { member = value; }
};
// A time "hh.mm": written trimmed, read padded.
struct Time : Text {};
// Lines, kept as a list; the file holds them as one text of lines.
struct Lines {
    using Member = QStringList;
    using File = QString;
    // Lines as a text list reads them: a closing line break adds no line.
    static void FromFile(Member& member, const File& value) {
        member.clear();
        if (value.isEmpty())
            return;
        QString text = value;
        text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        if (text.endsWith(QLatin1Char('\n')))
            text.chop(1);
        member = text.split(QLatin1Char('\n'));
    }
};
struct Int {
    using Member = int;
    using File = int;
    static void FromFile(Member& member, File value) { member = value; }
};
// A switch, written "-1" or "0".
struct Flag {
    using Member = bool;
    using File = bool;
    static void FromFile(Member& member, File value) { member = value; }
};
// A measure the program works out; no transfer file holds it.
struct Real {
    using Member = double;
    using File = double;
    static void FromFile(Member& member, File value) { member = value; }
};

// A text of a formation item, pooled (see ItemText).
struct Item {
    using Member = ItemText;
    using File = ItemText;
};
// A switch written "true" or "false"; read in any case, or as a number (0
// off).
struct TrueFalse {
    using Member = bool;
    using File = bool;
};
// A switch written "true" or "false"; any text read but "false" sets it.
struct NotFalse : TrueFalse {};
// A weekday kept as its code ("Mo" to "So"); the file holds its full name
// ("Montag"), "0" for none.
struct Weekday {
    using Member = QString;
    using File = QString;
    // "Mo" -> "Montag" ... "So" -> "Sonntag" (case counts); anything else "0".
    static QString Name(const QString& code) {
        // Literals: a save asks twice per item, and they cost no allocation.
        static const QString table[][2] = {
            {QStringLiteral("Mo"), QStringLiteral("Montag")},
            {QStringLiteral("Di"), QStringLiteral("Dienstag")},
            {QStringLiteral("Mi"), QStringLiteral("Mittwoch")},
            {QStringLiteral("Do"), QStringLiteral("Donnerstag")},
            {QStringLiteral("Fr"), QStringLiteral("Freitag")},
            {QStringLiteral("Sa"), QStringLiteral("Samstag")},
            {QStringLiteral("So"), QStringLiteral("Sonntag")},
        };
        for (const auto& entry : table) {
            if (code == entry[0])
                return entry[1];
        }
        return QStringLiteral("0");
    }
};
// A drawing width of a formation item (see ItemWidth); no file holds it.
struct Width {
    using Member = ItemWidth;
    using File = double;
};

// Whether a field list's element names one: the fields without are left
// out of the file.
constexpr bool Saved(const char* element) {
    return element[0] != '\0';
}

} // namespace kvx::field
