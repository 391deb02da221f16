#pragma once

#include <QByteArray>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include "platform/report/DisplayList.h"

namespace kvx {

// How a document is put on paper.
struct PrintSetup {
    // The print scale: report millimetres appear at scale/100 on the paper.
    double scalePercent = 100;
    // Paper width x height in mm; empty: each page's report page size.
    QSizeF paperSize;
    QString title;
};

// Writes display lists as PostScript, following docs/postscript-contract.md:
// one "%%EndPageSetup" per page, every page ending in "LH" CR LF
// "(%%[Page: n]%%) pop", a y-down coordinate system of 1/600 inch at both
// markers, every font embedded (Type 42), 7-bit ASCII with CR LF, each file
// complete in itself. Knows PostScript, nothing of trains.
class PsWriter {
public:
    explicit PsWriter(PrintSetup setup = {}) : setup_(std::move(setup)) {}

    QByteArray Write(const DisplayDocument& document) const;
    // The font families of the document that no installed face can draw
    // (their texts would be missing from the output).
    static QStringList MissingFonts(const DisplayDocument& document);

    // Writes the file; false with a German message when it cannot be
    // written or a font of the document is missing.
    bool WriteFile(const DisplayDocument& document, const QString& file, QString* error = nullptr) const;

    // A number as PostScript wants it: "." as decimal separator, at most
    // four decimals, no exponent.
    static QByteArray Number(double value);
    // A PostScript string literal "(...)" of the text in ISO Latin 1, with
    // parentheses, backslash, "%" and everything outside printable ASCII
    // written as escapes, so the literal is 7-bit clean and can never look
    // like a page marker. Characters outside Latin 1 become "?".
    static QByteArray StringLiteral(const QString& text);
    // The lines that give a PDF made of the file its title (every character
    // of it): the one at the head of every file, and what a file made of
    // several appends so that the last title given is its own.
    static QByteArray TitleMark(const QString& title);

private:
    PrintSetup setup_;
};

} // namespace kvx
