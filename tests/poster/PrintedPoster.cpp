/*
 * Rebuilds what a printed poster shows, page by page and in millimetres from the top-left corner,
 * so that positions can be compared and overlaps found. Read drives it: Ghostscript runs the
 * PostScript behind a tracing prologue, and the trace becomes pages of marks in painting order.
 * The PostScript text then supplies the imported pictures, and pdftotext the words of the PDF. The
 * trace has to be read first, because pictures and words are only attached to pages that already
 * exist.
 */
#include "poster/PrintedPoster.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cmath>

namespace printedposter {

namespace {

constexpr double kMmPerPoint = 25.4 / 72;
// One unit of the post-processor's fragments: 72 / 2.54 device pixels of
// 1/600 inch.
constexpr double kMmPerUnit = 1.2;
// About 3.4016 points; SourceOf recognises the post-processor's fragments by exactly this scale.
constexpr double kPointsPerUnit = kMmPerUnit / kMmPerPoint;

// Runs before the poster and reports every painting operation on stdout, one
// line each, in the default user space (points, y upwards):
//   F|S|I page r g b a d llx lly urx ury
//   T page r g b a d llx lly urx ury cllx clly curx cury hex-of-the-string
//   P width height            (end of a page)
// a and d are the x and y scale of the coordinate system in use, against
// the default user space.
const char* const kTracer = R"PS(%!PS
/kvxT-page 1 def
/kvxT-num { 30 string cvs print ( ) print } bind def
/kvxT-head {
  print ( ) print userdict /kvxT-page get kvxT-num
  currentrgbcolor 3 -1 roll kvxT-num exch kvxT-num kvxT-num
  matrix currentmatrix matrix defaultmatrix matrix invertmatrix matrix concatmatrix
  dup 0 get kvxT-num 3 get kvxT-num
} bind def
/kvxT-box {
  gsave matrix defaultmatrix setmatrix { pathbbox } stopped { 0 0 0 0 } if grestore
  4 -1 roll kvxT-num 3 -1 roll kvxT-num exch kvxT-num kvxT-num
} bind def
/kvxT-hex { { 16 2 string cvrs dup length 1 eq { (0) print } if print } forall } bind def
/fill { (F) kvxT-head kvxT-box (\n) print systemdict /fill get exec } bind def
/eofill { (F) kvxT-head kvxT-box (\n) print systemdict /eofill get exec } bind def
/stroke { (S) kvxT-head gsave { strokepath } stopped pop kvxT-box grestore (\n) print
  systemdict /stroke get exec } bind def
/kvxT-rectpath { newpath 4 2 roll moveto 1 index 0 rlineto 0 exch rlineto neg 0 rlineto closepath } bind def
/rectfill { 4 copy gsave kvxT-rectpath (F) kvxT-head kvxT-box (\n) print grestore
  systemdict /rectfill get exec } bind def
/rectstroke { 4 copy gsave kvxT-rectpath (S) kvxT-head { strokepath } stopped pop kvxT-box (\n) print grestore
  systemdict /rectstroke get exec } bind def
/show { dup (T) kvxT-head
  gsave currentpoint newpath moveto false charpath flattenpath kvxT-box grestore
  gsave clippath kvxT-box grestore
  dup kvxT-hex (\n) print systemdict /show get exec } bind def
/image { (I) kvxT-head gsave newpath 0 0 moveto 1 0 lineto 1 1 lineto 0 1 lineto closepath kvxT-box grestore
  (\n) print systemdict /image get exec } bind def
<< /EndPage { exch pop dup 0 eq {
     (P ) print currentpagedevice /PageSize get aload pop exch kvxT-num kvxT-num (\n) print
     userdict /kvxT-page userdict /kvxT-page get 1 add put } if 2 ne } bind >> setpagedevice
)PS";

// Blocks until the program ends, for at most 300000 ms (five minutes). A program that does not
// start, crashes or runs out of time gives an empty result and fills error with its stderr text. A
// non-zero exit code alone does not count as failure, and error then stays as it was.
QByteArray Run(const QString& program, const QStringList& arguments, QString* error) {
    QProcess p;
    p.start(program, arguments);
    if (!p.waitForFinished(300000) || p.exitStatus() != QProcess::NormalExit) {
        *error = program + QStringLiteral(" failed: ") + QString::fromLocal8Bit(p.readAllStandardError());
        return {};
    }
    return p.readAllStandardOutput();
}

// Tells who painted a mark from the scales in use. Both within 0.001 of 3.4016 in size, whatever
// their sign, mean a fragment, so this test must come before the sign test. Otherwise a positive y
// scale (y upwards) means a picture, and a negative or zero one the report.
Source SourceOf(double a, double d) {
    if (std::abs(std::abs(a) - kPointsPerUnit) < 1e-3 && std::abs(std::abs(d) - kPointsPerUnit) < 1e-3)
        return Source::Fragment;
    return d > 0 ? Source::Picture : Source::Report;
}

// A box of the default user space (points, y upwards) on a page of the
// given height (points), in millimetres from the top-left corner.
QRectF PaperBox(double llx, double lly, double urx, double ury, double pageHeight) {
    // The y axis is turned over, so the upper edge ury becomes the top: on a page 720 points high,
    // y from 576 to 648 becomes 25.4 to 50.8 mm from the top.
    return QRectF(QPointF(llx * kMmPerPoint, (pageHeight - ury) * kMmPerPoint),
                  QPointF(urx * kMmPerPoint, (pageHeight - lly) * kMmPerPoint));
}

// Collects raw marks until a P line closes their page, since the page height needed to turn the
// boxes over is only known then. Pages are counted by these P lines, not by the page field of the
// marks, and marks after the last P line are dropped.
void ReadTrace(const QString& trace, PrintedPoster& poster) {
    struct Raw {
        Mark mark;
        double box[4];
        double clip[4];
    };
    std::vector<std::vector<Raw>> pages(1);
    for (const QString& line : trace.split(u'\n', Qt::SkipEmptyParts)) {
        const QStringList f = line.split(u' ', Qt::SkipEmptyParts);
        if (f.isEmpty())
            continue;
        if (f[0] == QLatin1String("P") && f.size() >= 3) {
            Page page;
            page.size = QSizeF(f[1].toDouble() * kMmPerPoint, f[2].toDouble() * kMmPerPoint);
            const double height = f[2].toDouble();
            std::vector<Raw>& raws = pages.back();
            for (size_t i = 0; i < raws.size(); ++i) {
                Raw& raw = raws[i];
                // The position in the trace is the painting order, on which Page::Covering relies.
                raw.mark.order = int(i);
                raw.mark.box = PaperBox(raw.box[0], raw.box[1], raw.box[2], raw.box[3], height);
                if (raw.mark.IsText())
                    raw.mark.clip = PaperBox(raw.clip[0], raw.clip[1], raw.clip[2], raw.clip[3], height);
                page.marks.push_back(raw.mark);
            }
            poster.pages.push_back(std::move(page));
            pages.emplace_back();
            continue;
        }
        // Kind, page, three colour values, two scales and four box edges make 11 fields; shorter
        // lines are no marks.
        if (f.size() < 11)
            continue;
        Raw raw{};
        const QString kind = f[0];
        raw.mark.kind = kind == QLatin1String("F")   ? Mark::Kind::Fill
                        : kind == QLatin1String("S") ? Mark::Kind::Stroke
                        : kind == QLatin1String("T") ? Mark::Kind::Text
                                                     : Mark::Kind::Image;
        raw.mark.colour =
            QColor::fromRgbF(float(f[2].toDouble()), float(f[3].toDouble()), float(f[4].toDouble()));
        raw.mark.source = SourceOf(f[5].toDouble(), f[6].toDouble());
        for (int i = 0; i < 4; ++i)
            raw.box[i] = f[7 + i].toDouble();
        if (raw.mark.IsText() && f.size() >= 15) {
            for (int i = 0; i < 4; ++i)
                raw.clip[i] = f[11 + i].toDouble();
            // An empty string prints no hex digits and leaves 15 fields, so the mark keeps its
            // clip box but has no text.
            if (f.size() >= 16)
                raw.mark.text = QString::fromLatin1(QByteArray::fromHex(f[15].toLatin1()));
        }
        pages.back().push_back(raw);
    }
}

// Finds each startText and takes the first placement, bounding box and page marker after it; that
// marker's number, counted from 1, names the page. The member pointer into selects the page's list
// to fill. An import lacking one of the three, or naming an untraced page, is skipped, and the
// search goes on behind its start text.
void ReadPictures(const QString& ps, PrintedPoster& poster, const QString& startText,
                  std::vector<Picture> Page::*into) {
    const QRegularExpression start(QRegularExpression::escape(startText));
    static const QRegularExpression place(
        QStringLiteral(" ([-0-9.Ee]+) ([-0-9.Ee]+) translate\\s+([-0-9.Ee]+) ([-0-9.Ee]+) scale"));
    static const QRegularExpression bbox(
        QStringLiteral("%%BoundingBox: ([-0-9.]+) ([-0-9.]+) ([-0-9.]+) ([-0-9.]+)"));
    static const QRegularExpression title(QStringLiteral("%%Title: ([^\r\n]*)"));
    static const QRegularExpression marker(QStringLiteral("\\(%%\\[Page: (\\d+)\\]%%\\)"));
    qsizetype at = 0;
    while (true) {
        const auto s = start.match(ps, at);
        if (!s.hasMatch())
            break;
        at = s.capturedEnd();
        const auto p = place.match(ps, at);
        const auto b = bbox.match(ps, at);
        const auto m = marker.match(ps, at);
        if (!p.hasMatch() || !b.hasMatch() || !m.hasMatch())
            continue;
        const int page = m.captured(1).toInt();
        if (page < 1 || page > int(poster.pages.size()))
            continue;
        const double left = p.captured(1).toDouble(), base = p.captured(2).toDouble();
        const double sx = p.captured(3).toDouble(), sy = p.captured(4).toDouble();
        const double llx = b.captured(1).toDouble(), lly = b.captured(2).toDouble();
        const double urx = b.captured(3).toDouble(), ury = b.captured(4).toDouble();
        Picture picture;
        // Placement is in fragment units with y downwards, while the bounding box has y upwards,
        // hence base minus ury for the top. With left 10, base 50, scales 0.1 and a bounding box 0
        // 0 200 100, the picture spans 12 to 36 mm across and 48 to 60 mm down.
        picture.box = QRectF(QPointF((left + llx * sx) * kMmPerUnit, (base - ury * sy) * kMmPerUnit),
                             QPointF((left + urx * sx) * kMmPerUnit, (base - lly * sy) * kMmPerUnit));
        // A title beyond the page marker cannot belong to this picture, so the file name then
        // stays empty.
        const auto t = title.match(ps, at);
        if (t.hasMatch() && t.capturedStart() < m.capturedStart())
            picture.file = t.captured(1).trimmed();
        (poster.pages[size_t(page - 1)].*into).push_back(picture);
    }
}

// Expects each page tag and each word on a line of its own. The page tags are counted to find the
// page, and words before the first one or beyond the traced pages are ignored. The coordinates
// already run downwards from the top, so they only need converting from points.
void ReadWords(const QString& xhtml, PrintedPoster& poster) {
    static const QRegularExpression page(QStringLiteral("<page width=\"([0-9.]+)\" height=\"([0-9.]+)\">"));
    static const QRegularExpression word(
        QStringLiteral("<word xMin=\"([-0-9.]+)\" yMin=\"([-0-9.]+)\" xMax=\"([-0-9.]+)\" "
                       "yMax=\"([-0-9.]+)\">([^<]*)</word>"));
    int index = -1;
    for (const QString& line : xhtml.split(u'\n')) {
        if (page.match(line).hasMatch()) {
            ++index;
            continue;
        }
        const auto w = word.match(line);
        if (!w.hasMatch() || index < 0 || index >= int(poster.pages.size()))
            continue;
        QString text = w.captured(5);
        // The ampersand comes last: decoded first, "&amp;lt;" would end up as "<" instead of the
        // literal "&lt;".
        text.replace(QStringLiteral("&lt;"), QStringLiteral("<"))
            .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
            .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
            .replace(QStringLiteral("&apos;"), QStringLiteral("'"))
            .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        Word found;
        found.text = text;
        found.box =
            QRectF(QPointF(w.captured(1).toDouble() * kMmPerPoint, w.captured(2).toDouble() * kMmPerPoint),
                   QPointF(w.captured(3).toDouble() * kMmPerPoint, w.captured(4).toDouble() * kMmPerPoint));
        poster.pages[size_t(index)].words.push_back(found);
    }
}

} // namespace

// Compares whole words with case, so a part of a word or a phrase of several words finds nothing.
std::vector<Word> Page::WordsOf(const QString& text) const {
    std::vector<Word> found;
    for (const Word& w : words)
        if (w.text == text)
            found.push_back(w);
    return found;
}

// Lists the marks painted after the given one whose common area exceeds margin in both width and
// height; with margin 0, boxes that merely touch do not count. Only boxes are compared, not the
// painted shapes. The pointers lead into marks and hold only while that list is unchanged.
std::vector<const Mark*> Page::Covering(const Mark& mark, double margin) const {
    std::vector<const Mark*> over;
    for (const Mark& other : marks) {
        if (other.order <= mark.order)
            continue;
        const QRectF common = mark.box.intersected(other.box);
        if (common.width() > margin && common.height() > margin)
            over.push_back(&other);
    }
    return over;
}

PrintedPoster PrintedPoster::Read(const QString& mergedPostScript, const QString& pdf) {
    PrintedPoster poster;
    QFile merged(mergedPostScript);
    if (!merged.open(QIODevice::ReadOnly)) {
        poster.error = QStringLiteral("cannot read ") + mergedPostScript;
        return poster;
    }
    const QByteArray bytes = merged.readAll();
    QTemporaryDir dir;
    const QString traced = dir.filePath(QStringLiteral("traced.ps"));
    {
        // The inner block closes the file, and so flushes it, before Ghostscript opens it.
        QFile out(traced);
        if (!out.open(QIODevice::WriteOnly)) {
            poster.error = QStringLiteral("cannot write ") + traced;
            return poster;
        }
        // The tracer must precede the poster, so that its painting operators are redefined before
        // the first one is used.
        out.write(kTracer);
        out.write(bytes);
    }
    // The nullpage device renders nothing, and -q keeps Ghostscript's own messages out of stdout,
    // which carries the trace.
    const QString trace = QString::fromLatin1(Run(
        QStringLiteral("gs"),
        {QStringLiteral("-q"), QStringLiteral("-dNOPAUSE"), QStringLiteral("-dBATCH"),
         QStringLiteral("-dNOSAFER"), QStringLiteral("-r720"), QStringLiteral("-sDEVICE=nullpage"), traced},
        &poster.error));
    ReadTrace(trace, poster);
    // Latin-1 maps each byte to one character, so binary data in the PostScript cannot upset the
    // search.
    const QString text = QString::fromLatin1(bytes);
    // Neither start text contains the other, so waggon pictures and backgrounds stay in separate
    // lists.
    ReadPictures(text, poster, QStringLiteral("VALDERN EPS WAGENGRAFIK IMPORT START"), &Page::pictures);
    ReadPictures(text, poster, QStringLiteral("VALDERN EPS IMPORT START"), &Page::backgrounds);
    if (!pdf.isEmpty())
        ReadWords(QString::fromUtf8(Run(QStringLiteral("pdftotext"),
                                        {QStringLiteral("-bbox-layout"), QStringLiteral("-enc"),
                                         QStringLiteral("UTF-8"), pdf, QStringLiteral("-")},
                                        &poster.error)),
                  poster);
    // Keeps an earlier message, which tells more about the cause.
    if (poster.pages.empty() && poster.error.isEmpty())
        poster.error = QStringLiteral("no page traced");
    return poster;
}

// Pairs marks by page and painting order, and counts a pair when an edge differs by more than
// tolerance or the texts differ. Unpaired marks count one each: 12 against 10 adds 2. A mark
// inserted early shifts the later pairs, so it can raise the count by far more than one. worst may
// be null and covers paired marks only.
int MovedMarks(const PrintedPoster& a, const PrintedPoster& b, double tolerance, double* worst) {
    int moved = 0;
    double largest = 0;
    const size_t pages = std::max(a.pages.size(), b.pages.size());
    for (size_t p = 0; p < pages; ++p) {
        // Stands in for a page that one poster lacks, so all marks of the other's page count as
        // moved.
        const std::vector<Mark> none;
        const auto& ma = p < a.pages.size() ? a.pages[p].marks : none;
        const auto& mb = p < b.pages.size() ? b.pages[p].marks : none;
        const size_t common = std::min(ma.size(), mb.size());
        moved += int(std::max(ma.size(), mb.size()) - common);
        for (size_t i = 0; i < common; ++i) {
            const QRectF& x = ma[i].box;
            const QRectF& y = mb[i].box;
            const double d = std::max({std::abs(x.left() - y.left()), std::abs(x.right() - y.right()),
                                       std::abs(x.top() - y.top()), std::abs(x.bottom() - y.bottom())});
            largest = std::max(largest, d);
            if (d > tolerance || ma[i].text != mb[i].text)
                ++moved;
        }
    }
    if (worst)
        *worst = largest;
    return moved;
}

// A positive margin lets inner stick out by that much on each side; a negative one demands
// clearance.
bool Inside(const QRectF& inner, const QRectF& outer, double margin) {
    return inner.left() >= outer.left() - margin && inner.right() <= outer.right() + margin &&
           inner.top() >= outer.top() - margin && inner.bottom() <= outer.bottom() + margin;
}

} // namespace printedposter
