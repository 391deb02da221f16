#pragma once

#include <QColor>
#include <QList>
#include <QString>

namespace kvx {

// One run of cell text in one look. Every field is filled: what no tag
// sets comes from the cell's own font.
struct HtmlRun {
    QString text;
    QString face;
    qreal pointSize = 8;
    bool bold = false;
    QColor color;      // font colour
    QColor background; // text background; invalid when none

    friend bool operator==(const HtmlRun& a, const HtmlRun& b) {
        return a.text == b.text && a.face == b.face && a.pointSize == b.pointSize && a.bold == b.bold &&
               a.color == b.color && a.background == b.background;
    }
};

using HtmlLine = QList<HtmlRun>;

struct HtmlText {
    QList<HtmlLine> lines;
    QString backgroundFile; // <body background="file://...">, without "file://"
};

// The small HTML that grid cells carry:
//   <font face="Arial" size="8pt" color="#RRGGBB" bgcolor="#RRGGBB"> ... </font>
//   <b> ... </b>, <br>, <body background="file://path">,
//   &nbsp; &lt; &gt; &amp; &quot; &apos; &#NNN; &#xHH;
// A line ends at CR (CR LF counts once) or <br>. A lone LF is dropped, so a
// line that keeps its LF inside its font tag gets no empty line after it; a
// break at the very end opens no further line. Other tags are skipped, and a
// "<" or "&" that starts no tag or entity stays as text.
class MiniHtml {
public:
    // Whether a cell text is HTML: its first character after blanks is "<".
    static bool IsHtml(const QString& text);

    // The lines of an HTML text; `base` gives the look outside every tag.
    static HtmlText Parse(const QString& text, const HtmlRun& base);

    // The lines of a plain text (CR LF, LF or CR end a line), all in `base`.
    static HtmlText Plain(const QString& text, const HtmlRun& base);

    // The visible text, lines joined by "\n" (for hints).
    static QString VisibleText(const HtmlText& html);
};

} // namespace kvx
