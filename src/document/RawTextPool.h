#pragma once

#include <QString>
#include <QStringView>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "platform/ShortTextHash.h"

// The short texts of a station repeat from train to train: class texts
// ("2.Kl"), car numbers, pictogram letters, destinations, weekdays. The raw
// import (RawTextPool, its own for each import) and the transfer-file reader
// (PooledText) hand out one shared copy of a text they have just seen
// instead of a new string per item. A small table that
// forgets the older of two texts that meet: a text that is not found is
// simply made anew. GUI thread only, like the readers.
//
// The transfer reader's pooled texts are kept for good in a store of a few
// megabytes and handed out as strings over that store (QString::fromRawData):
// copying such a string to the thousands of items that hold it costs neither
// an allocation nor the atomic count of a shared string. Once the store is
// full, a new text is an ordinary shared string.
inline bool SameText(const QString& pooled, QStringView text) {
    const qsizetype n = text.size();
    if (pooled.size() != n)
        return false;
    // A few characters (a category, a class text) compare faster here than
    // by a call.
    const char16_t* kept = reinterpret_cast<const char16_t*>(pooled.constData());
    if (n > 8)
        return std::memcmp(kept, text.utf16(), size_t(n) * 2) == 0;
    for (qsizetype k = 0; k < n; ++k) {
        if (kept[k] != text.utf16()[k])
            return false;
    }
    return true;
}

// A text kept for good: a string over the store, or an ordinary one when
// the store is full.
inline QString KeptText(QStringView text) {
    constexpr qsizetype kBlock = 1 << 15; // characters
    constexpr qsizetype kMostBlocks = 64; // 4 MB in all
    static std::vector<std::unique_ptr<char16_t[]>> blocks;
    static qsizetype free = 0;
    if (text.size() > free) {
        if (blocks.size() >= size_t(kMostBlocks) || text.size() > kBlock / 16)
            return text.toString();
        blocks.push_back(std::make_unique<char16_t[]>(size_t(kBlock)));
        free = kBlock;
    }
    char16_t* kept = blocks.back().get() + (kBlock - free);
    std::copy(text.utf16(), text.utf16() + text.size(), kept);
    free -= text.size();
    return QString::fromRawData(reinterpret_cast<const QChar*>(kept), text.size());
}

struct PooledTextSlot {
    size_t hash = 0;
    QString text;
};

// The slots of a pool: two a text. A text found in neither takes the first,
// whose text moves to the second, so that two texts that meet in one slot
// (the many texts of a station make that likely) no longer push each other
// out. Kept beside the text, the hash settles most look-ups without reading
// the text. `make` gives the text kept for one not found.
using PooledTextSlots = std::array<PooledTextSlot, 2048>;
template <typename Make> QString FindOrKeep(PooledTextSlots& pool, QStringView text, Make&& make) {
    if (text.isEmpty())
        return {};
    const size_t hash = kvx::ShortTextHash(text);
    PooledTextSlot* slots = &pool[(hash % pool.size()) & ~size_t(1)];
    for (int way = 0; way < 2; ++way) {
        if (slots[way].hash == hash && SameText(slots[way].text, text))
            return slots[way].text;
    }
    slots[1] = std::move(slots[0]);
    slots[0].hash = hash;
    slots[0].text = make(text);
    return slots[0].text;
}

inline QString PooledText(QStringView text) {
    static PooledTextSlots pool;
    return FindOrKeep(pool, text, KeptText);
}

// The same for a text already made.
inline QString PooledText(const QString& text) {
    if (text.isEmpty())
        return text;
    return PooledText(QStringView(text));
}

// The shared texts of one raw import, made where the import starts and
// freed with it: nothing of one file stays in it for the next. Its texts are
// ordinary shared strings, which the document's items hold on after the
// pool has gone.
class RawTextPool {
public:
    QString Text(QStringView text) {
        return FindOrKeep(slots_, text, [](QStringView kept) { return kept.toString(); });
    }

private:
    PooledTextSlots slots_;
};

// A shared string that many owners take a copy of. Each copy adds one to
// the string's count of owners, and that atomic add is the dearest part of a
// copy: the import hands the same category, name and destination to train
// after train. So the counts are added a batch at a time, ahead of the
// copies that take them, and the ones no copy took are given back when the
// string goes from here. A copy is an ordinary shared string like any other:
// it holds one count of its own and gives back nothing but that.
class PrepaidText {
public:
    PrepaidText() = default;
    explicit PrepaidText(QString text) : text_(std::move(text)) {}
    PrepaidText(PrepaidText&& other) noexcept
        : text_(std::move(other.text_)), paid_(std::exchange(other.paid_, 0)) {}
    PrepaidText& operator=(PrepaidText&& other) noexcept {
        if (this != &other) {
            GiveBack();
            text_ = std::move(other.text_);
            paid_ = std::exchange(other.paid_, 0);
        }
        return *this;
    }
    PrepaidText(const PrepaidText&) = delete;
    PrepaidText& operator=(const PrepaidText&) = delete;
    ~PrepaidText() { GiveBack(); }

    const QString& Get() const { return text_; }

    QString Copy() {
        QString::DataPointer& kept = text_.data_ptr();
        // A text of no characters, or one over characters it does not own,
        // has no count.
        if (kept.d_ptr() == nullptr)
            return text_;
        if (paid_ == 0) {
            kept.d_ptr()->ref_.fetchAndAddRelaxed(kBatch);
            paid_ = kBatch;
        }
        --paid_;
        return QString(QString::DataPointer(kept.d_ptr(), kept.data(), kept.size));
    }

private:
    static constexpr int kBatch = 256;

    void GiveBack() {
        // Never the last count: the string kept here holds one of its own.
        if (paid_ > 0)
            text_.data_ptr().d_ptr()->ref_.fetchAndAddOrdered(-paid_);
        paid_ = 0;
    }

    QString text_;
    int paid_ = 0;
};

// The texts each train has of its own (its key, its number, its time): the
// import writes them one after the other into a block of characters that the
// strings made of them share, instead of allocating a string for each.
// Every text is followed by a '\0', as any string's characters are. A string
// made here is an ordinary shared string: the block lives as long as any of
// them does, and whoever changes one gets a copy of its own first, as with
// any shared string. The strings of one block are only ever read; once the
// import has let go of the block, an only remaining one may grow in place
// (its owner alone can see the characters behind it).
class RawTextBlock {
public:
    // The two parts as one text (empty rather than null when both are).
    QString Joined(QStringView first, QStringView second = {}) {
        const qsizetype size = first.size() + second.size();
        if (size == 0)
            return QString(QLatin1StringView(""));
        if (size >= kLongest) {
            QString own(size, Qt::Uninitialized);
            Write(reinterpret_cast<char16_t*>(own.data()), first, second);
            return own;
        }
        if (size + 1 > free_) {
            QString block(kBlock, Qt::Uninitialized);
            at_ = reinterpret_cast<char16_t*>(block.data());
            block_ = PrepaidText(std::move(block));
            free_ = kBlock;
        }
        Write(at_, first, second);
        at_[size] = u'\0';
        QString text = block_.Copy(); // one more owner of the block
        text.data_ptr().ptr = at_;
        text.data_ptr().size = size;
        at_ += size + 1;
        free_ -= size + 1;
        return text;
    }

private:
    static constexpr qsizetype kBlock = 2048; // characters
    // Longer texts (none a station writes) are strings of their own.
    static constexpr qsizetype kLongest = 64;

    static void Write(char16_t* out, QStringView first, QStringView second) {
        out = std::copy(first.utf16(), first.utf16() + first.size(), out);
        std::copy(second.utf16(), second.utf16() + second.size(), out);
    }

    // The block is written only through at_, taken before any string shares
    // it (writing through the string would copy it once shared).
    PrepaidText block_;
    char16_t* at_ = nullptr;
    qsizetype free_ = 0;
};
