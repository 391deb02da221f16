#pragma once

#include <QImage>
#include <QString>

namespace kvx {

// Pictures read from files, kept while the file stays the same, so that a
// picture drawn in many cells or redrawn with every row is read only once.
class PictureCache {
public:
    // The picture in the file, or a null image when it cannot be read.
    static QImage Load(const QString& path);

    // The picture with its see-through parts: a picture with an alpha channel
    // keeps it; one without (a Windows bitmap) loses the colour of its
    // bottom-left pixel, as transparent bitmaps do on Windows.
    static QImage Transparent(const QImage& image);

    static void Clear();
};

} // namespace kvx
