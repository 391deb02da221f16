#include "platform/report/PsWriter.h"

#include <QDir>
#include <QFile>
#include <QPainter>

#include <charconv>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/FontMap.h"
#include "platform/OutputBuffer.h"
#include "platform/SafeFile.h"
#include "platform/TextCodec.h"
#include "platform/report/ReportUnits.h"

namespace kvx {

namespace {

// ISO Latin 1 encoding vector of PostScript (ISOLatin1Encoding).
const char* const kIsoLatin1[256] = {
#include "platform/report/IsoLatin1Names.inc"
};

// Glyph names whose character is not the code they stand at in ISO Latin 1.
const std::map<QByteArray, char32_t>& SpecialNames() {
    static const std::map<QByteArray, char32_t> names = {
        {"quoteright", 0x2019},  {"quoteleft", 0x2018}, {"minus", 0x2212},   {"quotesingle", 0x27},
        {"hyphen", 0x2D},        {"grave", 0x60},       {"dotlessi", 0x131}, {"acute", 0xB4},
        {"circumflex", 0x2C6},   {"tilde", 0x2DC},      {"macron", 0xAF},    {"breve", 0x2D8},
        {"dotaccent", 0x2D9},    {"dieresis", 0xA8},    {"ring", 0x2DA},     {"cedilla", 0xB8},
        {"hungarumlaut", 0x2DD}, {"ogonek", 0x2DB},     {"caron", 0x2C7},    {"space", 0x20},
    };
    return names;
}

char32_t UnicodeOfName(const QByteArray& name, int code) {
    const auto it = SpecialNames().find(name);
    if (it != SpecialNames().end())
        return it->second;
    // Our own names of characters outside Latin 1: "uniXXXX" and "uXXXXX".
    bool hex = false;
    if (name.startsWith("uni") && name.size() == 7) {
        const uint v = name.mid(3).toUInt(&hex, 16);
        if (hex)
            return char32_t(v);
    }
    if (name.startsWith("u") && name.size() >= 6 && name.size() <= 7) {
        const uint v = name.mid(1).toUInt(&hex, 16);
        if (hex)
            return char32_t(v);
    }
    return char32_t(code);
}

// Our own text encoding: ISO Latin 1 by code, with the ASCII apostrophe,
// hyphen and grave where Unicode has them; codes 1-31 and 127-159 carry
// the other characters a document uses.
QByteArray BaseName(int code) {
    if (code == 0x27)
        return "quotesingle";
    if (code == 0x2D)
        return "hyphen";
    if (code == 0x60)
        return "grave";
    if ((code >= 32 && code <= 126) || code >= 160)
        return kIsoLatin1[code];
    return ".notdef";
}

bool IsFreeSlot(int code) {
    return (code >= 1 && code <= 31) || (code >= 127 && code <= 159);
}

// Printable ISO Latin 1: what the font's encoding holds at the character's
// own code.
bool AtOwnCode(char32_t ch) {
    return (ch >= 32 && ch <= 126) || (ch >= 160 && ch <= 255);
}

struct FontUse {
    const FontFace* face = nullptr;
    // The characters of the texts that need a code of their own.
    std::set<char32_t> chars;
    std::map<char32_t, int> extraSlots; // character -> code
    QByteArray encoding[256];

    void Build() {
        for (int c = 0; c < 256; ++c)
            encoding[c] = BaseName(c);
        int next = 1;
        for (char32_t ch : chars) {
            if (AtOwnCode(ch))
                continue;
            while (next < 256 && !IsFreeSlot(next))
                ++next;
            if (next >= 256)
                break; // more special characters than free codes: they print as "?"
            extraSlots[ch] = next;
            encoding[next] = ch <= 0xFFFF
                                 ? "uni" + QByteArray::number(uint(ch), 16).toUpper().rightJustified(4, '0')
                                 : "u" + QByteArray::number(uint(ch), 16).toUpper();
            ++next;
        }
    }

    // The code of a character in this font's encoding; "?" for one that
    // found no free code.
    char Code(char32_t ch) const {
        if (AtOwnCode(ch))
            return char(ch);
        const auto it = extraSlots.find(ch);
        return it != extraSlots.end() ? char(it->second) : '?';
    }
};

// Bytes that a PostScript string literal writes as an escape: the
// delimiters, "%" (so that no literal can look like a page marker) and
// everything outside printable ASCII.
bool NeedsEscape(uchar u) {
    return u == '(' || u == ')' || u == '\\' || u == '%' || u < 32 || u > 126;
}

// The room FormatNumber may fill: the digits of the largest double and four
// decimals.
constexpr qsizetype kNumberRoom = 340;

// PsWriter::Number's text of the value: "." as decimal separator, at most
// four decimals rounded half away from zero, no trailing zeros, no exponent.
char* FormatNumber(double value, char* out) {
    if (!std::isfinite(value)) {
        *out++ = '0';
        return out;
    }
    // Exactly halfway between two four-decimal numbers (a multiple of 1/32
    // with an odd numerator): rounded away from zero, not to even.
    const double times32 = value * 32;
    if (times32 == std::floor(times32) && std::fmod(times32, 2.0) != 0)
        value = std::nextafter(value, value > 0 ? HUGE_VAL : -HUGE_VAL);
    char* const start = out;
    out = std::to_chars(out, out + kNumberRoom, value, std::chars_format::fixed, 4).ptr;
    while (out[-1] == '0')
        --out;
    if (out[-1] == '.')
        --out;
    if (out - start == 2 && start[0] == '-' && start[1] == '0') {
        start[0] = '0';
        out = start + 1;
    }
    return out;
}

// A number in the output.
struct Num {
    double value;
};

// Everything the writer puts out goes through one buffer to a sink (a file,
// or the bytes Write returns) in large pieces; numbers, hex and string
// literals are formatted straight into the buffer.
class PsStream {
public:
    explicit PsStream(OutputBuffer::Sink sink) : out_(std::move(sink)) {}

    PsStream& operator<<(const char* text) { return Append(text, qsizetype(std::strlen(text))); }
    PsStream& operator<<(const QByteArray& bytes) { return Append(bytes.constData(), bytes.size()); }
    PsStream& operator<<(char c) { return Append(&c, 1); }
    PsStream& operator<<(Num number) {
        out_.Written(FormatNumber(number.value, out_.Room(kNumberRoom)));
        return *this;
    }
    PsStream& operator<<(qint64 number) {
        char* out = out_.Room(24);
        out_.Written(std::to_chars(out, out + 24, number).ptr);
        return *this;
    }
    PsStream& operator<<(int number) { return *this << qint64(number); }
    // Ends the line: every line of the file ends in CR LF.
    void EndLine() { Append("\r\n", 2); }
    PsStream& Colour(const QColor& c) {
        return *this << Num{c.redF()} << ' ' << Num{c.greenF()} << ' ' << Num{c.blueF()} << " setrgbcolor";
    }
    // A string literal "(...)" of bytes, with escapes where they must be.
    PsStream& Literal(const char* bytes, qsizetype size) {
        char* out = out_.Room(size * 4 + 2);
        *out++ = '(';
        for (qsizetype i = 0; i < size; ++i) {
            const auto u = uchar(bytes[i]);
            if (!NeedsEscape(u)) {
                *out++ = char(u);
                continue;
            }
            *out++ = '\\';
            *out++ = char('0' + (u >> 6));
            *out++ = char('0' + ((u >> 3) & 7));
            *out++ = char('0' + (u & 7));
        }
        *out++ = ')';
        out_.Written(out);
        return *this;
    }

    // Hex data in lines of 128 digits, upper case; the last line closed by
    // ">" (a line ">" alone when there is no data).
    void BeginHex() { hexColumn_ = 0; }
    void Hex(const char* data, qsizetype size) {
        static const char digits[] = "0123456789ABCDEF";
        for (qsizetype i = 0; i < size;) {
            if (hexColumn_ == kHexLine) {
                EndLine();
                hexColumn_ = 0;
            }
            const qsizetype take = std::min(size - i, (kHexLine - hexColumn_) / 2);
            char* out = out_.Room(take * 2);
            for (qsizetype k = 0; k < take; ++k) {
                const auto u = uchar(data[i + k]);
                *out++ = digits[u >> 4];
                *out++ = digits[u & 15];
            }
            out_.Written(out);
            hexColumn_ += take * 2;
            i += take;
        }
    }
    void EndHex() {
        *this << '>';
        EndLine();
    }

    bool Flush() { return out_.Flush(); }

private:
    static constexpr qsizetype kHexLine = 128;

    PsStream& Append(const char* text, qsizetype size) {
        out_.Append(text, size);
        return *this;
    }

    OutputBuffer out_;
    qsizetype hexColumn_ = 0;
};

// A sink that appends what it takes to the bytes.
OutputBuffer::Sink AppendTo(QByteArray& bytes) {
    return [&bytes](const char* data, qsizetype size) {
        bytes.append(data, size);
        return true;
    };
}

// The text's characters as ISO Latin 1 bytes; "?" for each one beyond it.
QByteArray Latin1Bytes(const QString& text) {
    QByteArray bytes;
    ForEachCodePoint(text, [&bytes](char32_t ch) { bytes.append(ch <= 0xFF ? char(ch) : '?'); });
    return bytes;
}

void WriteFont(PsStream& out, const FontUse& use) {
    const FontFace& face = *use.face;
    const TrueTypeFont& font = *face.font;
    const QByteArray name = face.postScriptName.toLatin1();

    // Every name of our encoding and of ISOLatin1Encoding gets its glyph, so
    // the font also serves text re-encoded to ISO Latin 1 later on.
    std::map<QByteArray, int> charStrings;
    std::set<int> glyphs;
    auto addName = [&](const QByteArray& glyphName, int code) {
        if (glyphName == ".notdef" || charStrings.count(glyphName))
            return;
        int g = font.GlyphIndex(UnicodeOfName(glyphName, code));
        if (g == 0 && glyphName == "minus")
            g = font.GlyphIndex(0x2D);
        if (g == 0)
            return;
        charStrings[glyphName] = g;
        glyphs.insert(g);
    };
    for (int c = 0; c < 256; ++c) {
        addName(use.encoding[c], c);
        addName(kIsoLatin1[c], c);
    }

    out << "%%BeginResource: font " << name;
    out.EndLine();
    out << "11 dict begin";
    out.EndLine();
    out << "/FontType 42 def";
    out.EndLine();
    out << "/FontName /" << name << " def";
    out.EndLine();
    out << "/PaintType 0 def";
    out.EndLine();
    out << "/FontMatrix [1 0 0 1 0 0] def";
    out.EndLine();
    const QRectF b = font.BoundingBoxEm();
    out << "/FontBBox [" << Num{b.left()} << ' ' << Num{b.top()} << ' ' << Num{b.right()} << ' '
        << Num{b.bottom()} << "] def";
    out.EndLine();
    out << "/Encoding 256 array";
    out.EndLine();
    out << "0 1 255 {1 index exch /.notdef put} for";
    out.EndLine();
    for (int c = 0; c < 256; ++c) {
        if (use.encoding[c] != ".notdef") {
            out << "dup " << c << " /" << use.encoding[c] << " put";
            out.EndLine();
        }
    }
    out << "def";
    out.EndLine();
    out << "/CharStrings " << qint64(charStrings.size()) + 1 << " dict dup begin";
    out.EndLine();
    out << "/.notdef 0 def";
    out.EndLine();
    for (const auto& [glyphName, g] : charStrings) {
        out << "/" << glyphName << ' ' << g << " def";
        out.EndLine();
    }
    out << "end def";
    out.EndLine();
    out << "/sfnts [";
    out.EndLine();
    for (const QByteArray& piece : font.Type42Strings(glyphs)) {
        out << "<";
        out.EndLine();
        out.BeginHex();
        out.Hex(piece.constData(), piece.size());
        out.EndHex();
    }
    out << "] def";
    out.EndLine();
    out << "FontName currentdict end definefont pop";
    out.EndLine();
    out << "%%EndResource";
    out.EndLine();
}

// The image as 8-bit RGB on white, at most 300 dpi at its printed size.
QImage PrintableImage(const QImage& image, const QSizeF& sizeMm, double scale) {
    QImage img = image;
    const double maxW = sizeMm.width() * scale / 25.4 * 300, maxH = sizeMm.height() * scale / 25.4 * 300;
    if (img.width() > maxW * 1.5 || img.height() > maxH * 1.5)
        img = img.scaled(QSize(std::max(1, int(std::ceil(maxW))), std::max(1, int(std::ceil(maxH)))),
                         Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QImage flat(img.size(), QImage::Format_RGB888);
    flat.fill(Qt::white);
    {
        QPainter p(&flat);
        p.drawImage(0, 0, img);
    }
    return flat;
}

} // namespace

QByteArray PsWriter::Number(double value) {
    char text[kNumberRoom];
    return QByteArray(text, FormatNumber(value, text) - text);
}

namespace {

void WriteTitleMark(PsStream& out, const QString& titleText) {
    out << "/pdfmark where { pop } { userdict /pdfmark /cleartomark load put } ifelse";
    out.EndLine();
    QByteArray utf16;
    for (QChar c : QChar(QChar::ByteOrderMark) + titleText) {
        utf16.append(char(c.unicode() >> 8));
        utf16.append(char(c.unicode() & 0xFF));
    }
    out << "[ /Title <";
    out.BeginHex();
    out.Hex(utf16.constData(), utf16.size());
    out << "> /DOCINFO pdfmark";
    out.EndLine();
}

} // namespace

QByteArray PsWriter::TitleMark(const QString& title) {
    QByteArray mark;
    PsStream out(AppendTo(mark));
    WriteTitleMark(out, title);
    out.Flush();
    return mark;
}

QByteArray PsWriter::StringLiteral(const QString& text) {
    const QByteArray bytes = Latin1Bytes(text);
    QByteArray literal;
    PsStream out(AppendTo(literal));
    out.Literal(bytes.constData(), bytes.size());
    out.Flush();
    return literal;
}

namespace {

void WriteDocument(PsStream& out, const DisplayDocument& document, const PrintSetup& setup) {
    // Fonts: every face a text uses, and "Arial" always, because fragments
    // added to the pages later draw with it. Written in the order of their
    // PostScript names.
    std::map<QString, FontUse> fonts;
    std::map<const FontFace*, FontUse*> fontOfFace;
    auto use = [&](const TextFont& f) -> FontUse* {
        const FontFace* face = FontMap::Instance().Face(f);
        if (!face)
            return nullptr;
        FontUse*& known = fontOfFace[face];
        if (!known) {
            known = &fonts[face->postScriptName];
            known->face = face;
        }
        return known;
    };
    use(TextFont{});
    for (const DisplayPage& page : document.pages)
        for (const DisplayItem& item : page.items)
            if (item.kind == DisplayItem::Kind::Text)
                if (FontUse* u = use(item.font))
                    ForEachCodePoint(item.text, [u](char32_t ch) {
                        if (!AtOwnCode(ch))
                            u->chars.insert(ch);
                    });
    for (auto& [name, u] : fonts)
        u.Build();

    const double scale = setup.scalePercent / 100.0;
    out << "%!PS-Adobe-3.0";
    out.EndLine();
    out << "%%Creator: Korvanex";
    out.EndLine();
    const QString titleText = setup.title.isEmpty() ? QStringLiteral("Korvanex") : setup.title;
    const QByteArray title = Latin1Bytes(titleText);
    out << "%%Title: ";
    out.Literal(title.constData(), title.size());
    out.EndLine();
    out << "%%Pages: " << qint64(document.pages.size());
    out.EndLine();
    out << "%%DocumentData: Clean7Bit";
    out.EndLine();
    out << "%%LanguageLevel: 2";
    out.EndLine();
    out << "%%EndComments";
    out.EndLine();
    out << "%%BeginProlog";
    out.EndLine();
    out << "% LH ends a page with the interpreter's own showpage, whatever showpage means by then.";
    out.EndLine();
    out << "/LH { systemdict /showpage get exec } bind def";
    out.EndLine();
    out << "%%EndProlog";
    out.EndLine();
    out << "%%BeginSetup";
    out.EndLine();
    // The title of a PDF made of the file. Ghostscript would take the
    // comment's string literal above with its parentheses; a DOCINFO pdfmark
    // hands it over as the text itself, in UTF-16 so that every character
    // stays. An interpreter without pdfmark drops it.
    WriteTitleMark(out, titleText);
    for (const auto& [name, u] : fonts)
        WriteFont(out, u);
    out << "%%EndSetup";
    out.EndLine();

    QByteArray encoded;
    for (const DisplayPage& page : document.pages) {
        const QSizeF paper = setup.paperSize.isEmpty() ? page.size : setup.paperSize;
        const double paperW = units::MmToPoints(paper.width()), paperH = units::MmToPoints(paper.height());
        const qint64 n = page.number;
        out << "%%Page: " << n << ' ' << n;
        out.EndLine();
        out << "%%BeginPageSetup";
        out.EndLine();
        out << "<< /PageSize [" << Num{paperW} << ' ' << Num{paperH} << "] >> setpagedevice";
        out.EndLine();
        // Device space of the page: 1/600 inch, origin top left, y downwards.
        out << "0 " << Num{paperH} << " translate 72 600 div dup neg scale";
        out.EndLine();
        out << "%%EndPageSetup";
        out.EndLine();
        out << "gsave";
        out.EndLine();
        out << Num{scale * units::kDeviceUnitsPerMm} << " dup scale 0 setlinejoin 0 setlinecap";
        out.EndLine();

        // The font last selected, by its PostScript name and size; none after
        // a grestore.
        const FontUse* currentFont = nullptr;
        std::string currentSize;
        for (const DisplayItem& item : page.items) {
            switch (item.kind) {
            case DisplayItem::Kind::Rect:
            case DisplayItem::Kind::Ellipse: {
                const QRectF& r = item.rect;
                const bool ellipse = item.kind == DisplayItem::Kind::Ellipse;
                auto path = [&](const QRectF& e) {
                    out << "newpath matrix currentmatrix " << Num{e.center().x()} << ' '
                        << Num{e.center().y()} << " translate " << Num{e.width() / 2} << ' '
                        << Num{e.height() / 2} << " scale 0 0 1 0 360 arc closepath setmatrix";
                };
                if (item.fill.isValid()) {
                    out.Colour(item.fill);
                    out.EndLine();
                    if (ellipse) {
                        path(r);
                        out << " fill";
                    } else {
                        out << Num{r.x()} << ' ' << Num{r.y()} << ' ' << Num{r.width()} << ' '
                            << Num{r.height()} << " rectfill";
                    }
                    out.EndLine();
                }
                if (item.penColor.isValid() && item.penWidth > 0) {
                    const double w = item.penWidth;
                    const QRectF in = r.adjusted(w / 2, w / 2, -w / 2, -w / 2);
                    out.Colour(item.penColor) << ' ' << Num{w} << " setlinewidth";
                    out.EndLine();
                    if (ellipse) {
                        path(in);
                        out << " stroke";
                    } else {
                        out << Num{in.x()} << ' ' << Num{in.y()} << ' ' << Num{in.width()} << ' '
                            << Num{in.height()} << " rectstroke";
                    }
                    out.EndLine();
                }
                break;
            }
            case DisplayItem::Kind::Line:
                if (!item.penColor.isValid() || item.penWidth <= 0)
                    break;
                out.Colour(item.penColor) << ' ' << Num{item.penWidth} << " setlinewidth";
                out.EndLine();
                out << "newpath " << Num{item.from.x()} << ' ' << Num{item.from.y()} << " moveto "
                    << Num{item.to.x()} << ' ' << Num{item.to.y()} << " lineto stroke";
                out.EndLine();
                break;
            case DisplayItem::Kind::Text: {
                const FontUse* u = item.text.isEmpty() ? nullptr : use(item.font);
                if (!u)
                    break;
                const double size = units::PointsToMm(item.font.pointSize);
                if (item.clipped) {
                    out << "gsave " << Num{item.rect.x()} << ' ' << Num{item.rect.y()} << ' '
                        << Num{item.rect.width()} << ' ' << Num{item.rect.height()} << " rectclip";
                    out.EndLine();
                    currentFont = nullptr;
                }
                // The font is selected again only when the line would differ.
                char sizeText[kNumberRoom];
                const auto sizeEnd = FormatNumber(size, sizeText);
                if (u != currentFont ||
                    std::string_view(sizeText, size_t(sizeEnd - sizeText)) != currentSize) {
                    out << "/" << u->face->postScriptName.toLatin1() << " [" << Num{size} << " 0 0 "
                        << Num{-size} << " 0 0] selectfont";
                    out.EndLine();
                    currentFont = u;
                    currentSize.assign(sizeText, size_t(sizeEnd - sizeText));
                }
                out.Colour(item.font.color);
                out.EndLine();
                encoded.clear();
                ForEachCodePoint(item.text, [&](char32_t ch) { encoded.append(u->Code(ch)); });
                out << Num{item.origin.x()} << ' ' << Num{item.origin.y()} << " moveto ";
                out.Literal(encoded.constData(), encoded.size()) << " show";
                out.EndLine();
                if (item.clipped) {
                    out << "grestore";
                    out.EndLine();
                    currentFont = nullptr;
                }
                break;
            }
            case DisplayItem::Kind::Image: {
                if (item.image.isNull() || item.rect.isEmpty())
                    break;
                const QImage img = PrintableImage(item.image, item.rect.size(), scale);
                const qint64 w = img.width(), h = img.height();
                out << "gsave " << Num{item.rect.x()} << ' ' << Num{item.rect.y()} << " translate "
                    << Num{item.rect.width()} << ' ' << Num{item.rect.height()}
                    << " scale /DeviceRGB setcolorspace";
                out.EndLine();
                out << "<< /ImageType 1 /Width " << w << " /Height " << h
                    << " /BitsPerComponent 8 /Decode [0 1 0 1 0 1] /ImageMatrix [" << w << " 0 0 " << h
                    << " 0 0] /DataSource currentfile /ASCIIHexDecode filter >> image";
                out.EndLine();
                out.BeginHex();
                for (int y = 0; y < img.height(); ++y)
                    out.Hex(reinterpret_cast<const char*>(img.constScanLine(y)), qsizetype(img.width()) * 3);
                out.EndHex();
                out << "grestore";
                out.EndLine();
                currentFont = nullptr;
                break;
            }
            }
        }
        out << "grestore";
        out.EndLine();
        out << "LH";
        out.EndLine();
        out << "(%%[Page: " << n << "]%%) pop";
        out.EndLine();
        out << "%%PageTrailer";
        out.EndLine();
    }
    out << "%%Trailer";
    out.EndLine();
    out << "%%EOF";
    out.EndLine();
}

} // namespace

QByteArray PsWriter::Write(const DisplayDocument& document) const {
    QByteArray bytes;
    PsStream out(AppendTo(bytes));
    WriteDocument(out, document, setup_);
    out.Flush();
    return bytes;
}

QStringList PsWriter::MissingFonts(const DisplayDocument& document) {
    QStringList missing;
    for (const DisplayPage& page : document.pages)
        for (const DisplayItem& item : page.items)
            if (item.kind == DisplayItem::Kind::Text && !FontMap::Instance().Face(item.font) &&
                !missing.contains(item.font.family))
                missing << item.font.family;
    if (!FontMap::Instance().Face(TextFont{}) && !missing.contains(QStringLiteral("Arial")))
        missing << QStringLiteral("Arial");
    return missing;
}

bool PsWriter::WriteFile(const DisplayDocument& document, const QString& file, QString* error) const {
    const QStringList missing = MissingFonts(document);
    if (!missing.isEmpty()) {
        if (error)
            *error =
                QStringLiteral("Die PostScript-Datei \"%1\" kann nicht geschrieben werden: Für die Schrift "
                               "\"%2\" ist keine Schriftdatei installiert.")
                    .arg(QDir::toNativeSeparators(file), missing.first());
        return false;
    }
    // Whole or not at all, also on a full disk; written as it is made.
    SafeFile target(file);
    PsStream out([&target](const char* data, qsizetype size) { return target.Write(data, size); });
    WriteDocument(out, document, setup_);
    out.Flush();
    return target.Commit(error);
}

} // namespace kvx
