/*
 * Turns cell text, HTML or plain, into lines of styled runs and joins such lines back into a
 * string. Parse scans from left to right: readTag and readEntity decode what starts at a position,
 * while the text between tags collects in a pending string. That string goes to Builder before a
 * tag or a CR takes effect, so it gets the look that held where it stood. Builder keeps the open
 * fonts, the bold depth and the current line until Finish hands over the result.
 */
#include "platform/MiniHtml.h"

#include <QHash>

#include <vector>

namespace kvx {

namespace {

// The part of the look that font tags nest. Bold is a counter in Builder instead, so bold and font
// tags may overlap without closing each other.
struct Style {
    QString face;
    qreal pointSize = 8;
    QColor color;
    QColor background;
};

// Collects runs and lines while Parse walks the text. fonts_ starts with the look of base and
// never gets empty, so fonts_.back() is always valid. Finish moves the result out and must be the
// last call.
class Builder {
public:
    explicit Builder(const HtmlRun& base) : base_(base) {
        fonts_.push_back({base.face, base.pointSize, base.color, base.background});
    }

    void Text(QStringView text) {
        if (text.isEmpty())
            return;
        const Style& style = fonts_.back();
        const bool bold = base_.bold || boldDepth_ > 0;
        // Text in the same look extends the last run, so an unknown tag in the middle of a word
        // does not split it into two runs.
        if (!line_.isEmpty()) {
            HtmlRun& last = line_.last();
            if (last.face == style.face && last.pointSize == style.pointSize && last.bold == bold &&
                last.color == style.color && last.background == style.background) {
                last.text += text;
                return;
            }
        }
        line_.append(
            HtmlRun{text.toString(), style.face, style.pointSize, bold, style.color, style.background});
        lineOpen_ = true;
    }

    void Break() {
        result_.lines.append(line_);
        line_.clear();
        lineOpen_ = false;
        afterBreak_ = true;
    }

    // Something was written since the last break (text or an empty line's tags).
    void MarkLine() { lineOpen_ = true; }

    // Counts the depth, so nested bold ends with the outermost closing tag. A surplus closing tag
    // is ignored and cannot turn off the bold of base.
    void Bold(bool open) {
        if (open)
            ++boldDepth_;
        else if (boldDepth_ > 0)
            --boldDepth_;
    }

    // Starts from a copy of the current font, so an attribute that is absent or does not parse
    // keeps the outer value. The push happens even when nothing changed, because the matching
    // closing tag pops one entry.
    void OpenFont(const QHash<QString, QString>& attributes) {
        Style style = fonts_.back();
        if (const auto it = attributes.constFind(QStringLiteral("face")); it != attributes.constEnd())
            style.face = it->trimmed();
        if (const auto it = attributes.constFind(QStringLiteral("size")); it != attributes.constEnd()) {
            QString size = it->trimmed();
            if (size.endsWith(QLatin1String("pt"), Qt::CaseInsensitive))
                size.chop(2);
            bool ok = false;
            const qreal value = size.trimmed().toDouble(&ok);
            if (ok && value > 0)
                style.pointSize = value;
        }
        if (const auto it = attributes.constFind(QStringLiteral("color")); it != attributes.constEnd()) {
            const QColor color = QColor::fromString(it->trimmed());
            if (color.isValid())
                style.color = color;
        }
        if (const auto it = attributes.constFind(QStringLiteral("bgcolor")); it != attributes.constEnd()) {
            const QColor color = QColor::fromString(it->trimmed());
            if (color.isValid())
                style.background = color;
        }
        fonts_.push_back(style);
    }

    void CloseFont() {
        if (fonts_.size() > 1)
            fonts_.pop_back();
    }

    void Background(const QString& file) { result_.backgroundFile = file; }

    HtmlText Finish() {
        // A break at the very end opens no further line; an unbroken last line
        // counts only when it holds text.
        if (!line_.isEmpty() || (lineOpen_ && !afterBreak_))
            result_.lines.append(line_);
        return std::move(result_);
    }

private:
    HtmlRun base_;
    std::vector<Style> fonts_;
    int boldDepth_ = 0;
    HtmlLine line_;
    bool lineOpen_ = false;
    // Set by the first break and not reset. Tags alone after the last break thus add no line in
    // Finish, while an input of tags without text or break still yields one empty line.
    bool afterBreak_ = false;
    HtmlText result_;
};

bool isNameChar(QChar c) {
    return c.isLetterOrNumber() || c == u'-' || c == u'_' || c == u':';
}

// Reads the tag that starts at text[pos] == '<'. Gives the position after
// its '>' or -1 when no tag starts here.
qsizetype readTag(QStringView text, qsizetype pos, QString& name, bool& closing,
                  QHash<QString, QString>& attributes) {
    qsizetype i = pos + 1;
    const qsizetype n = text.size();
    closing = false;
    if (i < n && text[i] == u'/') {
        closing = true;
        ++i;
    }
    const qsizetype nameStart = i;
    while (i < n && isNameChar(text[i]))
        ++i;
    // A "<" followed by a blank, as in "a < b", has no name and stays text.
    if (i == nameStart)
        return -1;
    name = text.mid(nameStart, i - nameStart).toString().toLower();
    attributes.clear();
    while (i < n) {
        while (i < n && text[i].isSpace())
            ++i;
        if (i >= n)
            return -1;
        if (text[i] == u'>')
            return i + 1;
        if (text[i] == u'/') {
            ++i;
            continue;
        }
        const qsizetype attrStart = i;
        while (i < n && isNameChar(text[i]))
            ++i;
        if (i == attrStart)
            return -1; // something that is no attribute: not a tag
        const QString attr = text.mid(attrStart, i - attrStart).toString().toLower();
        while (i < n && text[i].isSpace())
            ++i;
        QString value;
        if (i < n && text[i] == u'=') {
            ++i;
            while (i < n && text[i].isSpace())
                ++i;
            if (i < n && (text[i] == u'"' || text[i] == u'\'')) {
                const QChar quote = text[i++];
                const qsizetype valueStart = i;
                // Inside quotes a ">" does not end the tag. Without the closing quote there is no
                // tag at all.
                while (i < n && text[i] != quote)
                    ++i;
                if (i >= n)
                    return -1;
                value = text.mid(valueStart, i - valueStart).toString();
                ++i;
            } else {
                const qsizetype valueStart = i;
                // A slash belongs to an unquoted value, so background=/tmp/a.png is read whole.
                while (i < n && !text[i].isSpace() && text[i] != u'>')
                    ++i;
                value = text.mid(valueStart, i - valueStart).toString();
            }
        }
        attributes.insert(attr, value);
    }
    return -1;
}

// Reads the entity that starts at text[pos] == '&'. Gives the position after
// its ';' and the character, or -1 when no known entity starts here.
qsizetype readEntity(QStringView text, qsizetype pos, QString& out) {
    const qsizetype n = text.size();
    qsizetype end = pos + 1;
    // The name may have at most ten characters, so a stray "&" does not search the whole text. The
    // longest valid hex form, "&#x10FFFF;", has eight and fits.
    while (end < n && end - pos <= 10 && text[end] != u';' && !text[end].isSpace() && text[end] != u'&' &&
           text[end] != u'<')
        ++end;
    if (end >= n || text[end] != u';')
        return -1;
    const QStringView name = text.mid(pos + 1, end - pos - 1);
    if (name.startsWith(u'#')) {
        bool ok = false;
        uint code = 0;
        if (name.size() > 1 && (name[1] == u'x' || name[1] == u'X'))
            code = name.mid(2).toUInt(&ok, 16);
        else
            code = name.mid(1).toUInt(&ok, 10);
        // Zero and numbers above the last Unicode code point are refused and show as typed.
        // "&#65;" and "&#x41;" both give "A".
        if (!ok || code == 0 || code > 0x10FFFF)
            return -1;
        const char32_t ucs = code;
        out = QString::fromUcs4(&ucs, 1);
        return end + 1;
    }
    static const QHash<QString, QString> named{
        {QStringLiteral("nbsp"), QString(QChar(0x00A0))}, {QStringLiteral("lt"), QStringLiteral("<")},
        {QStringLiteral("gt"), QStringLiteral(">")},      {QStringLiteral("amp"), QStringLiteral("&")},
        {QStringLiteral("quot"), QStringLiteral("\"")},   {QStringLiteral("apos"), QStringLiteral("'")},
    };
    const auto it = named.constFind(name.toString().toLower());
    if (it == named.constEnd())
        return -1;
    out = *it;
    return end + 1;
}

QString fileOfLink(QString link) {
    link = link.trimmed();
    // Drops the seven characters of the prefix; the slash that starts an absolute path comes after
    // them and stays.
    if (link.startsWith(QLatin1String("file://"), Qt::CaseInsensitive))
        link.remove(0, 7);
    return link;
}

} // namespace

bool MiniHtml::IsHtml(const QString& text) {
    for (const QChar c : text) {
        if (c.isSpace())
            continue;
        return c == u'<';
    }
    return false;
}

HtmlText MiniHtml::Parse(const QString& html, const HtmlRun& base) {
    Builder builder(base);
    const QStringView text(html);
    const qsizetype n = text.size();
    QString pending;
    QString tagName;
    bool closing = false;
    QHash<QString, QString> attributes;
    QString entity;

    // Has to run before each call that changes the look or ends the line. Otherwise text read
    // earlier would take on the new font or slide into the next line.
    auto flush = [&] {
        builder.Text(pending);
        pending.clear();
    };

    qsizetype i = 0;
    while (i < n) {
        const QChar c = text[i];
        if (c == u'\r') {
            flush();
            builder.Break();
            i += (i + 1 < n && text[i + 1] == u'\n') ? 2 : 1;
            continue;
        }
        if (c == u'\n') {
            ++i;
            continue;
        }
        if (c == u'<') {
            const qsizetype next = readTag(text, i, tagName, closing, attributes);
            // Only the "<" becomes text and the scan goes on right behind it, so a real tag
            // further on is still found.
            if (next < 0) {
                pending += c;
                ++i;
                continue;
            }
            flush();
            builder.MarkLine();
            if (tagName == QLatin1String("font")) {
                if (closing)
                    builder.CloseFont();
                else
                    builder.OpenFont(attributes);
            } else if (tagName == QLatin1String("b")) {
                builder.Bold(!closing);
            } else if (tagName == QLatin1String("br") && !closing) {
                builder.Break();
            } else if (tagName == QLatin1String("body") && !closing) {
                if (const auto it = attributes.constFind(QStringLiteral("background"));
                    it != attributes.constEnd())
                    builder.Background(fileOfLink(*it));
            }
            i = next;
            continue;
        }
        // A decoded character goes straight into pending and is not scanned again, so "&lt;b&gt;"
        // shows as text and makes nothing bold.
        if (c == u'&') {
            const qsizetype next = readEntity(text, i, entity);
            if (next >= 0) {
                pending += entity;
                i = next;
                continue;
            }
        }
        pending += c;
        ++i;
    }
    flush();
    return builder.Finish();
}

HtmlText MiniHtml::Plain(const QString& text, const HtmlRun& base) {
    HtmlText result;
    if (text.isEmpty())
        return result;
    QString normal = text;
    // The pair must go first: with single CRs replaced before it, each CR LF would become two
    // breaks.
    normal.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    normal.replace(u'\r', u'\n');
    // One closing break ends the last line and opens no other: "a\n" gives one line, "a\n\n" gives
    // two, the second empty.
    if (normal.endsWith(u'\n'))
        normal.chop(1);
    const QStringList lines = normal.split(u'\n');
    for (const QString& line : lines) {
        HtmlLine runs;
        if (!line.isEmpty()) {
            HtmlRun run = base;
            run.text = line;
            runs.append(run);
        }
        result.lines.append(runs);
    }
    return result;
}

// A line without runs adds an empty string, so empty lines survive the join.
QString MiniHtml::VisibleText(const HtmlText& html) {
    QStringList lines;
    for (const HtmlLine& line : html.lines) {
        QString text;
        for (const HtmlRun& run : line)
            text += run.text;
        lines.append(text);
    }
    return lines.join(u'\n');
}

} // namespace kvx
