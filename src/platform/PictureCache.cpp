/*
 * Keeps decoded pictures in two program-wide tables: one by path for what Load reads, one by
 * QImage::cacheKey() for what Transparent computes. Load returns the stored image as a shared
 * copy, so repeated draws of an unchanged file bring the same key and hit the second table too.
 * Neither table has a lock, so calls must not overlap between threads.
 */
#include "platform/PictureCache.h"

#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>

namespace kvx {

namespace {

struct FileEntry {
    QImage image;
    QDateTime modified;
    qint64 size = -1;
};

// Enough for every car and locomotive picture of a station; past that the
// cache starts afresh rather than growing without bound.
constexpr int kMaxEntries = 512;

QHash<QString, FileEntry>& fileCache() {
    static QHash<QString, FileEntry> cache;
    return cache;
}

QHash<qint64, QImage>& keyedCache() {
    static QHash<qint64, QImage> cache;
    return cache;
}

} // namespace

QImage PictureCache::Load(const QString& path) {
    if (path.isEmpty())
        return {};
    const QFileInfo info(path);
    if (!info.isFile())
        return {};
    auto& cache = fileCache();
    const auto it = cache.constFind(path);
    // Time and size must both match; otherwise the file is read again and the insert below
    // replaces its entry.
    if (it != cache.constEnd() && it->modified == info.lastModified() && it->size == info.size())
        return it->image;

    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    QImage image = reader.read();
    // A failed read is not stored, so the next call tries the file again.
    if (image.isNull())
        return {};
    if (cache.size() >= kMaxEntries)
        cache.clear();
    cache.insert(path, FileEntry{image, info.lastModified(), info.size()});
    return image;
}

QImage PictureCache::Transparent(const QImage& image) {
    if (image.isNull() || image.hasAlphaChannel())
        return image;
    auto& cache = keyedCache();
    const qint64 key = image.cacheKey();
    const auto it = cache.constFind(key);
    if (it != cache.constEnd())
        return *it;

    QImage keyed = image.convertToFormat(QImage::Format_ARGB32);
    // The mask drops the alpha byte, so only red, green and blue are compared: 0xFFFF00FF becomes
    // 0x00FF00FF.
    const QRgb transparent = keyed.pixel(0, keyed.height() - 1) & RGB_MASK;
    for (int y = 0; y < keyed.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(keyed.scanLine(y));
        for (int x = 0; x < keyed.width(); ++x) {
            if ((line[x] & RGB_MASK) == transparent)
                line[x] = 0;
        }
    }
    if (cache.size() >= kMaxEntries)
        cache.clear();
    cache.insert(key, keyed);
    return keyed;
}

void PictureCache::Clear() {
    fileCache().clear();
    keyedCache().clear();
}

} // namespace kvx
