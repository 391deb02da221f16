/*
 * Loads a TrueType font from bytes, measures text with it and rebuilds it as a smaller font for
 * embedding in PostScript. Load reads the file and passes it to FromData, whose Parse checks the
 * table directory and fills the members that the const methods later read: metrics, glyph offsets
 * and character map. Measuring goes from character to glyph to advance, in fractions of the font
 * size. Type42Strings collects the wanted glyphs with their components, writes new tables around
 * them and cuts the result into strings.
 */
#include "platform/TrueTypeFont.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstring>

#include "platform/TextCodec.h"

namespace kvx {

namespace {

// The cast to quint8 keeps a char above 127 from spreading its sign into the higher bytes. "head"
// gives 0x68656164.
quint32 Tag(const char* t) {
    return (quint32(quint8(t[0])) << 24) | (quint32(quint8(t[1])) << 16) | (quint32(quint8(t[2])) << 8) |
           quint32(quint8(t[3]));
}

// Big-endian read that yields 0 outside the data, so Parse can follow offsets taken from the font
// itself without a range check at each read.
quint16 U16(const QByteArray& d, qsizetype at) {
    if (at < 0 || at + 2 > d.size())
        return 0;
    return quint16((quint8(d[at]) << 8) | quint8(d[at + 1]));
}
qint16 S16(const QByteArray& d, qsizetype at) {
    return qint16(U16(d, at));
}
quint32 U32(const QByteArray& d, qsizetype at) {
    return (quint32(U16(d, at)) << 16) | U16(d, at + 2);
}

// Unlike U16 this does not check the range: both bytes must exist. For "head" Parse guarantees
// that by demanding 54 bytes.
void Put16(QByteArray& d, qsizetype at, quint16 v) {
    d[at] = char(v >> 8);
    d[at + 1] = char(v & 0xFF);
}
void Put32(QByteArray& d, qsizetype at, quint32 v) {
    Put16(d, at, quint16(v >> 16));
    Put16(d, at + 2, quint16(v & 0xFFFF));
}
void Append16(QByteArray& d, quint16 v) {
    d.append(char(v >> 8));
    d.append(char(v & 0xFF));
}
void Append32(QByteArray& d, quint32 v) {
    Append16(d, quint16(v >> 16));
    Append16(d, quint16(v & 0xFFFF));
}

// Sum of the big-endian 32-bit words, wrapping at 2^32. Zero bytes fill the last word: 5 bytes are
// summed as 8, that is as two words.
quint32 CheckSum(const QByteArray& d) {
    quint32 sum = 0;
    QByteArray padded = d;
    while (padded.size() % 4)
        padded.append('\0');
    for (qsizetype i = 0; i < padded.size(); i += 4)
        sum += U32(padded, i);
    return sum;
}

QString Fail(QString* error, const QString& text) {
    if (error)
        *error = text;
    return text;
}

} // namespace

std::shared_ptr<const TrueTypeFont> TrueTypeFont::Load(const QString& file, QString* error) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        Fail(error, QStringLiteral("Die Schriftdatei \"%1\" kann nicht gelesen werden.").arg(file));
        return nullptr;
    }
    return FromData(f.readAll(), file, error);
}

// Gives either a fully parsed font or null with *error set. The name serves for messages; no file
// is opened here.
std::shared_ptr<const TrueTypeFont> TrueTypeFont::FromData(const QByteArray& data, const QString& name,
                                                           QString* error) {
    std::shared_ptr<TrueTypeFont> font(new TrueTypeFont);
    font->file_ = name;
    font->data_ = data;
    if (!font->Parse(error))
        return nullptr;
    return font;
}

// An absent table comes back empty. Reads from it through U16 then give 0, which is how Parse gets
// by without "OS/2" or "name".
QByteArray TrueTypeFont::Table(const char* tag) const {
    const auto it = tables_.find(Tag(tag));
    if (it == tables_.end())
        return {};
    return data_.mid(it->second.offset, it->second.length);
}

bool TrueTypeFont::Parse(QString* error) {
    const QString bad =
        QStringLiteral("Die Schriftdatei \"%1\" ist keine brauchbare TrueType-Schrift.").arg(file_);
    const auto shortTable = [&](const char* tag) {
        Fail(error, QStringLiteral("Die Schriftdatei \"%1\" ist beschädigt: die Tabelle \"%2\" ist zu kurz.")
                        .arg(file_, QLatin1String(tag)));
        return false;
    };
    // Only fonts with TrueType outlines pass. OpenType fonts with CFF outlines ("OTTO") and
    // collections ("ttcf") start with another tag and are refused, as are data shorter than four
    // bytes, which read as 0.
    const quint32 version = U32(data_, 0);
    if (version != 0x00010000 && version != Tag("true")) {
        Fail(error, bad);
        return false;
    }
    const int numTables = U16(data_, 4);
    // The directory is a 12-byte header and 16 bytes per table; it must fit before its records are
    // read.
    if (12 + 16 * qsizetype(numTables) > data_.size()) {
        Fail(error, bad);
        return false;
    }
    for (int i = 0; i < numTables; ++i) {
        // A record holds tag, checksum, offset and length. The checksum is not compared; a table
        // reaching past the end of the data rejects the whole font.
        const qsizetype rec = 12 + 16 * i;
        Entry e{U32(data_, rec + 8), U32(data_, rec + 12)};
        if (qsizetype(e.offset) + qsizetype(e.length) > data_.size()) {
            Fail(error, bad);
            return false;
        }
        tables_[U32(data_, rec)] = e;
    }
    for (const char* t : {"head", "hhea", "maxp", "hmtx", "loca", "glyf", "cmap"}) {
        if (!tables_.count(Tag(t))) {
            Fail(error, bad);
            return false;
        }
    }
    // Every table is read only where it has its data: the fixed parts, and
    // what the fixed parts say the others hold. Embedding writes into the
    // fixed part of "head".
    const auto length = [&](const char* tag) { return qsizetype(tables_.at(Tag(tag)).length); };
    for (const auto& [tag, fixed] : {std::pair{"head", 54}, {"hhea", 36}, {"maxp", 6}, {"cmap", 4}}) {
        if (length(tag) < fixed)
            return shortTable(tag);
    }
    const QByteArray head = Table("head");
    const QByteArray hhea = Table("hhea");
    // 1 means 32-bit glyph offsets in "loca"; otherwise they are 16-bit and stored halved.
    longLoca_ = S16(head, 50) == 1;
    glyphCount_ = U16(Table("maxp"), 4);
    const int metrics = U16(hhea, 34);
    // Only the first glyphs have an advance of their own, four bytes each with the side bearing. A
    // count above the number of glyphs asks for no more than the glyphs need.
    if (length("hmtx") < 4 * qsizetype(std::min(metrics, glyphCount_)))
        return shortTable("hmtx");
    // One entry more than there are glyphs, because a glyph ends where the next one starts.
    if (length("loca") < (qsizetype(glyphCount_) + 1) * (longLoca_ ? 4 : 2))
        return shortTable("loca");

    // The lower bound keeps a zero in the font from becoming a division by zero here and in
    // AdvanceEm.
    unitsPerEm_ = std::max<int>(16, U16(head, 18));
    const double em = unitsPerEm_;
    // Font coordinates grow upwards, so top() of this rectangle is the lowest y and bottom() the
    // highest.
    bboxEm_ = QRectF(QPointF(S16(head, 36) / em, S16(head, 38) / em),
                     QPointF(S16(head, 40) / em, S16(head, 42) / em));

    // "hhea" stores the descent as a negative number, hence the sign change. The values from
    // "OS/2" below replace both when that table is long enough, and its descent is already
    // positive.
    ascentEm_ = S16(hhea, 4) / em;
    descentEm_ = -S16(hhea, 6) / em;
    const QByteArray os2 = Table("OS/2");
    if (os2.size() >= 78) {
        ascentEm_ = U16(os2, 74) / em;
        descentEm_ = U16(os2, 76) / em;
    }

    const QByteArray hmtx = Table("hmtx");
    advances_.resize(glyphCount_);
    quint16 last = 0;
    // Glyphs past the last metric repeat its advance, as in fixed-width fonts: with metrics 500
    // and 600 for four glyphs the advances are 500, 600, 600, 600.
    for (int g = 0; g < glyphCount_; ++g) {
        if (g < metrics)
            last = U16(hmtx, 4 * g);
        advances_[g] = last;
    }

    const QByteArray loca = Table("loca");
    loca_.resize(glyphCount_ + 1);
    // Both forms end up as byte offsets: a short entry of 300 becomes 600.
    for (int g = 0; g <= glyphCount_; ++g)
        loca_[g] = longLoca_ ? U32(loca, 4 * g) : quint32(U16(loca, 2 * g)) * 2;

    // Character map: the Windows Unicode subtables (full repertoire first).
    const QByteArray cmap = Table("cmap");
    const int subtables = U16(cmap, 2);
    qsizetype best = -1;
    int bestRank = 0;
    for (int i = 0; i < subtables; ++i) {
        const int platform = U16(cmap, 4 + 8 * i);
        const int encoding = U16(cmap, 6 + 8 * i);
        const qsizetype offset = U32(cmap, 8 + 8 * i);
        // An offset outside the table reads as format 0, which gets no rank and is passed over.
        const int format = U16(cmap, offset);
        int rank = 0;
        if (format == 12 && (platform == 3 || platform == 0))
            rank = 3;
        else if (format == 4 && platform == 3 && encoding == 1)
            rank = 2;
        else if (format == 4 && platform == 0)
            rank = 2;
        else if (format == 4 && platform == 3 && encoding == 0)
            rank = 1; // symbol fonts
        // Strictly greater, so of two subtables with equal rank the first one stays.
        if (rank > bestRank) {
            bestRank = rank;
            best = offset;
        }
    }
    if (best < 0) {
        Fail(error, bad);
        return false;
    }
    if (U16(cmap, best) == 4) {
        // The table stores twice the segment count. Four parallel arrays follow, with two unused
        // bytes after the first: for 3 segments the ends lie at 14, the starts at 22, the deltas
        // at 28 and the range offsets at 34.
        const int segments = U16(cmap, best + 6) / 2;
        const qsizetype ends = best + 14, starts = ends + 2 * segments + 2, deltas = starts + 2 * segments,
                        ranges = deltas + 2 * segments;
        // Segments come in ascending order; characters that a damaged table
        // gives twice are mapped once, so the walk stays within 64 K steps.
        quint32 next = 0;
        for (int s = 0; s < segments; ++s) {
            const quint16 end = U16(cmap, ends + 2 * s), start = U16(cmap, starts + 2 * s);
            const quint16 delta = U16(cmap, deltas + 2 * s), rangeOffset = U16(cmap, ranges + 2 * s);
            // After a segment 65 to 90, one from 80 to 100 begins at 91.
            const quint32 first = std::max<quint32>(start, next);
            next = std::max<quint32>(next, quint32(end) + 1);
            // The counter is wider than 16 bits, so an end of 0xFFFF cannot wrap it round. 0xFFFF
            // itself is no character but the mark of the closing segment.
            for (quint32 c = first; c <= end && c != 0xFFFF; ++c) {
                quint16 g;
                if (rangeOffset == 0) {
                    // The sum wraps at 65536: character 65 with delta 65476 gives glyph 5.
                    g = quint16(c + delta);
                } else {
                    // The range offset counts from its own place in the array. The index uses
                    // start, not first, since the glyph list begins with the segment even when its
                    // first characters are skipped.
                    const qsizetype at = ranges + 2 * s + rangeOffset + 2 * (c - start);
                    g = U16(cmap, at);
                    // A 0 in the list means no glyph and must stay 0, so the delta is added only
                    // to other values.
                    if (g != 0)
                        g = quint16(g + delta);
                }
                if (g != 0 && g < glyphCount_)
                    cmap_[c] = g;
            }
        }
        if (bestRank == 1) {
            // Symbol fonts map their characters to U+F0xx; reach them by the 8-bit code too.
            std::vector<std::pair<char32_t, int>> extra;
            // Gathered first, so that the map does not change while it is walked. emplace then
            // leaves a character that already has a glyph as it is.
            for (const auto& [c, g] : cmap_)
                if (c >= 0xF000 && c <= 0xF0FF)
                    extra.emplace_back(c - 0xF000, g);
            for (const auto& [c, g] : extra)
                cmap_.emplace(c, g);
        }
    } else {
        // Only the groups the table holds, in ascending order, each character
        // once and none beyond Unicode.
        const qsizetype room = std::max<qsizetype>(0, (cmap.size() - best - 16) / 12);
        // The count stated in the font is capped by the 12-byte groups that fit behind the 16-byte
        // header.
        const qsizetype groups = std::min<qsizetype>(U32(cmap, best + 12), room);
        quint32 next = 0;
        for (qsizetype i = 0; i < groups; ++i) {
            const qsizetype at = best + 16 + 12 * i;
            const quint32 start = U32(cmap, at), end = std::min<quint32>(U32(cmap, at + 4), 0x10FFFF),
                          glyph = U32(cmap, at + 8);
            const quint32 first = std::max(start, next);
            if (end >= next)
                next = end + 1;
            // Glyphs run along with the characters: a group from U+1F600 with glyph 500 gives
            // U+1F602 glyph 502. The cap of 65536 steps from start ends a huge group early.
            for (quint32 c = first; c <= end && c - start < 0x10000; ++c)
                if (glyph + (c - start) < quint32(glyphCount_))
                    cmap_[c] = int(glyph + (c - start));
        }
    }

    // PostScript name (name id 6).
    const QByteArray name = Table("name");
    const int count = U16(name, 2);
    const qsizetype strings = U16(name, 4);
    // The first name that is not empty wins. A font without one still loads and keeps an empty
    // postScriptName_.
    for (int i = 0; i < count && postScriptName_.isEmpty(); ++i) {
        const qsizetype rec = 6 + 12 * i;
        if (U16(name, rec + 6) != 6)
            continue;
        const int platform = U16(name, rec);
        const QByteArray raw = name.mid(strings + U16(name, rec + 10), U16(name, rec + 8));
        if (platform == 3 || platform == 0) {
            QString s;
            // UTF-16 with the high byte first; an odd last byte is dropped.
            for (qsizetype k = 0; k + 1 < raw.size(); k += 2)
                s.append(QChar(U16(raw, k)));
            postScriptName_ = s;
        } else if (platform == 1) {
            postScriptName_ = QString::fromLatin1(raw);
        }
    }
    return true;
}

// Glyph 0, the font's sign for a missing character, stands in for what the font lacks, so such
// text still has a width.
int TrueTypeFont::GlyphIndex(char32_t ch) const {
    const auto it = cmap_.find(ch);
    return it == cmap_.end() ? 0 : it->second;
}

// A glyph out of range counts as glyph 0. An advance of 1024 in a font of 2048 units per em gives
// 0.5.
double TrueTypeFont::AdvanceEm(int glyph) const {
    if (glyph < 0 || glyph >= glyphCount_)
        glyph = 0;
    return advances_.empty() ? 0 : advances_[glyph] / double(unitsPerEm_);
}

double TrueTypeFont::TextWidthEm(const QString& text) const {
    double w = 0;
    ForEachCodePoint(text, [&](char32_t ch) { w += AdvanceEm(GlyphIndex(ch)); });
    return w;
}

// Equal offsets mean a glyph without an outline, such as a space, and give empty data. The table
// look-up needs no check because Parse refuses a font without "glyf".
QByteArray TrueTypeFont::GlyphData(int glyph) const {
    if (glyph < 0 || glyph >= glyphCount_ || loca_[glyph + 1] <= loca_[glyph])
        return {};
    const auto it = tables_.find(Tag("glyf"));
    return data_.mid(it->second.offset + loca_[glyph], loca_[glyph + 1] - loca_[glyph]);
}

void TrueTypeFont::AddComponents(int glyph, std::set<int>& glyphs) const {
    // A work list rather than recursion: a damaged font may chain its
    // composite glyphs as deep as it has glyphs.
    std::vector<int> pending{glyph};
    while (!pending.empty()) {
        const QByteArray g = GlyphData(pending.back());
        pending.pop_back();
        // A negative contour count marks a composite glyph; simple and empty glyphs have no
        // components. The list of components starts after the 10-byte header.
        if (g.size() < 10 || S16(g, 0) >= 0)
            continue;
        qsizetype at = 10;
        for (;;) {
            const quint16 flags = U16(g, at);
            const int component = U16(g, at + 2);
            at += 4;
            // The flags give the record's length: offsets as words or bytes, then a transformation
            // of one, two or four 16-bit values, or none. Flags 0x0029 make 4 + 4 + 2 = 10 bytes.
            at += (flags & 0x0001) ? 4 : 2;
            if (flags & 0x0008)
                at += 2;
            else if (flags & 0x0040)
                at += 4;
            else if (flags & 0x0080)
                at += 8;
            // Only a glyph new to the set is queued, so glyphs that refer to each other in a
            // circle do not loop forever. One already wanted gets its own walk from Type42Strings.
            if (component < glyphCount_ && glyphs.insert(component).second)
                pending.push_back(component);
            // 0x0020 announces another component; the end of the data stops the walk even if the
            // flag is set.
            if (!(flags & 0x0020) || at >= g.size())
                break;
        }
    }
}

// Glyphs keep their numbers: one that is left out becomes an empty entry in "loca". Indices from
// GlyphIndex therefore stay valid in the embedded font.
std::vector<QByteArray> TrueTypeFont::Type42Strings(const std::set<int>& wanted) const {
    std::set<int> keep = wanted;
    keep.insert(0);
    for (int g : wanted)
        AddComponents(g, keep);

    // glyf and loca with only the kept glyphs; every glyph starts on a
    // 4-byte boundary so the strings can be cut between glyphs.
    QByteArray glyf, loca;
    std::vector<qsizetype> glyphStarts;
    glyphStarts.reserve(size_t(glyphCount_) + 1);
    loca.reserve(4 * (qsizetype(glyphCount_) + 1));
    std::vector<bool> kept(size_t(glyphCount_), false);
    for (int g : keep) {
        // Ids outside the font are dropped here, so the caller's set may hold them.
        if (g >= 0 && g < glyphCount_)
            kept[size_t(g)] = true;
    }
    for (int g = 0; g < glyphCount_; ++g) {
        glyphStarts.push_back(glyf.size());
        // With glyph 0 of 30 bytes kept and glyph 1 left out, the offsets are 0, 32, 32.
        Append32(loca, quint32(glyf.size()));
        if (kept[size_t(g)]) {
            glyf.append(GlyphData(g));
            while (glyf.size() % 4)
                glyf.append('\0');
        }
    }
    Append32(loca, quint32(glyf.size()));
    glyphStarts.push_back(glyf.size());

    QByteArray head = Table("head");
    // The field must be zero while the sums are taken, or the old value would enter the new
    // checksum.
    Put32(head, 8, 0);  // checkSumAdjustment, set below
    Put16(head, 50, 1); // long loca
    QByteArray maxp = Table("maxp");

    struct Out {
        const char* tag;
        QByteArray data;
    };
    std::vector<Out> out;
    // Tags in ascending order, as the table directory wants them.
    for (const char* tag : {"cvt ", "fpgm", "glyf", "head", "hhea", "hmtx", "loca", "maxp", "prep"}) {
        QByteArray d;
        if (!strcmp(tag, "glyf"))
            d = glyf;
        else if (!strcmp(tag, "loca"))
            d = loca;
        else if (!strcmp(tag, "head"))
            d = head;
        else if (!strcmp(tag, "maxp"))
            d = maxp;
        else
            d = Table(tag);
        // Fonts may lack "cvt ", "fpgm" or "prep", which then get no directory entry. "glyf" stays
        // even when no kept glyph has an outline.
        if (d.isEmpty() && strcmp(tag, "glyf") != 0)
            continue;
        out.push_back({tag, d});
    }

    // Search fields of the directory, from the largest power of two not above n: 9 tables give 8
    // and 3, so 128, 3 and 16 are written.
    const int n = int(out.size());
    int power = 1, log2 = 0;
    while (power * 2 <= n) {
        power *= 2;
        ++log2;
    }
    QByteArray directory;
    Append32(directory, 0x00010000);
    Append16(directory, quint16(n));
    Append16(directory, quint16(power * 16));
    Append16(directory, quint16(log2));
    Append16(directory, quint16(n * 16 - power * 16));
    // The first table follows the directory, at 156 for 9 tables. The directory states the true
    // lengths, while the offsets advance by lengths rounded up to 4.
    quint32 offset = quint32(12 + 16 * n);
    std::vector<quint32> offsets;
    for (const Out& t : out) {
        Append32(directory, Tag(t.tag));
        Append32(directory, CheckSum(t.data));
        Append32(directory, offset);
        Append32(directory, quint32(t.data.size()));
        offsets.push_back(offset);
        offset += quint32((t.data.size() + 3) / 4 * 4);
    }

    // Whole-font checksum into head.
    QByteArray whole = directory;
    for (const Out& t : out) {
        // The same padding as in the offsets above; without it the tables would not lie where the
        // directory says.
        QByteArray d = t.data;
        while (d.size() % 4)
            d.append('\0');
        whole.append(d);
    }
    // With this value in the zeroed field, the words of the whole font add up to the constant,
    // modulo 2^32.
    const quint32 adjustment = 0xB1B0AFBA - CheckSum(whole);
    for (size_t i = 0; i < out.size(); ++i) {
        if (!strcmp(out[i].tag, "head")) {
            Put32(whole, offsets[i] + 8, adjustment);
            break;
        }
    }

    // Cut into strings below 65535 bytes at table boundaries, and inside glyf
    // at glyph boundaries.
    constexpr qsizetype kLimit = 65000;
    std::vector<QByteArray> strings;
    // The first string opens with the directory; tables join it while they fit.
    QByteArray current = whole.left(12 + 16 * n);
    auto flush = [&] {
        if (!current.isEmpty())
            strings.push_back(current);
        current.clear();
    };
    for (size_t i = 0; i < out.size(); ++i) {
        const qsizetype start = offsets[i];
        const qsizetype length = (out[i].data.size() + 3) / 4 * 4;
        if (current.size() + length <= kLimit) {
            current.append(whole.mid(start, length));
            continue;
        }
        flush();
        if (length <= kLimit) {
            current = whole.mid(start, length);
            continue;
        }
        // Only glyf can be this large: cut it between glyphs.
        qsizetype pieceStart = 0;
        for (size_t g = 1; g < glyphStarts.size(); ++g) {
            // The cut goes before the glyph that would exceed the limit: with starts 0, 40000 and
            // 70000 the piece ends at 40000 and the next begins there.
            if (glyphStarts[g] - pieceStart > kLimit) {
                strings.push_back(whole.mid(start + pieceStart, glyphStarts[g - 1] - pieceStart));
                pieceStart = glyphStarts[g - 1];
            }
        }
        // The rest is not flushed yet, so the tables that follow can share its string.
        current = whole.mid(start + pieceStart, length - pieceStart);
    }
    flush();
    return strings;
}

} // namespace kvx
