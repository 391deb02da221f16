#pragma once

#include <QColor>
#include <QString>

namespace kvx {

// A font as the program names it: family ("Arial", "ZR", ...), size in
// points, style and colour. Which font file draws it is FontMap's business.
struct TextFont {
    QString family = QStringLiteral("Arial");
    double pointSize = 10;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    QColor color = Qt::black;

    bool operator==(const TextFont&) const = default;
};

} // namespace kvx
