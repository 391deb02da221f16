#pragma once

#include <QImage>
#include <QString>

// Looks into PDF files the way a person would: page count, extracted text and
// a raster of a page, made with the poppler tools (an independent reader, so
// the tests do not only ask Ghostscript about its own output).
namespace pdfprobe {

int PageCount(const QString& pdfFile);
// The document's title as a PDF reader shows it.
QString Title(const QString& pdfFile);
QString Text(const QString& pdfFile);
// Page (from 1) rendered at the given resolution; null image on failure.
QImage Render(const QString& pdfFile, int dpi, int page = 1, bool gray = false);
// Page size in PostScript points, as the PDF states it.
QSizeF PageSizePoints(const QString& pdfFile, int page = 1);

// Bounding box (pixels) of the pixels whose colour is within tolerance of the
// given colour; an empty rectangle when there are none.
QRect BoxOf(const QImage& image, QRgb colour, int tolerance = 40);
// Bounding box of all pixels that are not (near) white.
QRect InkBox(const QImage& image, int threshold = 128);
QRect InkBox(const QImage& image, const QRect& area, int threshold = 128);

} // namespace pdfprobe
