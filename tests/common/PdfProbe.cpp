/*
 * Runs the poppler command-line tools on a PDF and turns their output into values a test can
 * compare. The text queries parse what RunTool returns, and Render lets pdftoppm write a PNG and
 * loads it. BoxOf and InkBox then search such an image for coloured or dark pixels. Failures
 * surface as empty results or -1, not as exceptions.
 */
#include "common/PdfProbe.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace pdfprobe {

namespace {

QString RunTool(const QString& program, const QStringList& arguments) {
    QProcess p;
    p.setProgram(program);
    p.setArguments(arguments);
    p.start();
    // A tool that cannot be started ends here as well as one that takes over 60 seconds. The exit
    // code is not consulted, so callers judge by the output alone.
    if (!p.waitForFinished(60000))
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

int PageCount(const QString& pdfFile) {
    const QString info = RunTool(QStringLiteral("pdfinfo"), {pdfFile});
    // The multiline option lets ^ match at the start of each line, as the page count is not on the
    // first.
    const auto m =
        QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)"), QRegularExpression::MultilineOption)
            .match(info);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

QString Title(const QString& pdfFile) {
    const QString info = RunTool(QStringLiteral("pdfinfo"), {pdfFile});
    const auto m =
        QRegularExpression(QStringLiteral("^Title:\\s+([^\\n]*)$"), QRegularExpression::MultilineOption)
            .match(info);
    return m.hasMatch() ? m.captured(1) : QString();
}

QSizeF PageSizePoints(const QString& pdfFile, int page) {
    const QString info =
        RunTool(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                            QString::number(page), pdfFile});
    // The pattern starts at "size:" because pdfinfo puts the page number before that word when a
    // page range is given.
    const auto m = QRegularExpression(QStringLiteral("size:\\s+([0-9.]+) x ([0-9.]+) pts")).match(info);
    return m.hasMatch() ? QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()) : QSizeF();
}

QString Text(const QString& pdfFile) {
    return RunTool(QStringLiteral("pdftotext"),
                   {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdfFile, QStringLiteral("-")});
}

QImage Render(const QString& pdfFile, int dpi, int page, bool gray) {
    QTemporaryDir dir;
    const QString prefix = dir.filePath(QStringLiteral("page"));
    // With -singlefile the output is exactly the prefix plus ".png", without a page number.
    QStringList args{QStringLiteral("-r"),   QString::number(dpi),         QStringLiteral("-f"),
                     QString::number(page),  QStringLiteral("-l"),         QString::number(page),
                     QStringLiteral("-png"), QStringLiteral("-singlefile")};
    if (gray)
        args << QStringLiteral("-gray");
    args << pdfFile << prefix;
    RunTool(QStringLiteral("pdftoppm"), args);
    // The image is loaded before the temporary directory is removed on return. RGB32 gives gray
    // pages the 32-bit pixels that the box searches read.
    return QImage(prefix + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
}

QRect BoxOf(const QImage& image, QRgb colour, int tolerance) {
    // The limits start inverted, so the first match sets all four, and right stays -1 when nothing
    // matches. The tolerance holds per channel: with 40, pure red still matches (215, 40, 40) but
    // not (214, 40, 40).
    int left = image.width(), top = image.height(), right = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = line[x];
            if (qAbs(qRed(p) - qRed(colour)) <= tolerance && qAbs(qGreen(p) - qGreen(colour)) <= tolerance &&
                qAbs(qBlue(p) - qBlue(colour)) <= tolerance) {
                left = qMin(left, x);
                right = qMax(right, x);
                top = qMin(top, y);
                bottom = qMax(bottom, y);
            }
        }
    }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

QRect InkBox(const QImage& image, const QRect& area, int threshold) {
    // Clipping keeps the scan inside the image; an area wholly outside gives an empty box. The
    // result is in image coordinates, not relative to the area.
    const QRect r = area.intersected(image.rect());
    int left = image.width(), top = image.height(), right = -1, bottom = -1;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = r.left(); x <= r.right(); ++x) {
            // The threshold itself is not ink: with 128, gray 127 counts and 128 does not.
            if (qGray(line[x]) < threshold) {
                left = qMin(left, x);
                right = qMax(right, x);
                top = qMin(top, y);
                bottom = qMax(bottom, y);
            }
        }
    }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

QRect InkBox(const QImage& image, int threshold) {
    return InkBox(image, image.rect(), threshold);
}

} // namespace pdfprobe
