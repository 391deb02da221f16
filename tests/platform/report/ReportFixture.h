#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <ostream>

#include "platform/report/DisplayList.h"
#include "platform/report/PsWriter.h"

// Shared set-up of the report and PostScript tests: our own fonts from the
// staged program folder, and the road from a display list to a PDF.
namespace reportfixture {

// Makes the program folder's fonts (ZR.ttf) known to the font map.
void UseProgramFonts();
// The pictogram font file of the program folder.
QString PictogramFontFile();

QByteArray ReadFile(const QString& path);
void WriteFile(const QString& path, const QByteArray& data);

// Writes PostScript into dir/name.ps and converts it into dir/name.pdf;
// returns the PDF path (empty, with a test failure, when that failed).
QString ToPdf(const QTemporaryDir& dir, const QString& name, const QByteArray& postScript);

// Inserts a fragment before the page-end marker of page n, the way the
// post-processor does it (fragment + marker in place of the marker).
QByteArray InsertBeforePageEnd(const QByteArray& ps, int page, const QByteArray& fragment);
// Inserts a fragment after every "%%EndPageSetup".
QByteArray InsertAfterPageSetup(const QByteArray& ps, const QByteArray& fragment);

} // namespace reportfixture

// Readable texts in test failures.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}
