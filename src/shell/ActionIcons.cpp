#include "shell/ActionIcons.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

namespace ActionIcons {

namespace {

// A command that cannot run now: its picture grey and faint, so that the
// ones that can run stand out (the pictures are dark on light already, and
// a plain grey of them would hardly differ).
QImage Faded(const QImage& image) {
    QImage faded = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < faded.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(faded.scanLine(y));
        for (int x = 0; x < faded.width(); ++x) {
            const int grey = qGray(line[x]);
            line[x] = qRgba(grey, grey, grey, qAlpha(line[x]) * 35 / 100);
        }
    }
    return faded;
}

} // namespace

QString File(const QString& name, int size) {
    if (name.startsWith(QStringLiteral("korvanex/"))) {
        // Ours are drawn on the 16-pixel grid; twice that stays on it.
        const QString file = QStringLiteral(":/icons/") + name + QStringLiteral(".svg");
        return QFile::exists(file) ? file : QString();
    }
    // Breeze draws some pictures anew for 32 pixels; the others are drawn on
    // the 16-pixel grid.
    if (size >= 32) {
        const QString large = QStringLiteral(":/icons/breeze/32/") + name + QStringLiteral(".svg");
        if (QFile::exists(large))
            return large;
    }
    const QString small = QStringLiteral(":/icons/breeze/16/") + name + QStringLiteral(".svg");
    return QFile::exists(small) ? small : QString();
}

QIcon Icon(const QString& name) {
    QIcon icon;
    for (const int size : {16, 32}) {
        QSvgRenderer renderer(File(name, size));
        if (!renderer.isValid())
            return {};
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        renderer.render(&painter);
        painter.end();
        icon.addPixmap(QPixmap::fromImage(image));
        icon.addPixmap(QPixmap::fromImage(Faded(image)), QIcon::Disabled);
    }
    return icon;
}

} // namespace ActionIcons
