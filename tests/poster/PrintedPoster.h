#pragma once

#include <QColor>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <vector>

// Reads a printed poster back the way it lands on the paper, for tests that
// compare where things are: what Ghostscript paints when it runs the merged
// PostScript file (every fill, stroke, text and image in drawing order, with
// its box on the paper), the car pictures the post-processor placed (their
// translate and scale applied to the picture's bounding box) and the words
// of the PDF as poppler reads them. All lengths are millimetres on the paper,
// measured from the page's top-left corner, y downwards.
namespace printedposter {

// Who drew a mark, told by the coordinate system it was drawn in.
enum class Source {
    Report,   // the report's own drawing (millimetres at the print scale)
    Fragment, // a fragment of the post-processor (class boxes, pictograms, marker)
    Picture,  // the inside of an EPS picture (car pictures, background)
};

struct Mark {
    enum class Kind { Fill, Stroke, Text, Image };
    Kind kind = Kind::Fill;
    Source source = Source::Report;
    int order = 0; // drawing order on its page: later marks lie over earlier ones
    QRectF box;    // painted area; for a text the box of its glyph outlines
    QColor colour; // fill, stroke or text colour
    QString text;  // Text: the string shown (its bytes as Latin 1)
    QRectF clip;   // Text: the clip area in force

    bool IsText() const { return kind == Kind::Text; }
};

// A car picture of the post-processor: the picture's bounding box as its
// fragment's translate and scale put it on the paper.
struct Picture {
    QRectF box;
    QString file; // the "%%Title:" of the EPS, when it has one
};

// A word of the PDF text.
struct Word {
    QRectF box;
    QString text;
};

struct Page {
    QSizeF size;
    std::vector<Mark> marks;
    std::vector<Picture> pictures;
    std::vector<Picture> backgrounds; // the background graphic, placed the same way
    std::vector<Word> words;

    // The words that are exactly this text.
    std::vector<Word> WordsOf(const QString& text) const;
    // The marks that are painted after `mark` and overlap it by more than
    // `margin` in both directions.
    std::vector<const Mark*> Covering(const Mark& mark, double margin = 0.05) const;
};

class PrintedPoster {
public:
    // Reads the merged PostScript file of a job and its PDF. A failure to run
    // the tools leaves `error` set and the pages empty.
    static PrintedPoster Read(const QString& mergedPostScript, const QString& pdf);

    std::vector<Page> pages;
    QString error;
};

// Number of marks of two readings whose boxes differ by more than the
// tolerance (the readings are compared page by page, mark by mark, and a
// missing or extra mark counts as moved); `worst` gets the largest move.
int MovedMarks(const PrintedPoster& a, const PrintedPoster& b, double tolerance, double* worst = nullptr);

// True when the box lies inside the other, give or take the margin.
bool Inside(const QRectF& inner, const QRectF& outer, double margin);

} // namespace printedposter
