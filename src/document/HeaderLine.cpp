/*
 * Splits a header line at its semicolons and joins fields back, adding the leading one that
 * splitting skips.
 */
#include "document/HeaderLine.h"

QStringList HeaderLineFields(const QString& line) {
    QStringList fields;
    QString buffer;
    const auto close = [&] {
        fields << (buffer.trimmed().isEmpty() ? QString() : buffer);
        buffer.clear();
    };
    const qsizetype start = line.startsWith(u';') ? 1 : 0;
    for (qsizetype i = start; i < line.size(); ++i) {
        if (line.at(i) == u';')
            close();
        else
            buffer += line.at(i);
    }
    // Only unclosed text makes a last field: ";A;;B" gives A, empty and B, "A;" just A.
    if (!buffer.isEmpty())
        close();
    return fields;
}

QString JoinHeaderLine(const QStringList& fields) {
    QString line = QStringLiteral(";");
    for (const QString& field : fields)
        line += field + u';';
    return line;
}
