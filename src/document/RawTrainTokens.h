#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The tokens of one raw train block (see TVLTrack::TokenizeTrainBlock), back
// to back in one text instead of one string each: the import tokenizes
// thousands of blocks, and one object reused for all of them allocates
// nothing per token. A token is a view that lives until the next change.
// Tokens are added in the order of the text: each begins where the one
// before it ends.
class RawTrainTokens {
public:
    // Where a token stands in the text.
    struct Span {
        qsizetype begin;
        qsizetype size;
    };

    RawTrainTokens() = default;
    explicit RawTrainTokens(const QStringList& tokens) {
        for (const QString& token : tokens) {
            char16_t* out = Room(token.size());
            const qsizetype begin = used_;
            for (QChar c : token)
                *out++ = c.unicode();
            SetUsed(out);
            AddToken(begin, used_);
        }
    }

    // The formation's items begin with this token: the key, the time, the
    // numbers, the name and remarks and the destination stand before them.
    static constexpr qsizetype kFirstItem = 5;

    qsizetype size() const { return count_; }
    bool isEmpty() const { return count_ == 0; }
    QStringView operator[](qsizetype i) const {
        const Span& span = spans_[size_t(i)];
        return QStringView(text_.data() + span.begin, span.size);
    }
    QStringView last() const { return (*this)[size() - 1]; }
    // The tokens from `from` up to `to` (not included) as one text: each
    // token stands right behind the one before it.
    QStringView Run(qsizetype from, qsizetype to) const {
        if (from >= to)
            return {};
        const qsizetype begin = spans_[size_t(from)].begin;
        const Span& last = spans_[size_t(to - 1)];
        return QStringView(text_.data() + begin, last.begin + last.size - begin);
    }

    QStringList ToList() const {
        QStringList list;
        list.reserve(size());
        for (qsizetype i = 0; i < size(); ++i)
            list.append((*this)[i].toString());
        return list;
    }

    void Clear() {
        used_ = 0;
        count_ = 0;
        lines_.clear();
        closingLine_ = -1;
    }

    // The index of the block's last line, which the tokenizer writes as the
    // last token, beside it as a number (-1 for tokens given otherwise, whose
    // last token is read instead).
    qsizetype ClosingLine() const { return closingLine_; }
    void SetClosingLine(qsizetype line) { closingLine_ = line; }

    // The lines the formation's tokens were read from, each by the number
    // the import's line memo gave it when it kept the line, when every one
    // of them came through that memo and the formation begins with the
    // first (else none). The memo keeps a line only where what it gives
    // hangs on nothing but its text, and never numbers two keepings alike:
    // trains with the same numbers have the same formation tokens, found
    // without comparing them.
    const std::vector<std::uint64_t>& FormationLines() const { return lines_; }
    void AddFormationLine(std::uint64_t line) { lines_.push_back(line); }
    void DropFormationLines() { lines_.clear(); }

    // --- Building (the tokenizer writes through a pointer) -----------------
    // Characters written so far.
    qsizetype Used() const { return used_; }
    // Makes room for n more characters and returns where they go; the text
    // written before keeps its place within the returned pointer's array
    // (Start() gives its beginning).
    char16_t* Room(qsizetype n) {
        if (used_ + n > qsizetype(text_.size()))
            text_.resize(size_t(std::max<qsizetype>(used_ + n, 2 * qsizetype(text_.size()) + 256)));
        return text_.data() + used_;
    }
    char16_t* Start() { return text_.data(); }
    // Everything up to the pointer counts as written.
    void SetUsed(const char16_t* end) { used_ = end - text_.data(); }
    // The text from begin to end (positions) becomes the next token.
    void AddToken(qsizetype begin, qsizetype end) { *SpanRoom(1) = {begin, end - begin}; }
    // The last token takes in the character written right behind it.
    void GrowLast() { ++spans_[size_t(count_ - 1)].size; }
    // Tokens whose places are given from a position on, all at once.
    void AddTokens(qsizetype from, const std::vector<Span>& spans) {
        Span* out = SpanRoom(qsizetype(spans.size()));
#if defined(__SSE2__)
        // A span is two 64-bit words: the position moves, the size stays.
        static_assert(sizeof(Span) == sizeof(__m128i));
        const __m128i move = _mm_set_epi64x(0, from);
        for (const Span& span : spans) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out++),
                             _mm_add_epi64(_mm_loadu_si128(reinterpret_cast<const __m128i*>(&span)), move));
        }
#else
        for (const Span& span : spans)
            *out++ = {span.begin + from, span.size};
#endif
    }
    // The size of a token, and its first character.
    qsizetype Size(qsizetype i) const {
        return spans_[size_t(i)].size;
    }
    char16_t First(qsizetype i) const {
        return text_[size_t(spans_[size_t(i)].begin)];
    }
    // A one-character token's character, changed in place.
    void SetChar(qsizetype i, char16_t c) {
        text_[size_t(spans_[size_t(i)].begin)] = c;
    }
    // Where a token begins in the text, and the text itself.
    qsizetype Begin(qsizetype i) const {
        return spans_[size_t(i)].begin;
    }
    const char16_t* Text() const {
        return text_.data();
    }

private:
    // Room for n more tokens, counted as added: the spans are kept from
    // block to block and only ever grow, so that adding one is a store.
    Span* SpanRoom(qsizetype n) {
        if (count_ + n > qsizetype(spans_.size()))
            spans_.resize(size_t(std::max<qsizetype>(count_ + n, 2 * qsizetype(spans_.size()) + 64)));
        Span* out = spans_.data() + count_;
        count_ += n;
        return out;
    }

    std::vector<char16_t> text_;
    qsizetype used_ = 0;
    std::vector<Span> spans_;
    qsizetype count_ = 0;
    std::vector<std::uint64_t> lines_;
    qsizetype closingLine_ = -1;
};

// The first position of the character in the text from a position on, or -1.
// The import's tokens are a few characters long, too short to gain from the
// library's search (a call and its set-up a time): eight characters at a
// time inline where the processor can.
inline qsizetype RawFind(QStringView text, char16_t c, qsizetype from = 0) {
    const char16_t* data = text.utf16();
    const qsizetype n = text.size();
    qsizetype at = from;
#if defined(__SSE2__)
    const __m128i wanted = _mm_set1_epi16(short(c));
    for (; at + 8 <= n; at += 8) {
        const unsigned found = unsigned(_mm_movemask_epi8(
            _mm_cmpeq_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at)), wanted)));
        if (found != 0)
            return at + __builtin_ctz(found) / 2;
    }
#endif
    for (; at < n; ++at) {
        if (data[at] == c)
            return at;
    }
    return -1;
}

// The value of a text of one to nine decimal digits, as the tokenizer writes
// a block's closing line index, read without the library's general number
// parse (once per block); false for any other text.
inline bool RawDigits(QStringView text, int& value) {
    if (text.isEmpty() || text.size() > 9)
        return false;
    int read = 0;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
        read = read * 10 + (c.unicode() - u'0');
    }
    value = read;
    return true;
}
