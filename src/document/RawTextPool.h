#pragma once

#include <QString>
#include <QStringView>

#include <array>

// The short texts of a raw-data file repeat from train to train: class texts
// ("2.Kl"), car numbers, pictogram letters, destinations. The import hands
// out one shared copy of a text it has just seen instead of a new string per
// item. A small table that forgets on collision: a text that is not found is
// simply made anew. GUI thread only, like the import.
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

inline QString PooledText(QStringView text) {
    if (text.isEmpty())
        return {};
    struct Slot {
        size_t hash = 0;
        QString text;
    };
    static std::array<Slot, 1024> pool;
    // The texts are short: a plain multiplicative hash spreads them well
    // enough and costs a fraction of qHash's. Kept beside the text, it
    // settles most look-ups without reading the text.
    size_t hash = size_t(text.size());
    for (QChar c : text)
        hash = hash * 31 + c.unicode();
    Slot& slot = pool[hash % pool.size()];
    if (slot.hash != hash || !SameText(slot.text, text)) {
        slot.hash = hash;
        slot.text = text.toString();
    }
    return slot.text;
}
