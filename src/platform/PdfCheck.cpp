#include "platform/PdfCheck.h"

#include <QDir>
#include <QFile>

// The library's C interface: its C++ headers do not build as C++20 with
// every compiler the project uses.
#include <qpdf/qpdf-c.h>

namespace kvx {

int PdfCheck::Pages(const QString& path, QString* problem, QString* detail) {
    qpdf_data pdf = qpdf_init();
    qpdf_silence_errors(pdf);
    qpdf_set_suppress_warnings(pdf, QPDF_TRUE);
    // A file that needs repair is a damaged file: no table is rebuilt.
    qpdf_set_attempt_recovery(pdf, QPDF_FALSE);
    int pages = 0;
    if ((qpdf_read(pdf, QFile::encodeName(path).constData(), nullptr) & QPDF_ERRORS) == 0) {
        // Reads every object and decodes every stream (fonts, pictures,
        // pages) as a reader would; any complaint is damage.
        const QPDF_ERROR_CODE checked = qpdf_check_pdf(pdf);
        if ((checked & (QPDF_ERRORS | QPDF_WARNINGS)) == 0 && !qpdf_more_warnings(pdf))
            pages = qpdf_get_num_pages(pdf);
    }
    QString words;
    if (qpdf_has_error(pdf))
        words = QString::fromUtf8(qpdf_get_error_full_text(pdf, qpdf_get_error(pdf)));
    else if (qpdf_more_warnings(pdf))
        words = QString::fromUtf8(qpdf_get_error_full_text(pdf, qpdf_next_warning(pdf)));
    qpdf_cleanup(&pdf);
    if (pages > 0)
        return pages;
    if (problem)
        *problem =
            QStringLiteral("Die PDF-Datei \"%1\" %2")
                .arg(QDir::toNativeSeparators(path),
                     words.isEmpty() && pages == 0 ? QStringLiteral("enthält keine Seite.")
                                                   : QStringLiteral("ist unvollständig oder beschädigt."));
    if (detail)
        *detail = words;
    return 0;
}

} // namespace kvx
