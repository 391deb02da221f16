#pragma once

#include <QHashFunctions>
#include <QString>
#include <QStringView>

#include <array>

// The short texts of a raw-data file repeat from train to train: class texts
// ("2.Kl"), car numbers, pictogram letters, destinations. The import hands
// out one shared copy of a text it has just seen instead of a new string per
// item. A small table that forgets on collision: a text that is not found is
// simply made anew. GUI thread only, like the import.
inline QString PooledText(QStringView text) {
    if (text.isEmpty())
        return {};
    static std::array<QString, 512> pool;
    QString& slot = pool[qHash(text) % pool.size()];
    if (slot != text)
        slot = text.toString();
    return slot;
}
