#include "platform/report/PsWriter.h"

#include <QDir>
#include <QFile>
#include <QPainter>

#include <cmath>
#include <map>
#include <set>
#include <vector>

#include "platform/FontMap.h"
#include "platform/TextFile.h"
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

struct FontUse {
    const FontFace* face = nullptr;
    std::set<char32_t> chars;
    std::map<char32_t, int> extraSlots; // character -> code
    QByteArray encoding[256];

    void Build() {
        for (int c = 0; c < 256; ++c)
            encoding[c] = BaseName(c);
        int next = 1;
        for (char32_t ch : chars) {
            if ((ch >= 32 && ch <= 126) || (ch >= 160 && ch <= 255))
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

    QByteArray Encode(const QString& text) const {
        QByteArray out;
        for (char32_t ch : text.toUcs4()) {
            if ((ch >= 32 && ch <= 126) || (ch >= 160 && ch <= 255)) {
                out.append(char(ch));
                continue;
            }
            const auto it = extraSlots.find(ch);
            out.append(it != extraSlots.end() ? char(it->second) : '?');
        }
        return out;
    }
};

QByteArray EscapeBytes(const QByteArray& bytes) {
    QByteArray out = "(";
    for (char c : bytes) {
        const uchar u = uchar(c);
        if (u == '(' || u == ')' || u == '\\' || u == '%' || u < 32 || u > 126) {
            char buf[5];
            snprintf(buf, sizeof buf, "\\%03o", u);
            out.append(buf);
        } else {
            out.append(c);
        }
    }
    out.append(')');
    return out;
}

class Out {
public:
    void Line(const QByteArray& text) {
        data_.append(text);
        data_.append("\r\n");
    }
    QByteArray& Data() { return data_; }

private:
    QByteArray data_;
};

QByteArray N(double v) {
    return PsWriter::Number(v);
}

QByteArray Colour(const QColor& c) {
    return N(c.redF()) + ' ' + N(c.greenF()) + ' ' + N(c.blueF()) + " setrgbcolor";
}

void WriteHex(Out& out, const QByteArray& data, bool closeWithBracket) {
    const QByteArray hex = data.toHex().toUpper();
    for (qsizetype i = 0; i < hex.size(); i += 128) {
        QByteArray line = hex.mid(i, 128);
        if (closeWithBracket && i + 128 >= hex.size())
            line.append('>');
        out.Line(line);
    }
    if (closeWithBracket && hex.isEmpty())
        out.Line(">");
}

void WriteFont(Out& out, const FontUse& use) {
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

    out.Line("%%BeginResource: font " + name);
    out.Line("11 dict begin");
    out.Line("/FontType 42 def");
    out.Line("/FontName /" + name + " def");
    out.Line("/PaintType 0 def");
    out.Line("/FontMatrix [1 0 0 1 0 0] def");
    const QRectF b = font.BoundingBoxEm();
    out.Line("/FontBBox [" + N(b.left()) + ' ' + N(b.top()) + ' ' + N(b.right()) + ' ' + N(b.bottom()) +
             "] def");
    out.Line("/Encoding 256 array");
    out.Line("0 1 255 {1 index exch /.notdef put} for");
    for (int c = 0; c < 256; ++c)
        if (use.encoding[c] != ".notdef")
            out.Line("dup " + QByteArray::number(c) + " /" + use.encoding[c] + " put");
    out.Line("def");
    out.Line("/CharStrings " + QByteArray::number(qsizetype(charStrings.size()) + 1) + " dict dup begin");
    out.Line("/.notdef 0 def");
    for (const auto& [glyphName, g] : charStrings)
        out.Line("/" + glyphName + ' ' + QByteArray::number(g) + " def");
    out.Line("end def");
    out.Line("/sfnts [");
    for (const QByteArray& piece : font.Type42Strings(glyphs)) {
        out.Line("<");
        WriteHex(out, piece, true);
    }
    out.Line("] def");
    out.Line("FontName currentdict end definefont pop");
    out.Line("%%EndResource");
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
    if (!std::isfinite(value))
        return "0";
    QByteArray s = QByteArray::number(value, 'f', 4);
    if (s.contains('.')) {
        while (s.endsWith('0'))
            s.chop(1);
        if (s.endsWith('.'))
            s.chop(1);
    }
    if (s == "-0")
        s = "0";
    return s;
}

QByteArray PsWriter::StringLiteral(const QString& text) {
    QByteArray bytes;
    for (char32_t ch : text.toUcs4())
        bytes.append(ch <= 0xFF ? char(ch) : '?');
    return EscapeBytes(bytes);
}

QByteArray PsWriter::Write(const DisplayDocument& document) const {
    // Fonts: every face a text uses, and "Arial" always, because fragments
    // added to the pages later draw with it.
    std::map<QString, FontUse> fonts;
    auto use = [&](const TextFont& f) -> FontUse* {
        const FontFace* face = FontMap::Instance().Face(f);
        if (!face)
            return nullptr;
        FontUse& u = fonts[face->postScriptName];
        u.face = face;
        return &u;
    };
    use(TextFont{});
    for (const DisplayPage& page : document.pages)
        for (const DisplayItem& item : page.items)
            if (item.kind == DisplayItem::Kind::Text)
                if (FontUse* u = use(item.font))
                    for (char32_t ch : item.text.toUcs4())
                        u->chars.insert(ch);
    for (auto& [name, u] : fonts)
        u.Build();

    const double scale = setup_.scalePercent / 100.0;
    Out out;
    out.Line("%!PS-Adobe-3.0");
    out.Line("%%Creator: Korvanex");
    out.Line("%%Title: " + StringLiteral(setup_.title.isEmpty() ? QStringLiteral("Korvanex") : setup_.title));
    out.Line("%%Pages: " + QByteArray::number(qsizetype(document.pages.size())));
    out.Line("%%DocumentData: Clean7Bit");
    out.Line("%%LanguageLevel: 2");
    out.Line("%%EndComments");
    out.Line("%%BeginProlog");
    out.Line("% LH ends a page with the interpreter's own showpage, whatever showpage means by then.");
    out.Line("/LH { systemdict /showpage get exec } bind def");
    out.Line("%%EndProlog");
    out.Line("%%BeginSetup");
    for (const auto& [name, u] : fonts)
        WriteFont(out, u);
    out.Line("%%EndSetup");

    for (const DisplayPage& page : document.pages) {
        const QSizeF paper = setup_.paperSize.isEmpty() ? page.size : setup_.paperSize;
        const double paperW = units::MmToPoints(paper.width()), paperH = units::MmToPoints(paper.height());
        const QByteArray n = QByteArray::number(page.number);
        out.Line("%%Page: " + n + ' ' + n);
        out.Line("%%BeginPageSetup");
        out.Line("<< /PageSize [" + N(paperW) + ' ' + N(paperH) + "] >> setpagedevice");
        // Device space of the page: 1/600 inch, origin top left, y downwards.
        out.Line("0 " + N(paperH) + " translate 72 600 div dup neg scale");
        out.Line("%%EndPageSetup");
        out.Line("gsave");
        out.Line(N(scale * units::kDeviceUnitsPerMm) + " dup scale 0 setlinejoin 0 setlinecap");

        QByteArray currentFont;
        for (const DisplayItem& item : page.items) {
            switch (item.kind) {
            case DisplayItem::Kind::Rect:
            case DisplayItem::Kind::Ellipse: {
                const QRectF& r = item.rect;
                const bool ellipse = item.kind == DisplayItem::Kind::Ellipse;
                auto path = [&](const QRectF& e) {
                    return "newpath matrix currentmatrix " + N(e.center().x()) + ' ' + N(e.center().y()) +
                           " translate " + N(e.width() / 2) + ' ' + N(e.height() / 2) +
                           " scale 0 0 1 0 360 arc closepath setmatrix";
                };
                if (item.fill.isValid()) {
                    out.Line(Colour(item.fill));
                    out.Line(ellipse ? path(r) + " fill"
                                     : N(r.x()) + ' ' + N(r.y()) + ' ' + N(r.width()) + ' ' + N(r.height()) +
                                           " rectfill");
                }
                if (item.penColor.isValid() && item.penWidth > 0) {
                    const double w = item.penWidth;
                    const QRectF in = r.adjusted(w / 2, w / 2, -w / 2, -w / 2);
                    out.Line(Colour(item.penColor) + ' ' + N(w) + " setlinewidth");
                    out.Line(ellipse ? path(in) + " stroke"
                                     : N(in.x()) + ' ' + N(in.y()) + ' ' + N(in.width()) + ' ' +
                                           N(in.height()) + " rectstroke");
                }
                break;
            }
            case DisplayItem::Kind::Line:
                if (!item.penColor.isValid() || item.penWidth <= 0)
                    break;
                out.Line(Colour(item.penColor) + ' ' + N(item.penWidth) + " setlinewidth");
                out.Line("newpath " + N(item.from.x()) + ' ' + N(item.from.y()) + " moveto " +
                         N(item.to.x()) + ' ' + N(item.to.y()) + " lineto stroke");
                break;
            case DisplayItem::Kind::Text: {
                const FontFace* face = FontMap::Instance().Face(item.font);
                if (!face || item.text.isEmpty())
                    break;
                const FontUse& u = fonts[face->postScriptName];
                const double size = units::PointsToMm(item.font.pointSize);
                const QByteArray select = "/" + face->postScriptName.toLatin1() + " [" + N(size) + " 0 0 " +
                                          N(-size) + " 0 0] selectfont";
                if (item.clipped) {
                    out.Line("gsave " + N(item.rect.x()) + ' ' + N(item.rect.y()) + ' ' +
                             N(item.rect.width()) + ' ' + N(item.rect.height()) + " rectclip");
                    currentFont.clear();
                }
                if (select != currentFont) {
                    out.Line(select);
                    currentFont = select;
                }
                out.Line(Colour(item.font.color));
                out.Line(N(item.origin.x()) + ' ' + N(item.origin.y()) + " moveto " +
                         EscapeBytes(u.Encode(item.text)) + " show");
                if (item.clipped) {
                    out.Line("grestore");
                    currentFont.clear();
                }
                break;
            }
            case DisplayItem::Kind::Image: {
                if (item.image.isNull() || item.rect.isEmpty())
                    break;
                const QImage img = PrintableImage(item.image, item.rect.size(), scale);
                const QByteArray w = QByteArray::number(img.width()), h = QByteArray::number(img.height());
                out.Line("gsave " + N(item.rect.x()) + ' ' + N(item.rect.y()) + " translate " +
                         N(item.rect.width()) + ' ' + N(item.rect.height()) +
                         " scale /DeviceRGB setcolorspace");
                out.Line("<< /ImageType 1 /Width " + w + " /Height " + h +
                         " /BitsPerComponent 8 /Decode [0 1 0 1 0 1] /ImageMatrix [" + w + " 0 0 " + h +
                         " 0 0] /DataSource currentfile /ASCIIHexDecode filter >> image");
                QByteArray pixels;
                pixels.reserve(img.width() * img.height() * 3);
                for (int y = 0; y < img.height(); ++y)
                    pixels.append(reinterpret_cast<const char*>(img.constScanLine(y)), img.width() * 3);
                WriteHex(out, pixels, true);
                out.Line("grestore");
                currentFont.clear();
                break;
            }
            }
        }
        out.Line("grestore");
        out.Line("LH");
        out.Line("(%%[Page: " + n + "]%%) pop");
        out.Line("%%PageTrailer");
    }
    out.Line("%%Trailer");
    out.Line("%%EOF");
    return out.Data();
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
    // Whole or not at all, also on a full disk.
    return TextFile::SaveBytes(file, Write(document), error);
}

} // namespace kvx
