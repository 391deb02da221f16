#include "document/VLTrack.h"

#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <exception>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "document/RawImportMemo.h"
#include "document/TextFitFonts.h"
#include "platform/ShortTextHash.h"
#include "platform/TextCodec.h"
#include "platform/Ui.h"
#include "settings/VLErrorManagement.h"

const QString TVLTrack::DefaultReference = QStringLiteral(" A   B   C   D   E   F");

TVLTrack::TVLTrack(const Values& v, TrainList trains) : Trains(std::move(trains)) {
#define KVX_TRACK_FIELD(kind, name, init, element, values, header, exported)                                 \
    KVX_FIELD_IF_##values(kvx::field::kind::FromFile(name, v.name);)
#include "document/TrackFields.def"
#undef KVX_TRACK_FIELD
}

bool TVLTrack::SetHeader(const QString& row1, const QString& row2, const QString& no) {
    constexpr int taken = 0
#define KVX_TRACK_FIELD(kind, name, init, element, values, header, exported) KVX_FIELD_IF_##header(+1)
#include "document/TrackFields.def"
#undef KVX_TRACK_FIELD
        ;
    static_assert(taken == 3, "SetHeader takes the fields TrackFields.def marks for it");
    try {
        Row1 = row1;
        Row2 = row2;
        No = no;
        BannerText.clear();
        Reference = DefaultReference;
        return true;
    } catch (const std::exception& e) {
        VL_LOG_EXCEPTION(this, "Code\\ClassTrack", "TVLTrack::SetHeader", &e);
        return false;
    }
}

namespace {

inline bool IsQuote(char16_t c) {
    return c == u'"' || c == u'\'';
}

// Whether the quote character at the position of the line (n characters)
// opens or closes a field. A quote inside a text ("Ostvik's", a name in
// quotes) would shift every later field of the block if it were counted, so
// it counts only where a field can begin or end: an opening quote not between
// two letters or digits, a closing quote followed by the separator ";" or the
// end of the line (blanks between them allowed).
inline bool IsFieldQuote(const char16_t* line, qsizetype n, qsizetype at, int quotes) {
    if (!IsQuote(line[at]))
        return false;
    if (quotes == 1) {
        qsizetype next = at + 1;
        while (next < n && (line[next] == u' ' || line[next] == u'\t'))
            ++next;
        return next == n || line[next] == u';';
    }
    return !(at > 0 && at + 1 < n && QChar::isLetterOrNumber(line[at - 1]) &&
             QChar::isLetterOrNumber(line[at + 1]));
}

// Copies the text from a position up to the next quote character (or the
// end n of the line) to w and moves both on; sets letterZ when the text holds
// a "Z". The import runs through every character of a file here: eight at a
// time where the processor can, written whole (w must have room for eight
// more than it receives).
inline void CopyToQuote(const char16_t* line, qsizetype& at, qsizetype n, char16_t*& w, bool& letterZ) {
#if defined(__SSE2__)
    const __m128i apostrophe = _mm_set1_epi16(u'\'');
    const __m128i doubleQuote = _mm_set1_epi16(u'"');
    const __m128i z = _mm_set1_epi16(u'Z');
    while (at + 8 <= n) {
        const __m128i chars = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line + at));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(w), chars);
        const unsigned quotes = unsigned(_mm_movemask_epi8(
            _mm_or_si128(_mm_cmpeq_epi16(chars, apostrophe), _mm_cmpeq_epi16(chars, doubleQuote))));
        const unsigned zs = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi16(chars, z)));
        if (quotes != 0) {
            // Two mask bits a character.
            const unsigned first = unsigned(__builtin_ctz(quotes));
            letterZ |= (zs & ((1u << first) - 1)) != 0;
            at += first / 2;
            w += first / 2;
            return;
        }
        letterZ |= zs != 0;
        at += 8;
        w += 8;
    }
#endif
    for (; at < n && !IsQuote(line[at]); ++at) {
        letterZ |= line[at] == u'Z';
        *w++ = line[at];
    }
}

// A field as most are written: its text, from a position of the line (n
// characters) up to the next quote character, holds no quote character, "Z"
// (the end word may begin there) or separator (a bare head code may stand
// there). Copies the text to w as it scans, each "$" made `dollar`, and
// returns the position of that quote character, or -1 when the text is not
// plain or no quote follows it. The import runs through most characters of
// a file here: eight at a time where the processor can, written whole (w
// must have room for eight more than the rest of the line).
inline qsizetype CopyPlainField(const char16_t* line, qsizetype at, qsizetype n, char16_t* w,
                                char16_t dollar) {
    const qsizetype from = at;
#if defined(__SSE2__)
    const __m128i apostrophe = _mm_set1_epi16(u'\'');
    const __m128i doubleQuote = _mm_set1_epi16(u'"');
    const __m128i z = _mm_set1_epi16(u'Z');
    const __m128i separator = _mm_set1_epi16(u';');
    const __m128i dollarSign = _mm_set1_epi16(u'$');
    const __m128i dollarBecomes = _mm_set1_epi16(short(dollar));
    // The eight characters from blockAt, of which the first `seen` have
    // been read before: the quote's position, -1, or kPlain to go on.
    constexpr qsizetype kPlain = -2;
    const auto block = [&](qsizetype blockAt, qsizetype seen) {
        const __m128i chars = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line + blockAt));
        const __m128i dollars = _mm_cmpeq_epi16(chars, dollarSign);
        _mm_storeu_si128(
            reinterpret_cast<__m128i*>(w + (blockAt - from)),
            _mm_or_si128(_mm_andnot_si128(dollars, chars), _mm_and_si128(dollars, dollarBecomes)));
        // Two mask bits a character.
        const unsigned unread = ~((1u << (2 * seen)) - 1);
        const unsigned quotes =
            unsigned(_mm_movemask_epi8(
                _mm_or_si128(_mm_cmpeq_epi16(chars, apostrophe), _mm_cmpeq_epi16(chars, doubleQuote)))) &
            unread;
        const unsigned marks = unsigned(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi16(chars, z),
                                                                       _mm_cmpeq_epi16(chars, separator)))) &
                               unread;
        if (quotes != 0) {
            const unsigned first = unsigned(__builtin_ctz(quotes));
            return (marks & ((1u << first) - 1)) == 0 ? blockAt + first / 2 : qsizetype(-1);
        }
        return marks != 0 ? qsizetype(-1) : kPlain;
    };
    for (; at + 8 <= n; at += 8) {
        const qsizetype found = block(at, 0);
        if (found != kPlain)
            return found;
    }
    // The rest of the line as the last eight characters of it, those read
    // already written again alike, unless that would reach back in front of
    // the field.
    if (at < n && n - 8 >= from) {
        const qsizetype found = block(n - 8, at - (n - 8));
        return found == kPlain ? -1 : found;
    }
#endif
    for (; at < n; ++at) {
        const char16_t c = line[at];
        if (IsQuote(c))
            return at;
        if (c == u'Z' || c == u';')
            return -1;
        w[at - from] = c == u'$' ? dollar : c;
    }
    return -1;
}

// The first position of the character from a position on, or n.
inline qsizetype FindChar(const char16_t* text, qsizetype at, qsizetype n, char16_t c) {
    const qsizetype found = RawFind(QStringView(text, n), c, at);
    return found < 0 ? n : found;
}

// The word that ends a train block.
constexpr QStringView kEnd = u"Zugende";

// The first "Zugende" in the text from a position on, or -1. Looked for on
// every run of field text, so it only compares where a "Z" stands.
qsizetype FindEndWord(QStringView text, qsizetype from) {
    const QChar* data = text.data();
    for (qsizetype at = from; at + kEnd.size() <= text.size(); ++at) {
        if (data[at] == u'Z' && QStringView(data + at, kEnd.size()) == kEnd)
            return at;
    }
    return -1;
}

// The position of the three characters '"', ";", "'" that close the key
// field of a block's first line, or -1. Every line of a file is looked at
// here, and most hold no '"' at all: sixteen characters at a time to the
// next one where the processor can.
qsizetype FindKeyEnd(QStringView text) {
    const char16_t* chars = text.utf16();
    const qsizetype n = text.size();
    qsizetype at = 0;
#if defined(__SSE2__)
    const __m128i quote = _mm_set1_epi16(u'"');
    while (at + 16 <= n) {
        const __m128i low =
            _mm_cmpeq_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(chars + at)), quote);
        const __m128i high =
            _mm_cmpeq_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(chars + at + 8)), quote);
        // One mask bit a character.
        unsigned found = unsigned(_mm_movemask_epi8(_mm_packs_epi16(low, high)));
        for (; found != 0; found &= found - 1) {
            const qsizetype quoteAt = at + __builtin_ctz(found);
            if (quoteAt + 2 < n && chars[quoteAt + 1] == u';' && chars[quoteAt + 2] == u'\'')
                return quoteAt;
        }
        at += 16;
    }
#endif
    for (at = FindChar(chars, at, n, u'"'); at + 2 < n; at = FindChar(chars, at + 1, n, u'"')) {
        if (chars[at + 1] == u';' && chars[at + 2] == u'\'')
            return at;
    }
    return -1;
}

// Copies the decimal digits among the first `end` characters of the line
// (n characters) to w and returns the position behind them. A key is most
// often its opening quote and a run of up to sixteen digits: that is checked
// and copied sixteen characters at a time where the processor can (w must
// have room for sixteen).
inline char16_t* CopyKeyDigits(const char16_t* chars, qsizetype end, qsizetype n, char16_t* w) {
#if defined(__SSE2__)
    if (end >= 2 && end <= 17 && n >= 17 && unsigned(chars[0] - u'0') > 9u) {
        const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(chars + 1));
        const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(chars + 9));
        // Zero where a character is one of "0" to "9".
        const auto beyondDigits = [](__m128i c) {
            return _mm_subs_epu16(_mm_sub_epi16(c, _mm_set1_epi16(u'0')), _mm_set1_epi16(9));
        };
        const __m128i zero = _mm_setzero_si128();
        // One mask bit a character.
        const unsigned digits = unsigned(_mm_movemask_epi8(_mm_packs_epi16(
            _mm_cmpeq_epi16(beyondDigits(low), zero), _mm_cmpeq_epi16(beyondDigits(high), zero))));
        const unsigned run = (1u << (end - 1)) - 1;
        if ((digits & run) == run) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(w), low);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(w + 8), high);
            return w + (end - 1);
        }
    }
#endif
    for (qsizetype at = 0; at < end; ++at) {
        const char16_t c = chars[at];
        *w = c;
        w += unsigned(c - u'0') <= 9u;
    }
    return w;
}

// The bare head codes that stand between two fields (";s;") and leave the
// field they were gathered into.
const char16_t kBareHeads[] = {u's', u'q', u'r', u't', u'v'};

// The bit of a bare head code in a set of them (in the order of
// kBareHeads), 0 for any other character.
inline int HeadBit(char16_t c) {
    switch (c) {
    case u's':
        return 1;
    case u'q':
        return 2;
    case u'r':
        return 4;
    case u't':
        return 8;
    case u'v':
        return 16;
    default:
        return 0;
    }
}

// Adjacent head codes written in the wrong order, and what they become.
struct HeadPairRule {
    char16_t first, second, newFirst, newSecond;
};
const HeadPairRule kHeadPairRules[] = {
    {u't', u'v', u'v', u't'}, {u'q', u'v', u'v', u'q'}, {u's', u'v', u's', u't'}, {u't', u's', u'v', u's'},
    {u'v', u'r', u'r', u't'}, {u'q', u't', u'v', u'q'}, {u'r', u'v', u'r', u't'},
};

// Calls part(view) for every ";"-separated part of the text; the last
// character is never looked at, it ends the last part as it is.
template <typename Part> void ForEachField(QStringView text, Part&& part) {
    const QStringView walked = text.left(qMax<qsizetype>(text.size() - 1, 0));
    qsizetype begin = 0;
    for (qsizetype at = 0; at < walked.size(); ++at) {
        if (walked[at] == u';') {
            part(walked.mid(begin, at - begin));
            begin = at + 1;
        }
    }
    part(walked.mid(begin));
}

// A part cut out of a token: shared with the same text cut before, and
// empty rather than null when there is nothing, like any text cut from
// another.
QString CutText(RawTextPool& pool, QStringView part) {
    return part.isEmpty() ? QString(QLatin1StringView("")) : pool.Text(part);
}

// The category's text and sizes, found among those met before by its
// characters (a few, and few categories: cheaper than a hash).
KnownCategory& CategoryOf(RawImportMemo& memo, QStringView type) {
    std::vector<KnownCategory>& known = memo.Categories;
    if (memo.LastCategory < known.size() && SameText(known[memo.LastCategory].type.Get(), type))
        return known[memo.LastCategory];
    for (std::size_t i = 0; i < known.size(); ++i) {
        if (SameText(known[i].type.Get(), type)) {
            memo.LastCategory = i;
            return known[i];
        }
    }
    QString text = CutText(memo.Texts, type);
    memo.LastCategory = known.size();
    const TVLTrain::CategorySizes sizes = TVLTrain::SizesOfCategory(text);
    known.push_back({PrepaidText(std::move(text)), sizes});
    return known.back();
}

// The text without the first c in it, as a text of the train's own (empty
// rather than null when nothing is left).
QString WithoutFirst(RawTextBlock& own, QStringView text, char16_t c) {
    const qsizetype at = RawFind(text, c);
    return at < 0 ? own.Joined(text) : own.Joined(text.left(at), text.mid(at + 1));
}

// The line index of the last token: the decimal digits the tokenizer wrote
// (read directly), or whatever QString::toInt makes of another text.
int LineIndexOf(QStringView text, bool* ok) {
    int value = 0;
    if (RawDigits(text, value)) {
        *ok = true;
        return value;
    }
    return text.toInt(ok);
}

size_t LineHash(QStringView line);

// The fields read from a train token, taken from the import's memo when the
// token was read before (two slots a token, as for the pooled texts). A
// token is hashed as a line is: from a few of its characters when it is long.
template <typename Fields, size_t N, typename Read>
Fields& FieldsOfToken(std::array<KnownToken<Fields>, N>& known, QStringView token, Read&& read) {
    // Never 0, the hash of a slot not yet used, which an empty token would
    // find with fields it was never read into.
    const size_t hash = LineHash(token) | 1;
    KnownToken<Fields>* slots = &known[(hash % N) & ~size_t(1)];
    for (int way = 0; way < 2; ++way) {
        if (slots[way].hash == hash && SameText(slots[way].token, token))
            return slots[way].fields;
    }
    std::swap(slots[0], slots[1]);
    slots[0].hash = hash;
    slots[0].token = token.toString();
    slots[0].fields = read(token);
    return slots[0].fields;
}

// The name and the remark lines of a name token ("[;]name|remarks"), shared
// with the same texts of other trains.
NameAndRemarks ReadNameAndRemarks(RawTextPool& pool, QStringView token) {
    NameAndRemarks read;
    const qsizetype bar = RawFind(token, u'|');
    {
        // The name without its first ";" (the separator in front of the
        // field).
        const QStringView name = (bar >= 0 ? token.left(bar) : token).trimmed();
        const qsizetype separator = RawFind(name, u';');
        if (separator <= 0) {
            read.name = PrepaidText(CutText(pool, separator == 0 ? name.mid(1) : name));
        } else {
            QVarLengthArray<char16_t, 64> text;
            text.append(name.utf16(), separator);
            text.append(name.utf16() + separator + 1, name.size() - separator - 1);
            read.name = PrepaidText(CutText(pool, QStringView(text.constData(), text.size())));
        }
    }
    QStringView remarks = bar >= 0 ? token.mid(bar + 1) : QStringView();
    if (remarks == u";")
        remarks = QStringView();
    // Remark lines: every ";" a line break, the blanks after it gone.
    qsizetype remarkBreak = RawFind(remarks, u';');
    if (remarkBreak < 0) {
        read.anno = PrepaidText(CutText(pool, remarks));
    } else {
        QVarLengthArray<char16_t, 256> anno;
        qsizetype from = 0;
        for (; remarkBreak >= 0; remarkBreak = RawFind(remarks, u';', from)) {
            anno.append(remarks.utf16() + from, remarkBreak - from);
            anno.append(u'\n');
            from = remarkBreak + 1;
            while (from < remarks.size() && remarks[from] == u' ')
                ++from;
        }
        anno.append(remarks.utf16() + from, remarks.size() - from);
        read.anno = PrepaidText(CutText(pool, QStringView(anno.constData(), anno.size())));
    }
    return read;
}

// The destination (up to its "|", none without one) and the via lines of a
// destination token: from its first ";" on, every ";"-separated part that
// holds more than blanks, up to its "|".
DestinationAndVia ReadDestination(RawTextPool& pool, QStringView token) {
    DestinationAndVia read;
    const qsizetype bar = RawFind(token, u'|');
    if (bar >= 0)
        read.dest = PrepaidText(CutText(pool, token.left(bar)));
    const qsizetype viaAt = RawFind(token, u';');
    // The lines first as views, so that the list is made at its size.
    QVarLengthArray<QStringView, 8> viaLines;
    ForEachField(viaAt >= 0 ? token.mid(viaAt) : token, [&viaLines](QStringView line) {
        if (line.trimmed().isEmpty())
            return;
        const qsizetype codeAt = RawFind(line, u'|');
        viaLines.append(codeAt >= 0 ? line.left(codeAt) : line);
    });
    if (!viaLines.isEmpty()) {
        read.via.reserve(viaLines.size());
        for (QStringView line : viaLines)
            read.via.append(pool.Text(line));
    }
    return read;
}

} // namespace

bool TVLTrack::StartsTrainBlock(const QString& line) {
    if (FindKeyEnd(line) >= 0)
        return true;
    const QString text = line.trimmed();
    return text.size() >= 2 && text.at(0) == u'"' && text.at(1).isDigit();
}

QStringList TVLTrack::TokenizeTrainBlock(int firstLine, const QStringList& lines) {
    RawTrainTokens tokens;
    if (!TokenizeTrainBlock(firstLine, lines, tokens))
        return {};
    return tokens.ToList();
}

namespace {

// Passes 2 and 3 for one token as soon as pass 1 closes it, in place (no
// token grows: a head that follows its token left it). A token's final index
// is known once the tokens before it and their heads are out.
//
// Pass 2, bare head codes: a code between two separators (";s;", ";q;", ...)
// leaves its token and follows it as a token of its own, the first of each
// code only, in the order of kBareHeads. Pass 3, separators: the
// name-and-remarks token (index 3 of the final list) keeps its ";"; every
// other token drops them; everywhere a "$" (a sub-field or a line break
// inside a field) becomes ";". The first token closed (the key) stays as it
// is. Taking a code out neither makes nor breaks another one, so both passes
// go in one walk over the token.
class TokenCloser {
public:
    explicit TokenCloser(RawTrainTokens& tokens) : tokens_(tokens) {}

    // Closes the text from begin to end (positions) and returns the position
    // after what it became. The text must be followed by room for eight
    // characters (RawTrainTokens::Room with kSlack).
    qsizetype Close(qsizetype begin, qsizetype end) {
        return closed_ == 0 ? CloseField(begin, end) : CloseLater(begin, end);
    }

    // A field as most are written (see CopyPlainField) closes at once: no
    // code can stand in it, the separator in front of it goes, "$" becomes
    // ";". What the first token closed keeps as it was gathered (its
    // separator, its "$"), and the name-and-remarks token its separator:
    // whether the field's separator is written in front of its text.
    bool KeepsFieldSeparator() const { return closed_ == 0 || tokens_.size() == 3; }
    // What a "$" of the field becomes.
    char16_t FieldDollar() const { return closed_ == 0 ? u'$' : u';'; }
    // The field written from begin to end (positions) becomes the next token.
    qsizetype CloseField(qsizetype begin, qsizetype end) {
        ++closed_;
        tokens_.AddToken(begin, end);
        return end;
    }

    // Whether the tokens up to the name-and-remarks token are closed: from
    // then on every token closes alike, whatever came before it.
    bool Settled() const { return closed_ > 0 && tokens_.size() > 3; }

    // The room a text to close needs behind it.
    static constexpr qsizetype kSlack = 8;

private:
    // Close for every token after the first.
    qsizetype CloseLater(qsizetype begin, qsizetype end) {
        char16_t* const base = tokens_.Start();
        ++closed_;
        const bool keepSeparators = tokens_.size() == 3;
        const char16_t* source = base + begin;
        const qsizetype size = end - begin;
        // The write position never passes the read position; what is written
        // never reaches a character still to be read.
        char16_t* w = base + begin;
        int heads = 0;
        qsizetype k = 0;
        while (k < size) {
#if defined(__SSE2__)
            // Eight characters at a time up to the next separator, "$" made
            // ";" (the eight may reach past the token into the room behind).
            const __m128i chars = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + k));
            const __m128i dollars = _mm_cmpeq_epi16(chars, _mm_set1_epi16(u'$'));
            const unsigned valid = size - k >= 8 ? 0xFFFFu : (1u << (2 * (size - k))) - 1;
            const unsigned separators =
                unsigned(_mm_movemask_epi8(_mm_cmpeq_epi16(chars, _mm_set1_epi16(u';')))) & valid;
            if (separators == 0) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(w),
                                 _mm_or_si128(_mm_andnot_si128(dollars, chars),
                                              _mm_and_si128(dollars, _mm_set1_epi16(u';'))));
                const qsizetype step = std::min<qsizetype>(8, size - k);
                w += step;
                k += step;
                continue;
            }
            // Before the separator one by one: the eight would overwrite what
            // follows it.
            for (const qsizetype separator = k + __builtin_ctz(separators) / 2; k < separator; ++k)
                *w++ = source[k] == u'$' ? u';' : source[k];
#else
            if (source[k] != u';') {
                *w++ = source[k] == u'$' ? u';' : source[k];
                ++k;
                continue;
            }
#endif
            // A separator, perhaps opening a bare head code.
            if (keepSeparators)
                *w++ = u';';
            const int head = k + 2 < size && source[k + 2] == u';' ? HeadBit(source[k + 1]) : 0;
            if ((head & ~heads) != 0) {
                heads |= head;
                k += 2; // the code goes; its closing separator is read next
            } else {
                ++k;
            }
        }
        tokens_.AddToken(begin, w - base);
        for (const char16_t* code = std::begin(kBareHeads); heads != 0 && code != std::end(kBareHeads);
             ++code) {
            if ((heads & HeadBit(*code)) != 0) {
                heads &= ~HeadBit(*code);
                *w = *code;
                tokens_.AddToken(w - base, w - base + 1);
                ++w;
            }
        }
        return w - base;
    }

    RawTrainTokens& tokens_;
    int closed_ = 0;
};

// Longer lines are read every time.
constexpr qsizetype kMostKnownLine = 256;

// A line's hash from its length and a few characters at its beginning,
// thirds and end: a line is looked up on every train, and lines of a station
// that differ mostly differ there too. Two lines with one hash are still told
// apart by their text (and each keeps a slot of the pair).
size_t LineHash(QStringView line) {
    const qsizetype n = line.size();
    if (n <= 32)
        return kvx::ShortTextHash(line);
    // Four characters a word, two words at each place. The words of a place
    // are turned by its own amount before they meet, so that places do not
    // cancel each other out; the line is compared anyway, the hash only has
    // to spread the lines over the slots, with one multiplication a lane.
    const char16_t* chars = line.utf16();
    const auto word = [chars](qsizetype at, int turn) {
        std::uint64_t w;
        std::memcpy(&w, chars + at, sizeof w);
        return turn == 0 ? w : (w << turn | w >> (64 - turn));
    };
    const qsizetype third = n / 3 - 4;
    const qsizetype twoThirds = 2 * n / 3 - 4;
    const std::uint64_t a = word(0, 0) ^ word(third, 13) ^ word(twoThirds, 29) ^ word(n - 8, 47);
    const std::uint64_t b = word(4, 0) ^ word(third + 4, 13) ^ word(twoThirds + 4, 29) ^ word(n - 4, 47);
    const std::uint64_t hash = ((a + std::uint64_t(n)) * 0x9E3779B97F4A7C15ULL) ^ (b * 0xC2B2AE3D27D4EB4FULL);
    return size_t(hash ^ (hash >> 31));
}

// Two slots a line, as for the formations' items. GUI thread only, like the
// document.
LineOfTokens* LineSlots(RawImportMemo& memo, size_t hash) {
    std::array<LineOfTokens, 256>& known = memo.Lines;
    return &known[(hash % known.size()) & ~size_t(1)];
}

const LineOfTokens* KnownLine(RawImportMemo& memo, QStringView line, size_t hash) {
    LineOfTokens* slots = LineSlots(memo, hash);
    for (int way = 0; way < 2; ++way) {
        const LineOfTokens& slot = slots[way];
        if (slot.hash == hash && slot.line.size() == size_t(line.size()) &&
            std::equal(slot.line.begin(), slot.line.end(), line.utf16()))
            return &slot;
    }
    return nullptr;
}

// Keeps what the line gave: the characters from lineStart to written, the
// tokens from the first one closed on. Gives the number of this keeping.
std::uint64_t KeepLine(RawImportMemo& memo, QStringView line, size_t hash, const RawTrainTokens& tokens,
                       qsizetype firstClosed, qsizetype lineStart, qsizetype written, qsizetype open,
                       int quotes, bool gatheredText, bool ended, bool lastClosed) {
    LineOfTokens* slots = LineSlots(memo, hash);
    std::swap(slots[0], slots[1]);
    LineOfTokens& slot = slots[0];
    slot.hash = hash;
    slot.serial = ++memo.LinesKept;
    slot.line.assign(line.utf16(), line.utf16() + line.size());
    const char16_t* text = tokens.Text();
    slot.written.assign(text + lineStart, text + written);
    slot.closed.clear();
    for (qsizetype i = firstClosed; i < tokens.size(); ++i)
        slot.closed.push_back({tokens.Begin(i) - lineStart, tokens.Size(i)});
    slot.open = open - lineStart;
    slot.quotes = quotes;
    slot.gatheredText = gatheredText;
    slot.ended = ended;
    slot.lastClosed = lastClosed;
    return slot.serial;
}

// Two slots a train's formation lines, found by the hash of the first two:
// formations that begin alike (with the same head and first cars) mostly
// differ in the second. A formation of one line is read line by line.
BlockOfLines* BlockSlots(RawImportMemo& memo, size_t hash) {
    std::array<BlockOfLines, 128>& known = memo.Blocks;
    return &known[(hash % known.size()) & ~size_t(1)];
}

// The hash of the formation's first line (given) and the line after it, or
// 0 where no line follows that the line memo could have kept.
size_t FormationHash(const QStringList& lines, qsizetype first, size_t hash) {
    if (first + 1 >= lines.size())
        return 0;
    const QStringView second(lines[first + 1]);
    if (second.isEmpty() || second.size() > kMostKnownLine)
        return 0;
    return ((hash * 0x9E3779B97F4A7C15ull) ^ LineHash(second)) | 1;
}

// The formation lines kept that the lines from `first` on begin with, or
// null.
const BlockOfLines* KnownBlock(RawImportMemo& memo, const QStringList& lines, qsizetype first, size_t hash) {
    BlockOfLines* slots = BlockSlots(memo, hash);
    for (int way = 0; way < 2; ++way) {
        const BlockOfLines& slot = slots[way];
        if (slot.hash != hash || first + qsizetype(slot.lengths.size()) > lines.size())
            continue;
        const char16_t* kept = slot.lines.data();
        bool same = true;
        for (std::size_t k = 0; k < slot.lengths.size() && same; ++k) {
            const QString& line = lines[first + qsizetype(k)];
            same = line.size() == slot.lengths[k] &&
                   std::equal(kept, kept + line.size(), reinterpret_cast<const char16_t*>(line.constData()));
            kept += slot.lengths[k];
        }
        if (same)
            return &slot;
    }
    return nullptr;
}

// Keeps what the formation lines from `first` to `last` gave: the
// characters from blockStart to written, the tokens from the first item on.
// Longer formations are read line by line every time.
void KeepBlock(RawImportMemo& memo, const QStringList& lines, qsizetype first, qsizetype last, size_t hash,
               const RawTrainTokens& tokens, qsizetype blockStart, qsizetype written) {
    constexpr qsizetype kMostLines = 16;
    if (last - first + 1 > kMostLines)
        return;
    BlockOfLines* slots = BlockSlots(memo, hash);
    std::swap(slots[0], slots[1]);
    BlockOfLines& slot = slots[0];
    // Found by nothing until it is kept whole.
    slot.hash = 0;
    slot.lines.clear();
    slot.lengths.clear();
    for (qsizetype index = first; index <= last; ++index) {
        const auto* chars = reinterpret_cast<const char16_t*>(lines[index].constData());
        slot.lines.insert(slot.lines.end(), chars, chars + lines[index].size());
        slot.lengths.push_back(lines[index].size());
    }
    const char16_t* text = tokens.Text();
    slot.written.assign(text + blockStart, text + written);
    slot.closed.clear();
    for (qsizetype i = RawTrainTokens::kFirstItem; i < tokens.size(); ++i)
        slot.closed.push_back({tokens.Begin(i) - blockStart, tokens.Size(i)});
    slot.numbers = tokens.FormationLines();
    slot.hash = hash;
}

// The index of the line that holds the end word, in decimal, as the block's
// last token (digits stay as they are when a token closes), and as a number
// beside the tokens.
void AddLineIndex(RawTrainTokens& tokens, TokenCloser& closer, qsizetype index) {
    char16_t digits[20];
    char16_t* first = std::end(digits);
    std::uint64_t rest = std::uint64_t(index);
    do {
        *--first = char16_t(u'0' + rest % 10);
        rest /= 10;
    } while (rest != 0);
    char16_t* const out = tokens.Room(qsizetype(std::end(digits) - first) + TokenCloser::kSlack);
    const qsizetype begin = tokens.Used();
    tokens.SetUsed(std::copy(first, std::end(digits), out));
    closer.CloseField(begin, tokens.Used());
    tokens.SetClosingLine(index);
}

} // namespace

bool TVLTrack::TokenizeTrainBlock(int firstLine, const QStringList& lines, RawTrainTokens& tokens,
                                  qsizetype* nextBlock, RawImportMemo* memo) {
    if (nextBlock != nullptr)
        *nextBlock = -1;
    // Pass 1: the fields, gathered into the token list; each token is
    // finished (passes 2 and 3) as it closes. The open token runs from
    // `open` to the write pointer.
    tokens.Clear();
    TokenCloser closer(tokens);
    qsizetype open = 0;
    // Whether the gathered text holds more than blanks and control characters.
    bool gatheredText = false;
    int quotes = 0;
    bool ended = false;
    // Whether the block's key line has been read: a second key line before
    // "Zugende" opens the next train, which must not become part of this one.
    bool keyRead = false;
    // Whether the line before ended with a field that closed there as a
    // token (the last one) of its own.
    bool lastClosed = false;
    // Whether every line after the key line came through the line memo,
    // the first with nothing of the key line left open: then the
    // formation's tokens are those lines' and nothing else.
    qsizetype keyLine = -1;
    bool formationKnown = false;
    // Where the formation's first line began writing, and its hash: all its
    // lines are kept together once the formation ends.
    qsizetype formationStart = -1;
    size_t formationHash = 0;
    for (qsizetype index = qMax(firstLine, 0); index < lines.size() && !ended; ++index) {
        const QStringView line(lines[index]);
        const char16_t* chars = line.utf16();
        const qsizetype n = line.size();
        // A line adds at most a "$", its own characters and a "0".
        char16_t* w = tokens.Room(n + 2 + TokenCloser::kSlack);
        char16_t* const base = tokens.Start();
        if (lastClosed) {
            // Up to the next line that holds anything, every line adds a ";"
            // to that token, as it adds a "$" to a field still open (which
            // becomes ";" as the field closes).
            *w++ = u';';
            tokens.GrowLast();
            open = w - base;
            lastClosed = n == 0;
        } else if (gatheredText) {
            *w++ = u'$';
        }
        qsizetype start = 0;
        // A field closed at the end of the line before is closed by the
        // line's first character: then nothing is gathered either.
        const bool knowable = memo != nullptr && n > 0 && n <= kMostKnownLine && closer.Settled() &&
                              (quotes == 2 || (quotes == 0 && !gatheredText && open == w - base));
        size_t hash = 0;
        const LineOfTokens* known = nullptr;
        const BlockOfLines* block = nullptr;
        const bool formationBegins = keyRead && index == keyLine + 1;
        if (knowable) {
            hash = LineHash(line);
            if (formationBegins && tokens.size() == RawTrainTokens::kFirstItem && quotes == 0) {
                formationStart = w - base;
                formationHash = FormationHash(lines, index, hash);
                if (formationHash != 0)
                    block = KnownBlock(*memo, lines, index, formationHash);
            }
            if (block == nullptr)
                known = KnownLine(*memo, line, hash);
        }
        if (keyRead) {
            formationKnown =
                knowable && (formationBegins ? tokens.size() == RawTrainTokens::kFirstItem && quotes == 0
                                             : formationKnown);
        }
        if (block != nullptr) {
            // The formation's lines as read before, all of them: the block
            // ends with the last.
            tokens.SetUsed(w);
            char16_t* out = tokens.Room(qsizetype(block->written.size()) + TokenCloser::kSlack);
            tokens.SetUsed(std::copy(block->written.begin(), block->written.end(), out));
            tokens.AddTokens(formationStart, block->closed);
            for (const std::uint64_t number : block->numbers)
                tokens.AddFormationLine(number);
            ended = true;
            AddLineIndex(tokens, closer, index + qsizetype(block->lengths.size()) - 1);
            break;
        }
        // A line is kept only without a key.
        const qsizetype keyEnd = known != nullptr ? -1 : FindKeyEnd(line);
        if (keyEnd >= 0 && keyRead) {
            tokens.Clear();
            if (nextBlock != nullptr)
                *nextBlock = index;
            return false;
        }
        if (keyEnd >= 0) {
            keyRead = true;
            keyLine = index;
            // The record key: the digits in front of the closing quote of the
            // key field; the first data field opens with the apostrophe.
            w = CopyKeyDigits(chars, keyEnd, n, w);
            if (w - base == open)
                *w++ = u'0';
            w = base + closer.Close(open, w - base);
            open = w - base;
            gatheredText = false;
            start = keyEnd + 2;
        }
        qsizetype at = start;
        qsizetype lineStart = -1;
        qsizetype firstClosed = 0;
        if (knowable && keyEnd < 0) {
            if (quotes == 2) {
                w = base + closer.Close(open, w - base);
                open = w - base;
                gatheredText = false;
                quotes = 0;
            }
            lineStart = w - base;
            firstClosed = tokens.size();
            if (known != nullptr) {
                // The closer only counts whether a token closed at all,
                // which it has by now.
                w = std::copy(known->written.begin(), known->written.end(), w);
                tokens.AddTokens(lineStart, known->closed);
                open = lineStart + known->open;
                quotes = known->quotes;
                gatheredText = known->gatheredText;
                ended = known->ended;
                lastClosed = known->lastClosed;
                at = n;
            }
        }
        while (at < n) {
            if (quotes == 2) {
                w = base + closer.Close(open, w - base);
                open = w - base;
                gatheredText = false;
                quotes = 0;
            }
            // Most fields: a separator (or the key's ";" just read), the
            // opening quote, a plain text, the closing quote, and more on the
            // line. Their token at once (the walk below gives the same, a
            // character run at a time).
            if (quotes == 0 && open == w - base && at + 1 < n) {
                const bool separator = chars[at] == u';';
                const qsizetype textAt = separator ? at + 2 : at + 1;
                if (separator ? textAt < n && IsQuote(chars[at + 1])
                              : IsQuote(chars[at]) && IsFieldQuote(chars, n, at, 0)) {
                    char16_t* text = w;
                    if (separator && closer.KeepsFieldSeparator())
                        *text++ = u';';
                    const qsizetype closing = CopyPlainField(chars, textAt, n, text, closer.FieldDollar());
                    if (closing >= 0 && closing + 1 < n && IsFieldQuote(chars, n, closing, 1)) {
                        w = base + closer.CloseField(open, text + (closing - textAt) - base);
                        open = w - base;
                        gatheredText = false;
                        at = closing + 1;
                        continue;
                    }
                    // The same field closing the line: its token too (what
                    // the next lines add to it comes with them). Only once
                    // the key line is read: the digits of one still to come
                    // would join the field.
                    if (closing == n - 1 && separator && keyRead) {
                        w = base + closer.CloseField(open, text + (closing - textAt) - base);
                        open = w - base;
                        gatheredText = false;
                        lastClosed = true;
                        break;
                    }
                }
            }
            if (IsQuote(chars[at]) && IsFieldQuote(chars, n, at, quotes)) {
                ++quotes;
                ++at;
                continue;
            }
            // The text up to the next field quote goes into the field at once
            // (its first character is none).
            const qsizetype before = w - base;
            bool letterZ = false;
            do {
                letterZ |= chars[at] == u'Z';
                *w++ = chars[at++];
                CopyToQuote(chars, at, n, w, letterZ);
            } while (at < n && !IsFieldQuote(chars, n, at, quotes));
            for (const char16_t* c = base + before; !gatheredText && c < w; ++c)
                gatheredText = *c > u' ';
            // The block ends as soon as the gathered text holds the word; what
            // follows it on the line is not read. The word may have begun
            // before this run.
            const qsizetype from = qMax(open, before - (kEnd.size() - 1));
            for (qsizetype k = from; k < before && !letterZ; ++k)
                letterZ = base[k] == u'Z';
            const qsizetype word = letterZ ? FindEndWord(QStringView(base, w - base), from) : -1;
            if (word >= 0) {
                w = base + closer.Close(open, word);
                ended = true;
                break;
            }
            // The run ended at a field quote (or the end of the line).
            if (at < n) {
                ++quotes;
                ++at;
            }
        }
        tokens.SetUsed(w);
        std::uint64_t serial = known != nullptr ? known->serial : 0;
        if (lineStart >= 0 && known == nullptr)
            serial = KeepLine(*memo, line, hash, tokens, firstClosed, lineStart, w - base, open, quotes,
                              gatheredText, ended, lastClosed);
        if (formationKnown)
            tokens.AddFormationLine(serial);
        if (ended) {
            if (formationKnown && formationHash != 0 && index > keyLine + 1)
                KeepBlock(*memo, lines, keyLine + 1, index, formationHash, tokens, formationStart,
                          tokens.Used());
            AddLineIndex(tokens, closer, index);
        }
    }
    if (!ended) {
        tokens.Clear();
        return false;
    }
    // Pass 4 below may turn a one-character destination and the first item
    // as a head pair: then the formation's tokens hang on the key line too.
    if (!formationKnown || tokens.Size(RawTrainTokens::kFirstItem - 1) == 1)
        tokens.DropFormationLines();

    // Pass 4, head pairs in the wrong order; a pair once turned is not looked
    // at again.
    const qsizetype count = tokens.size();
    for (qsizetype i = 1; i + 1 < count;) {
        // A token longer than one character pairs with neither neighbour.
        if (tokens.Size(i + 1) != 1) {
            i += 2;
            continue;
        }
        bool turned = false;
        if (tokens.Size(i) == 1) {
            for (const HeadPairRule& rule : kHeadPairRules) {
                if (tokens.First(i) == rule.first && tokens.First(i + 1) == rule.second) {
                    tokens.SetChar(i, rule.newFirst);
                    tokens.SetChar(i + 1, rule.newSecond);
                    turned = true;
                    break;
                }
            }
        }
        i += turned ? 2 : 1;
    }
    return true;
}

int TVLTrack::ParseTrainBlock(const QStringList& tokens) {
    return ParseTokens(RawTrainTokens(tokens));
}

int TVLTrack::ParseTokens(const RawTrainTokens& tokens, RawImportMemo* memo) {
    // A train parsed on its own remembers nothing for the next.
    std::unique_ptr<RawImportMemo> own;
    if (memo == nullptr) {
        own = std::make_unique<RawImportMemo>();
        memo = own.get();
    }
    try {
        // Key, time, numbers, name, destination and the closing line index at
        // least; anything shorter is no train.
        if (tokens.size() < RawTrainTokens::kFirstItem + 1)
            return 0;
        bool isNumber = false;
        const int lastLine =
            tokens.ClosingLine() >= 0 ? int(tokens.ClosingLine()) : LineIndexOf(tokens.last(), &isNumber);
        isNumber |= tokens.ClosingLine() >= 0;
        if (!isNumber)
            return 0;

        const QStringView numbers = tokens[2];
        const qsizetype numberAt = RawFind(numbers, u';');
        KnownCategory& category = CategoryOf(*memo, numberAt >= 0 ? numbers.left(numberAt) : numbers);
        const TVLTrain::CategorySizes& sizes = category.sizes;
        // The name, remarks, destination and via stations repeat from train
        // to train.
        RawTextPool& pool = memo->Texts;
        NameAndRemarks& named = FieldsOfToken(
            memo->Names, tokens[3], [&pool](QStringView token) { return ReadNameAndRemarks(pool, token); });
        DestinationAndVia& bound = FieldsOfToken(memo->Destinations, tokens[4], [&pool](QStringView token) {
            return ReadDestination(pool, token);
        });
        // The key, time and number are the train's own: they are written into
        // the import's block of such texts. An empty time right after the key
        // is no text at all.
        RawTextBlock& own = memo->Own;
        std::unique_ptr<TVLTrain> train(new TVLTrain(TVLTrain::RawValues{
            .RawKey = own.Joined(tokens[0]),
            .Time = tokens[1].isEmpty() ? QString() : own.Joined(tokens[1]),
            .Type = category.type.Copy(),
            .No = numberAt >= 0 ? WithoutFirst(own, numbers.mid(numberAt + 1), u';') : QString(),
            .Name = named.name.Copy(),
            .Anno = named.anno.Copy(),
            .AnnoRawData = named.anno.Copy(),
            .Dest = bound.dest.Copy(),
            .DestVia = bound.via,
            .TrainTypeIndex = sizes.TrainTypeIndex,
            .SizeWagonLongWidth = sizes.SizeWagonLongWidth,
            .SizeWagonShortWidth = sizes.SizeWagonShortWidth,
            .TrainSplitterShort = sizes.TrainSplitterShort,
            .TrainSplitterLong = sizes.TrainSplitterLong,
        }));
        CurrentTrain = train.get();
        Trains.push_back(std::move(train));
        CurrentTrain->ParseFormation(tokens, *memo);
        return lastLine;
    } catch (const std::exception& e) {
        VL_LOG_EXCEPTION(this, "Code\\ClassTrack", "TVLTrack::ParseTokens", &e);
        return 0;
    }
}

QStringList TVLTrack::SplitFields(const QString& text) {
    QStringList parts;
    ForEachField(text, [&parts](QStringView part) { parts.append(part.toString()); });
    return parts;
}

void TVLTrack::MeasureTextWidths() {
    MeasureTextWidths(TextFitFonts::LayoutDefaults());
}

void TVLTrack::MeasureTextWidths(const TextFitFonts& fonts) {
    TextWidthMaxAnno = 0;
    TextWidthMaxDest = 0;
    try {
        kvx::TextFont remarkFont = fonts.Remark;
        for (const auto& train : Trains) {
            const QStringList lines = kvx::TextCodec::SplitLines(train->Anno);
            const qsizetype rows = lines.size() + (train->Name.trimmed().isEmpty() ? 0 : 1);
            remarkFont.pointSize = rows > 4 ? 12 : 14;
            for (const QString& line : lines)
                TextWidthMaxAnno = std::max(TextWidthMaxAnno, TextFitFonts::Width(remarkFont, line));
            // Each line of the direction column as the poster prints it: the
            // parts of a dividing train print their destinations in bold,
            // after the range on the same line when there are three or four.
            const QStringList& via = train->DestVia;
            const bool twoParts = train->SecondDestination;
            const bool fourParts = train->ThirdFourthDestination && !twoParts;
            int widest = TextFitFonts::Width(fonts.Destination, train->Dest);
            for (qsizetype i = 0; i < via.size(); ++i) {
                int width = TextFitFonts::Width(fonts.Via, via[i]);
                if (fourParts && i % 2 == 0 && i + 1 < via.size())
                    width = TextFitFonts::PartWidth(fonts, via[i], via[i + 1]);
                else if (fourParts && i % 2 == 1)
                    continue;
                else if (twoParts && i % 2 == 1)
                    width = TextFitFonts::Width(fonts.Destination, via[i]);
                widest = std::max(widest, width);
            }
            TextWidthMaxDest = std::max(TextWidthMaxDest, widest);
        }
    } catch (const std::exception&) {
        kvx::ui().Error(QStringLiteral("Fehler beim Ermitteln der Längenverhältnisse (VL-0051)!"));
    }
}
