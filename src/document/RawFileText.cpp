#include "document/RawFileText.h"

#include <cstdint>
#include <memory>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/TextCodec.h"

namespace {

// Control characters that a text file holds as often as it likes: tab, the
// line breaks, form feed and the end-of-file mark of old editors. One bit
// each, by the character's value.
constexpr std::uint32_t kAllowedControls = 1u << 0x09 | 1u << 0x0A | 1u << 0x0C | 1u << 0x0D | 1u << 0x1A;

// The lines of a text as SplitLines gives them (a break is CR LF, LF or CR),
// but as views into the text rather than copies: the caller keeps the text
// as long as the lines. The breaks are given in order, from the text's
// characters or from the file's bytes where every byte is one character.
class LineViews {
public:
    explicit LineViews(const QString& text)
        : text_(reinterpret_cast<const char16_t*>(text.constData())), size_(text.size()) {
        // A raw-data line holds some sixty characters.
        lines_.reserve(size_ / 48 + 1);
    }

    // A break at the unit: the line before it ends there. The LF of a CR LF
    // has been taken with its CR.
    template <typename Unit> void BreakAt(const Unit* units, qsizetype at) {
        if (at < start_)
            return;
        Append(at);
        start_ = at + 1;
        if (units[at] == Unit('\r') && start_ < size_ && units[start_] == Unit('\n'))
            ++start_;
    }

    // The lines, the last one without a break after it included.
    QStringList Take() {
        if (start_ < size_)
            Append(size_);
        lines_.resize(count_);
        return std::move(lines_);
    }

private:
    // The list is made longer a thousand lines at a time and its empty
    // strings overwritten: appending one by one would ask the list for room
    // at every line. The room reserved beyond is left untouched, as a file
    // of few long lines needs little of it.
    void Grow() {
        // Beyond the room reserved, twice as much: shorter lines than
        // thought must not move the list every thousand lines.
        if (count_ + 1024 > lines_.capacity())
            lines_.reserve(2 * lines_.capacity() + 1024);
        lines_.resize(count_ + 1024);
        slots_ = lines_.data();
    }

    void Append(qsizetype end) {
        if (count_ == lines_.size())
            Grow();
        // Made in the slot of an empty string, which holds nothing to free,
        // over the text's characters as QString::fromRawData makes it (but
        // inline: a call a line costs more than the rest).
        QString* slot = slots_ + count_++;
        std::destroy_at(slot);
        std::construct_at(slot, QString::DataPointer::fromRawData(text_ + start_, end - start_));
    }

    const char16_t* text_;
    qsizetype size_;
    qsizetype start_ = 0;
    QStringList lines_;
    QString* slots_ = nullptr;
    qsizetype count_ = 0;
};

#if defined(__SSE2__)
__m128i Load16(const unsigned char* data, qsizetype at) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at));
}

// The characters of thirty-two Latin-1 bytes.
void Widen32(char16_t* text, __m128i first, __m128i second) {
    const __m128i zero = _mm_setzero_si128();
    auto* out = reinterpret_cast<__m128i*>(text);
    _mm_storeu_si128(out, _mm_unpacklo_epi8(first, zero));
    _mm_storeu_si128(out + 1, _mm_unpackhi_epi8(first, zero));
    _mm_storeu_si128(out + 2, _mm_unpacklo_epi8(second, zero));
    _mm_storeu_si128(out + 3, _mm_unpackhi_epi8(second, zero));
}

// All ones where a byte is plain: one added and the high bit dropped, the
// bytes below the space, 0x7F and 0x80 to 0x9F (and 0xFF, then looked at for
// nothing) are the ones up to 0x20.
__m128i Plain16(__m128i bytes16) {
    const __m128i folded = _mm_and_si128(_mm_add_epi8(bytes16, _mm_set1_epi8(1)), _mm_set1_epi8(0x7F));
    return _mm_cmpgt_epi8(folded, _mm_set1_epi8(0x20));
}

// The breaks of a block of thirty-two bytes, one bit a byte, from the masks
// of its CRs and LFs: the LF of a CR LF breaks no line of its own.
unsigned BreakBits(unsigned cr, unsigned lf) {
    return cr | (lf & ~(cr << 1));
}

// One bit a byte in the masks of the two halves of a block.
unsigned Mask32(__m128i first, __m128i second) {
    return unsigned(_mm_movemask_epi8(first)) | unsigned(_mm_movemask_epi8(second)) << 16;
}
unsigned Equal32(__m128i first, __m128i second, char c) {
    return Mask32(_mm_cmpeq_epi8(first, _mm_set1_epi8(c)), _mm_cmpeq_epi8(second, _mm_set1_epi8(c)));
}

// From at on, the first block of thirty-two bytes that holds a byte below
// the space other than a line break, 0x7F or one of 0x80 to 0x9F (which
// Windows-1252 does not take from Latin-1), or the end, where fewer than
// thirty-two bytes are left. The blocks passed are widened into the text
// and their line breaks given to the lines when decoding: a raw-data line
// is two such blocks, one of which holds its break. Never inlined: the walk
// around it calls out, and its constants then stay in registers here.
template <bool Decoding>
Q_NEVER_INLINE qsizetype PlainBlocks(const unsigned char* data, char16_t* text, qsizetype at, qsizetype size,
                                     LineViews* lines) {
    for (; at + 32 <= size; at += 32) {
        const __m128i first = Load16(data, at);
        const __m128i second = Load16(data, at + 16);
        if (_mm_movemask_epi8(_mm_and_si128(Plain16(first), Plain16(second))) != 0xFFFF) {
            const unsigned cr = Equal32(first, second, '\r');
            const unsigned lf = Equal32(first, second, '\n');
            if ((Mask32(Plain16(first), Plain16(second)) | cr | lf) != 0xFFFFFFFFu)
                return at;
            if constexpr (Decoding) {
                Widen32(text + at, first, second);
                for (unsigned rest = BreakBits(cr, lf); rest != 0; rest &= rest - 1)
                    lines->BreakAt(data, at + __builtin_ctz(rest));
            }
            continue;
        }
        if constexpr (Decoding)
            Widen32(text + at, first, second);
    }
    return at;
}
#endif

// Bytes that no text file holds: a NUL outside UTF-16, or more control
// characters than the odd stray one (the allowed ones apart). When decoding,
// the bytes are Windows-1252, every byte one character of the text: the same
// walk writes the characters and finds the line breaks.
template <bool Decoding> bool LooksBinary(const QByteArray& bytes, char16_t* text, LineViews* lines) {
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype size = bytes.size();
    qsizetype controls = 0;
    bool nul = false;
    // A byte up to 0x1F that breaks no line, or 0x7F.
    const auto control = [&](unsigned char c) {
        nul |= c == 0;
        controls += c == 0x7F || ((kAllowedControls >> c) & 1u) == 0;
    };
    qsizetype at = 0;
#if defined(__SSE2__)
    for (;; at += 32) {
        at = PlainBlocks<Decoding>(data, text, at, size, lines);
        if (at + 32 > size)
            break;
        const __m128i first = Load16(data, at);
        const __m128i second = Load16(data, at + 16);
        if constexpr (Decoding)
            Widen32(text + at, first, second);
        const unsigned cr = Equal32(first, second, '\r');
        const unsigned lf = Equal32(first, second, '\n');
        // The bytes to look at one by one; the line breaks are allowed.
        for (unsigned rest = ~Mask32(Plain16(first), Plain16(second)) & ~(cr | lf); rest != 0;
             rest &= rest - 1) {
            const qsizetype k = at + __builtin_ctz(rest);
            const unsigned char c = data[k];
            if (c < 0x20 || c == 0x7F)
                control(c);
            else if constexpr (Decoding)
                text[k] = kvx::TextCodec::Windows1252Char(c);
        }
        if constexpr (Decoding) {
            for (unsigned rest = BreakBits(cr, lf); rest != 0; rest &= rest - 1)
                lines->BreakAt(data, at + __builtin_ctz(rest));
        }
    }
#endif
    for (; at < size; ++at) {
        const unsigned char c = data[at];
        if constexpr (Decoding)
            text[at] = kvx::TextCodec::Windows1252Char(c);
        if (c == '\r' || c == '\n') {
            if constexpr (Decoding)
                lines->BreakAt(data, at);
        } else if (c < 0x20 || c == 0x7F) {
            control(c);
        }
    }
    return nul || (controls > 0 && controls * 100 > size);
}

// The lines of a text whose characters are not its file's bytes (UTF-8,
// UTF-16), found in the text itself.
QStringList LinesOver(const QString& text) {
    LineViews lines(text);
    const auto* data = reinterpret_cast<const char16_t*>(text.constData());
    const qsizetype n = text.size();
    qsizetype i = 0;
#if defined(__SSE2__)
    // Eight characters at a time to the next line break; two mask bits a
    // character.
    for (; i + 8 <= n; i += 8) {
        const __m128i chars = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
        const unsigned breaks = unsigned(_mm_movemask_epi8(_mm_or_si128(
            _mm_cmpeq_epi16(chars, _mm_set1_epi16(u'\r')), _mm_cmpeq_epi16(chars, _mm_set1_epi16(u'\n')))));
        for (unsigned rest = breaks & 0x5555u; rest != 0; rest &= rest - 1)
            lines.BreakAt(data, i + __builtin_ctz(rest) / 2);
    }
#endif
    for (; i < n; ++i) {
        if (data[i] == u'\r' || data[i] == u'\n')
            lines.BreakAt(data, i);
    }
    return lines.Take();
}

} // namespace

RawFileText DecodeRawFile(const QByteArray& bytes) {
    RawFileText file;
    const kvx::TextEncoding byMark = kvx::TextCodec::EncodingOf(bytes);
    if (byMark == kvx::TextEncoding::Windows1252 && !kvx::TextCodec::IsUtf8BeyondAscii(bytes)) {
        // Windows-1252, as DecodeDetectingUtf8 reads it: every byte is one
        // character, and one walk decodes, checks and splits.
        file.Text = QString(bytes.size(), Qt::Uninitialized);
        auto* text = reinterpret_cast<char16_t*>(file.Text.data());
        LineViews lines(file.Text);
        file.Binary = LooksBinary<true>(bytes, text, &lines);
        file.Lines = lines.Take();
        return file;
    }
    file.Text = kvx::TextCodec::DecodeDetectingUtf8(bytes);
    // In UTF-16 half of an ASCII text's bytes are NULs.
    file.Binary = byMark != kvx::TextEncoding::Utf16LE && byMark != kvx::TextEncoding::Utf16BE &&
                  LooksBinary<false>(bytes, nullptr, nullptr);
    if (!file.Binary)
        file.Lines = LinesOver(file.Text);
    return file;
}
