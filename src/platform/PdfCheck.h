#pragma once

#include <QString>

namespace kvx {

// Reads a PDF file back whole, as a reader that shows or prints it would:
// the cross-reference table and the trailer, every object, every stream
// decoded (fonts, pictures, the pages' contents), the pages counted. Ghostscript may end without an error
// after a write of its output or of one of its scratch files failed (a full
// disk), leaving a PDF that ends early or holds damaged streams; only a file
// that passes this check replaces a poster.
class PdfCheck {
public:
    // The pages of a complete PDF; 0 when the file is no complete PDF with
    // pages: *problem (when given) then says so in German, naming the file,
    // and *detail (when given) holds the reader's own words for the log.
    static int Pages(const QString& path, QString* problem = nullptr, QString* detail = nullptr);
};

} // namespace kvx
