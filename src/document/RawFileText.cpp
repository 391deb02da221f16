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
        Grow(size_ / 48 + 1);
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
    // The list is made long beforehand and its empty strings overwritten:
    // appending one by one would ask the list for room at every line.
    void Grow(qsizetype size) {
        lines_.resize(size);
        slots_ = lines_.data();
    }

    void Append(qsizetype end) {
        if (count_ == lines_.size())
            Grow(count_ * 2);
        // Made in the slot of an empty string, which holds nothing to free.
        QString* slot = slots_ + count_++;
        std::destroy_at(slot);
        std::construct_at(slot,
                          QString::fromRawData(reinterpret_cast<const QChar*>(text_ + start_), end - start_));
    }

    const char16_t* text_;
    qsizetype size_;
    qsizetype start_ = 0;
    QStringList lines_;
    QString* slots_ = nullptr;
    qsizetype count_ = 0;
};

// Bytes that no text file holds: a NUL outside UTF-16, or more control
// characters than the odd stray one (the allowed ones apart). When lines is
// given, every byte is one character of its text, and the same walk finds
// the line breaks.
bool LooksBinary(const QByteArray& bytes, LineViews* lines) {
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
    // Thirty-two bytes at a time; most hold no byte below the space and no
    // 0x7F, and pass with one test. One bit a byte in the masks.
    const auto controls16 = [data](qsizetype from) {
        const __m128i bytes16 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + from));
        const __m128i low = _mm_cmpeq_epi8(_mm_min_epu8(bytes16, _mm_set1_epi8(0x1F)), bytes16);
        return unsigned(_mm_movemask_epi8(_mm_or_si128(low, _mm_cmpeq_epi8(bytes16, _mm_set1_epi8(0x7F)))));
    };
    const auto equal16 = [data](qsizetype from, char c) {
        const __m128i bytes16 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + from));
        return unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes16, _mm_set1_epi8(c))));
    };
    for (; at + 32 <= size; at += 32) {
        const unsigned any = controls16(at) | controls16(at + 16) << 16;
        if (any == 0)
            continue;
        // The LF of a CR LF breaks no line of its own.
        const unsigned cr = equal16(at, '\r') | equal16(at + 16, '\r') << 16;
        const unsigned lf = equal16(at, '\n') | equal16(at + 16, '\n') << 16;
        const unsigned breaks = cr | (lf & ~(cr << 1));
        // Mostly none: the line breaks are allowed.
        for (unsigned rest = any & ~(cr | lf); rest != 0; rest &= rest - 1)
            control(data[at + __builtin_ctz(rest)]);
        if (lines) {
            for (unsigned rest = breaks; rest != 0; rest &= rest - 1)
                lines->BreakAt(data, at + __builtin_ctz(rest));
        }
    }
#endif
    for (; at < size; ++at) {
        const unsigned char c = data[at];
        if (c == '\r' || c == '\n') {
            if (lines)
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
    kvx::TextEncoding encoding = kvx::TextEncoding::Windows1252;
    file.Text = kvx::TextCodec::DecodeDetectingUtf8(bytes, &encoding);
    if (encoding == kvx::TextEncoding::Windows1252 && file.Text.size() == bytes.size()) {
        // Every byte is one character: the walk that checks the bytes finds
        // the lines too.
        LineViews lines(file.Text);
        file.Binary = LooksBinary(bytes, &lines);
        file.Lines = lines.Take();
    } else if (encoding == kvx::TextEncoding::Utf16LE || encoding == kvx::TextEncoding::Utf16BE) {
        // Half of an ASCII text's bytes are NULs there.
        file.Lines = LinesOver(file.Text);
    } else {
        file.Binary = LooksBinary(bytes, nullptr);
        if (!file.Binary)
            file.Lines = LinesOver(file.Text);
    }
    return file;
}
