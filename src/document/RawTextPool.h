#pragma once

#include <QString>
#include <QStringView>

#include <array>

// The short texts of a station repeat from train to train: class texts
// ("2.Kl"), car numbers, pictogram letters, destinations, weekdays. The raw
// import and the transfer-file reader hand out one shared copy of a text
// they have just seen instead of a new string per item. A small table that
// forgets on collision: a text that is not found is simply made anew. GUI
// thread only, like the readers.
inline bool SameText(const QString& pooled, QStringView text) {
    if (pooled.size() != text.size())
        return false;
    const auto* a = reinterpret_cast<const char16_t*>(pooled.constData());
    const char16_t* b = text.utf16();
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (a[i] != b[i])
            return false;
    }
    return true;
}

struct PooledTextSlot {
    size_t hash = 0;
    QString text;
};

// The pool's slot for a text.
inline PooledTextSlot& PoolSlot(QStringView text, size_t& hash) {
    static std::array<PooledTextSlot, 1024> pool;
    // The texts are short: a plain multiplicative hash spreads them well
    // enough and costs a fraction of qHash's. Kept beside the text, it
    // settles most look-ups without reading the text.
    hash = size_t(text.size());
    for (QChar c : text)
        hash = hash * 31 + c.unicode();
    return pool[hash % pool.size()];
}

inline QString PooledText(QStringView text) {
    if (text.isEmpty())
        return {};
    size_t hash = 0;
    PooledTextSlot& slot = PoolSlot(text, hash);
    if (slot.hash != hash || !SameText(slot.text, text)) {
        slot.hash = hash;
        slot.text = text.toString();
    }
    return slot.text;
}

// The same for a text already made: a text not in the pool is shared as it is.
inline QString PooledText(const QString& text) {
    if (text.isEmpty())
        return text;
    size_t hash = 0;
    PooledTextSlot& slot = PoolSlot(text, hash);
    if (slot.hash != hash || !SameText(slot.text, text)) {
        slot.hash = hash;
        slot.text = text;
    }
    return slot.text;
}
