#include "platform/PdfCheck.h"

#include <QDir>
#include <QFile>

// The library's old pointer type is not used here.
#define POINTERHOLDER_TRANSITION 4
#include <qpdf/Pl_Discard.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <exception>
#include <string>

namespace kvx {

namespace {

// Takes the tokens of a page's content and keeps nothing: reading them
// through is the check.
class IgnoreContent : public QPDFObjectHandle::ParserCallbacks {
public:
    void handleObject(QPDFObjectHandle) override {}
    void handleEOF() override {}
};

} // namespace

int PdfCheck::Pages(const QString& path, QString* problem, QString* detail) {
    const auto fail = [&](const QString& what, const std::string& words) {
        if (problem)
            *problem = QStringLiteral("Die PDF-Datei \"%1\" %2").arg(QDir::toNativeSeparators(path), what);
        if (detail)
            *detail = QString::fromStdString(words);
        return 0;
    };
    const QString damaged = QStringLiteral("ist unvollständig oder beschädigt.");
    try {
        QPDF pdf;
        pdf.setSuppressWarnings(true);
        // A file that needs repair is a damaged file: no table is rebuilt.
        pdf.setAttemptRecovery(false);
        pdf.processFile(QFile::encodeName(path).constData());
        const std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(pdf).getAllPages();
        if (pages.empty())
            return fail(QStringLiteral("enthält keine Seite."), {});
        for (const QPDFPageObjectHelper& page : pages) {
            IgnoreContent ignore;
            QPDFPageObjectHelper(page).parseContents(&ignore);
        }
        // Writing the file to nowhere reads every object and decodes every
        // stream (fonts, pictures, pages) that a reader would decode.
        Pl_Discard nowhere;
        QPDFWriter writer(pdf);
        writer.setOutputPipeline(&nowhere);
        writer.setDecodeLevel(qpdf_dl_generalized);
        writer.write();
        if (pdf.anyWarnings()) {
            const std::vector<QPDFExc> warnings = pdf.getWarnings();
            return fail(damaged, warnings.empty() ? std::string() : warnings.front().what());
        }
        return int(pages.size());
    } catch (const std::exception& e) {
        return fail(damaged, e.what());
    }
}

} // namespace kvx
