#pragma once

#include <QtGlobal>

#include <cstring>
#include <functional>
#include <vector>

namespace kvx {

// Bytes written into one buffer and handed to a sink (a file, a byte
// array) in large pieces: writers that format straight into the buffer
// (XML, PostScript) write a whole file in one pass without a copy of it.
//
//   char* out = buffer.Room(8);
//   out = std::to_chars(out, out + 8, value).ptr;
//   buffer.Written(out);
class OutputBuffer {
public:
    // Takes the bytes; false when they could not be written (the buffer
    // then hands no more).
    using Sink = std::function<bool(const char* data, qsizetype size)>;

    explicit OutputBuffer(Sink sink) : sink_(std::move(sink)), buffer_(size_t(kSize)) {}
    OutputBuffer(const OutputBuffer&) = delete;
    OutputBuffer& operator=(const OutputBuffer&) = delete;

    // Space for n more bytes at the end of what is written.
    char* Room(qsizetype n) {
        if (used_ + n > qsizetype(buffer_.size())) {
            Flush();
            if (n > qsizetype(buffer_.size()))
                buffer_.resize(size_t(n));
        }
        return buffer_.data() + used_;
    }
    // Everything up to end (inside the last Room) counts as written.
    void Written(const char* end) { used_ = end - buffer_.data(); }
    void Append(const char* data, qsizetype size) {
        char* out = Room(size);
        std::memcpy(out, data, size_t(size));
        used_ += size;
    }
    // Hands the buffered bytes to the sink; false when it refused any piece
    // so far.
    bool Flush() {
        if (used_ > 0 && !sinkFailed_)
            sinkFailed_ = !sink_(buffer_.data(), used_);
        used_ = 0;
        return !sinkFailed_;
    }

private:
    static constexpr qsizetype kSize = 1 << 16;
    Sink sink_;
    std::vector<char> buffer_;
    qsizetype used_ = 0;
    bool sinkFailed_ = false;
};

} // namespace kvx
