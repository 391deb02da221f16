#include "shell/ActionIcons.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

namespace ActionIcons {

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
    }
    return icon;
}

} // namespace ActionIcons
