#pragma once

#include <QString>
#include <QStringView>

#include "platform/TextPool.h"

#include <cstdint>
#include <string>
#include <utility>

// A text of a formation item (its number, class text, pictogram letters):
// an id into the shared pool of item texts. A station's tens of thousands of
// items repeat a few hundred texts, so each distinct text is kept once,
// counted by its holders and freed with the last of them; an item holds four
// bytes for a text instead of a string. It reads as a const QString (or a
// QStringView); a new value is assigned as a whole. GUI thread only, like
// the document.
class ItemText {
public:
    ItemText() = default;
    explicit ItemText(const QString& text) : id_(Intern(text)) {}
    explicit ItemText(QStringView text) : id_(Intern(text)) {}
    ItemText(const ItemText& other) : id_(other.id_) { Retain(id_); }
    ItemText(ItemText&& other) noexcept : id_(std::exchange(other.id_, 0)) {}
    ~ItemText() { Release(id_); }

    ItemText& operator=(const ItemText& other) {
        Retain(other.id_);
        Release(id_);
        id_ = other.id_;
        return *this;
    }
    ItemText& operator=(ItemText&& other) noexcept {
        if (this != &other) {
            Release(id_);
            id_ = std::exchange(other.id_, 0);
        }
        return *this;
    }
    ItemText& operator=(const QString& text) { return *this = ItemText(text); }
    ItemText& operator=(QStringView text) { return *this = ItemText(text); }

    // The pool's string; valid while some item holds the text.
    const QString& text() const { return id_ == 0 ? Empty() : TextOf(id_); }
    operator const QString&() const { return text(); }
    operator QStringView() const { return text(); }

    // What callers ask of the text most.
    bool isEmpty() const { return id_ == 0; }
    qsizetype size() const { return text().size(); }
    QString trimmed() const { return text().trimmed(); }
    template <typename T> bool contains(const T& what) const { return text().contains(what); }
    template <typename T> bool startsWith(const T& what) const { return text().startsWith(what); }
    QChar operator[](qsizetype i) const { return text()[i]; }
    std::string toStdString() const { return text().toStdString(); }
    void clear() { *this = ItemText(); }
    // The text with more appended, as a new pooled text.
    template <typename T> ItemText& operator+=(const T& more) {
        QString longer = text();
        longer += more;
        return *this = longer;
    }

    template <typename T> friend bool operator==(const ItemText& a, const T& b) { return a.text() == b; }
    friend bool operator==(const ItemText& a, const ItemText& b) { return a.id_ == b.id_; }

    // The number of distinct texts the pool holds now (for tests and
    // benchmarks).
    static std::size_t PoolSize();

    // Copies texts for a maker of many at once (the raw import makes every
    // item of a train in one pass): the holders' counts are looked up once
    // for all copies. The empty text, which most items hold several times
    // over, is not counted (nobody reads its count): counting it would make
    // each copy wait for the one before to store the same count (without a
    // pool there is no other text to count). Valid until the next text is
    // interned.
    class Copier {
    public:
        Copier() : counts_(pool_ != nullptr ? pool_->Counts() : nullptr) {}
        ItemText operator()(const ItemText& text) const {
            const std::uint32_t id = text.id_;
            if (id != 0)
                ++counts_[id];
            return ItemText(id, Counted());
        }

    private:
        std::uint32_t* counts_;
    };

private:
    struct Counted {};
    // Takes an id whose holder is counted already.
    ItemText(std::uint32_t id, Counted) : id_(id) {}
    static std::uint32_t Intern(QStringView text);
    static std::uint32_t Intern(const QString& text);
    static void Retain(std::uint32_t id) {
        if (id != 0)
            pool_->Retain(id);
    }
    static void Release(std::uint32_t id) {
        if (id != 0)
            pool_->Release(id);
    }
    // A text other than the empty one exists only once the pool does, so
    // counting holders reads the pointer without asking whether it is made:
    // an item copied takes no more than its counts.
    static kvx::TextPool& Pool() { return pool_ != nullptr ? *pool_ : MakePool(); }
    static kvx::TextPool& MakePool();
    // Never destroyed: items of static objects may go after it would.
    static inline kvx::TextPool* pool_ = nullptr;
    static const QString& TextOf(std::uint32_t id);
    static const QString& Empty();

    // 0 is the empty text, which the pool does not hold.
    std::uint32_t id_ = 0;
};
