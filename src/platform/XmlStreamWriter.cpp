/*
 * Writes an XML text from start to end as bytes, without building a tree. Markup goes through Raw
 * unchanged; texts, attribute values and comments go through Characters, which escapes and encodes
 * them, and both fill out_. A start tag is left open until the next element or EndElement, so
 * attributes must follow StartElement directly. The stack open_ supplies both the names for the
 * end tags and the depth of the indentation. The declaration has to come first and Flush last.
 */
#include "platform/XmlStreamWriter.h"

#include <QLocale>

#include <algorithm>
#include <charconv>
#include <cstring>

namespace kvx {

namespace {

// Text characters escaped in one go; each gives at most ten bytes
// ("&#1114111;" for a pair of surrogates).
constexpr qsizetype kSlice = 2048;
constexpr qsizetype kMostBytesPerChar = 10;
// libxml2 stops indenting at 60 characters of indentation.
constexpr qsizetype kMostIndent = 60;

// Returns the position after the copied bytes, so that calls can be chained. It checks no space:
// the caller has reserved it with Room.
char* Put(char* out, const char* text, qsizetype size) {
    std::memcpy(out, text, size_t(size));
    return out + size;
}

char* CharacterReference(char* out, char32_t code) {
    *out++ = '&';
    *out++ = '#';
    // Eight places are enough, since the highest code point, 1114111, has seven digits.
    out = std::to_chars(out, out + 8, unsigned(code)).ptr;
    *out++ = ';';
    return out;
}

// Takes one to four bytes by the size of the code: U+20AC gives E2 82 AC. Surrogates must be
// joined or replaced before, as Characters does, because they are not told apart here.
char* Utf8(char* out, char32_t code) {
    if (code < 0x80) {
        *out++ = char(code);
    } else if (code < 0x800) {
        *out++ = char(0xC0 | (code >> 6));
        *out++ = char(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        *out++ = char(0xE0 | (code >> 12));
        *out++ = char(0x80 | ((code >> 6) & 0x3F));
        *out++ = char(0x80 | (code & 0x3F));
    } else {
        *out++ = char(0xF0 | (code >> 18));
        *out++ = char(0x80 | ((code >> 12) & 0x3F));
        *out++ = char(0x80 | ((code >> 6) & 0x3F));
        *out++ = char(0x80 | (code & 0x3F));
    }
    return out;
}

} // namespace

XmlStreamWriter::XmlStreamWriter(Sink sink, XmlEncoding encoding, const XmlSaveOptions& options)
    : out_(std::move(sink)), encoding_(encoding), options_(options) {}

XmlStreamWriter::~XmlStreamWriter() = default;

bool XmlStreamWriter::Flush() {
    return out_.Flush();
}

void XmlStreamWriter::Raw(QLatin1StringView text) {
    out_.Append(text.data(), text.size());
}

void XmlStreamWriter::Newline() {
    Raw(options_.crlf ? QLatin1StringView("\r\n") : QLatin1StringView("\n"));
}

void XmlStreamWriter::Indent() {
    const QByteArray& unit = options_.indentString;
    if (!options_.indent || unit.isEmpty())
        return;
    // The depth is capped in whole units: two spaces stop at 30 levels, a tab at 60, and a unit
    // longer than 60 characters gives none. The test for an empty unit above also keeps this
    // division from dividing by zero.
    const qsizetype levels = std::min(qsizetype(open_.size()), kMostIndent / unit.size());
    char* out = out_.Room(levels * unit.size());
    for (qsizetype i = 0; i < levels; ++i)
        out = Put(out, unit.constData(), unit.size());
    out_.Written(out);
}

// Called before any child is written. The line break belongs here and not in StartElement, because
// until now attributes or "/>" could still follow.
void XmlStreamWriter::CloseStartTag() {
    if (!startTagOpen_)
        return;
    Raw(QLatin1StringView(">"));
    if (options_.indent)
        Newline();
    startTagOpen_ = false;
}

void XmlStreamWriter::WriteDeclaration() {
    // A byte order mark counts only as the very first bytes of the output, so nothing may be
    // written before this call.
    if (options_.byteOrderMark && encoding_ == XmlEncoding::Utf8)
        Raw(QLatin1StringView("\xEF\xBB\xBF"));
    Raw(QLatin1StringView("<?xml version=\"1.0\" encoding=\""));
    Raw(encoding_ == XmlEncoding::Latin1 ? QLatin1StringView("ISO-8859-1") : QLatin1StringView("UTF-8"));
    Raw(QLatin1StringView("\"?>"));
    Newline();
}

// Does not close a pending start tag, so it belongs where none is open, such as before the root
// element.
void XmlStreamWriter::WriteComment(QStringView text) {
    Raw(QLatin1StringView("<!--"));
    Characters(text, Escape::Comment);
    Raw(QLatin1StringView("-->"));
    Newline();
}

void XmlStreamWriter::WriteAttribute(QLatin1StringView name, QStringView value) {
    Raw(QLatin1StringView(" "));
    Raw(name);
    Raw(QLatin1StringView("=\""));
    Characters(value, Escape::Attribute);
    Raw(QLatin1StringView("\""));
}

void XmlStreamWriter::WriteSchemaLocation(QStringView schemaFileName) {
    WriteAttribute(QLatin1StringView("xmlns:xsi"), QString::fromLatin1(kXmlSchemaInstanceNamespace));
    WriteAttribute(QLatin1StringView("xsi:noNamespaceSchemaLocation"), schemaFileName);
}

void XmlStreamWriter::StartElement(QLatin1StringView name) {
    CloseStartTag();
    // Indented before the name is pushed, so the depth is the number of ancestors: the root gets
    // none, its child one unit.
    Indent();
    Raw(QLatin1StringView("<"));
    Raw(name);
    // Only a view of the name is kept; its characters must live until the matching EndElement.
    open_.push_back(name);
    startTagOpen_ = true;
}

void XmlStreamWriter::EndElement() {
    if (open_.empty())
        return;
    const QLatin1StringView name = open_.back();
    // Popped before Indent below, so that the end tag lines up with its start tag.
    open_.pop_back();
    if (startTagOpen_ && !options_.expandEmptyElements) {
        Raw(QLatin1StringView("/>"));
    } else {
        // A start tag still open means no children: both tags stay on one line, as in "<a></a>",
        // without the break CloseStartTag would add.
        if (startTagOpen_)
            Raw(QLatin1StringView(">"));
        else
            Indent();
        Raw(QLatin1StringView("</"));
        Raw(name);
        Raw(QLatin1StringView(">"));
    }
    startTagOpen_ = false;
    if (options_.indent || open_.empty())
        Newline();
}

void XmlStreamWriter::TextElement(QLatin1StringView name, QStringView text) {
    // No character takes more than three bytes of UTF-8 per UTF-16 unit:
    // the texts of a normal file need no count.
    if (text.size() > XmlDocument::kMaxTextBytes / 3) {
        const qsizetype bytes = XmlDocument::LoadedTextBytes(text);
        if (bytes > XmlDocument::kMaxTextBytes) {
            const QLocale german(QLocale::German);
            if (refusal_.isEmpty())
                refusal_ = QStringLiteral("Der Text des Elements %1 ist mit %2 Byte zu lang; eine XML-Datei "
                                          "kann in einem Element höchstens %3 Byte wieder einlesen.")
                               .arg(name, german.toString(qint64(bytes)),
                                    german.toString(qint64(XmlDocument::kMaxTextBytes)));
            // The element is still written, but empty, so the output stays well-formed; refusal_
            // keeps the message of the first such text only.
            text = {};
        }
    }
    CloseStartTag();
    Indent();
    Raw(QLatin1StringView("<"));
    Raw(name);
    if (text.isEmpty() && !options_.expandEmptyElements) {
        Raw(QLatin1StringView("/>"));
    } else {
        Raw(QLatin1StringView(">"));
        Characters(text, Escape::Text);
        Raw(QLatin1StringView("</"));
        Raw(name);
        Raw(QLatin1StringView(">"));
    }
    if (options_.indent || open_.empty())
        Newline();
}

// The longest value, -9223372036854775808, has 20 characters and fits both buffers. The digits are
// ASCII, so widening each to UTF-16 is enough.
void XmlStreamWriter::NumberElement(QLatin1StringView name, qint64 value) {
    char digits[24];
    const char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    char16_t text[24];
    for (qsizetype i = 0; i < end - digits; ++i)
        text[i] = char16_t(digits[i]);
    TextElement(name, QStringView(text, end - digits));
}

// The characters as libxml2 writes a text, an attribute value or a
// comment: markup escaped where it must be, control characters other than
// tab and line breaks dropped (XML cannot hold them), and in ISO-8859-1
// every character beyond it as a decimal character reference.
void XmlStreamWriter::Characters(QStringView text, Escape escape) {
    const bool latin1 = encoding_ == XmlEncoding::Latin1;
    const char* newline = options_.crlf ? "\r\n" : "\n";
    const qsizetype newlineSize = options_.crlf ? 2 : 1;
    const char16_t* chars = text.utf16();
    qsizetype i = 0;
    while (i < text.size()) {
        qsizetype sliceEnd = std::min(text.size(), i + kSlice);
        // A pair of surrogates stays in one slice.
        if (sliceEnd < text.size() && QChar::isHighSurrogate(chars[sliceEnd - 1]))
            ++sliceEnd;
        // Ample for any slice: a single unit takes at most eight bytes, as in "&#65533;", and a
        // pair ten for its two units. The loop therefore writes without checking the space.
        char* out = out_.Room((sliceEnd - i) * kMostBytesPerChar);
        for (; i < sliceEnd; ++i) {
            const char16_t c = chars[i];
            if (c >= 0x20 && c < 0x7F) {
                if (c == u'<') {
                    out = escape == Escape::Comment ? Put(out, "<", 1) : Put(out, "&lt;", 4);
                } else if (c == u'>') {
                    out = escape == Escape::Comment ? Put(out, ">", 1) : Put(out, "&gt;", 4);
                } else if (c == u'&') {
                    out = escape == Escape::Comment ? Put(out, "&", 1) : Put(out, "&amp;", 5);
                } else if (c == u'"' && escape == Escape::Attribute) {
                    out = Put(out, "&quot;", 6);
                } else {
                    *out++ = char(c);
                }
                continue;
            }
            if (c < 0x20) {
                if (c == u'\n') {
                    // A parser turns a raw line break or tab in an attribute into a space; as a
                    // reference it survives reading.
                    if (escape == Escape::Attribute)
                        out = Put(out, "&#10;", 5);
                    // A raw CR before it (only a comment keeps one) already
                    // makes the CR LF.
                    else if (options_.crlf && escape == Escape::Comment && i > 0 && chars[i - 1] == u'\r')
                        *out++ = '\n';
                    else
                        out = Put(out, newline, newlineSize);
                } else if (c == u'\r') {
                    // Parsers read a raw CR as a line feed, so only the reference brings it back.
                    // Comments know no references and keep it raw.
                    out = escape == Escape::Comment ? Put(out, "\r", 1) : Put(out, "&#13;", 5);
                } else if (c == u'\t') {
                    out = escape == Escape::Attribute ? Put(out, "&#9;", 4) : Put(out, "\t", 1);
                }
                continue; // other control characters cannot be in XML
            }
            if (c == 0xFFFE || c == 0xFFFF)
                continue;
            char32_t code = c;
            if (QChar::isSurrogate(c)) {
                if (QChar::isHighSurrogate(c) && i + 1 < text.size() && QChar::isLowSurrogate(chars[i + 1])) {
                    code = QChar::surrogateToUcs4(c, chars[i + 1]);
                    // Steps over the low half, already used in code. The slice was extended for
                    // this, so i stays within it.
                    ++i;
                } else {
                    // Half a pair is no character: its UTF-8 form is "?".
                    *out++ = '?';
                    continue;
                }
            }
            // In ISO-8859-1 the code is the byte itself up to 0xFF: U+00E4 becomes E4, while
            // U+20AC becomes "&#8364;".
            if (!latin1)
                out = Utf8(out, code);
            else if (code <= 0xFF)
                *out++ = char(code);
            else
                out = CharacterReference(out, code);
        }
        out_.Written(out);
    }
}

} // namespace kvx
