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
#include <cstdint>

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

// The kinds of the station's other records: tracks, the order header and
// its rows, the showcases. Each keeps the form its element has always had
// in the file.
namespace kvx::field {

// A validity date, "dd.MM.yyyy" as the user typed it; the file holds it as
// a text.
struct Date : Text {};
// Section letters: the character at position p (from 1) stands over grid
// column p + 6; the file holds the line as a text.
struct Letters : Text {};
// A text written with its fallback when empty; an element there without
// text reads as the fallback, a missing one as empty.
struct TextOr : Text {};
// A text written with its fallback when empty, read as it stands.
struct WrittenOr : Text {};
// A number whose element, when there, must hold one: one without text is
// damaged as any other text that is no number.
struct Count : Int {};
// A size with decimals, written with a decimal comma; an element without
// text is damaged, a missing one reads as 0.
struct Decimal {
    using Member = double;
    using File = double;
    static void FromFile(Member& member, File value) { member = value; }
};
// A switch written "1" or "0", read as any switch is ("true", "false" or
// a number).
struct OneZero : Flag {};
// A switch written "1" or "0"; only "1" (blanks around it aside) sets it.
struct OneSets : Flag {};
// A switch written "1" or "0"; any text but "0" sets it.
struct NotZeroSets : Flag {};
// A switch written "True" or "False"; "true" in any case sets it.
struct TitleTrueFalse : Flag {};
// A showcase style 1 to 4, written as its name ("Doppelvitrine").
struct StyleName {
    using Member = int;
    using File = QString;
};
// A colour with red in the lowest byte, written as its name ("clRed") or
// "$" and eight hexadecimal digits.
struct Colour {
    using Member = std::uint32_t;
    using File = QString;
};
// The name a record is made with: its constructor takes it.
struct Key : Text {};

} // namespace kvx::field
