// The position marker: a coloured line across the train rows of every page
// at the showcase's place along the platform, with a circle at each end.

#include <vector>

#include "document/VLTrack.h"
#include "platform/Exception.h"
#include "platform/StringGrid.h"
#include "poster/PosterGeometry.h"
#include "poster/VLEPS.h"
#include "settings/VLConfigurationData.h"

void TVLEPS::embedPositionMarkerOnAllPages(QString& ps, const QString& sectionLetter, int sectionPercentage,
                                           bool circles) const {
    if (!PositionMarker)
        return;
    VLConfigurationData::Required();
    const TVLTrack* track = PrintedReport.CurrentTrack;
    if (!track)
        return;

    // The section along the formation, in millimetres of the report from
    // the band's left edge: from the column of its letter in the track's
    // section-letter row to the column of the next letter, where the
    // header's letter boxes stand.
    const PosterGeometry geometry;
    const double a = geometry.TrainAreaLeft(), b = geometry.TrainAreaRight();
    bool found = false, closed = false;
    double start = 0, width = 0;
    if (sectionLetter.isEmpty()) {
        found = closed = true;
        start = a;
        width = b - a;
    } else {
        // "vor " names the stretch before the first section letter.
        if (sectionLetter.contains(QStringLiteral("vor "))) {
            found = true;
            start = a;
        }
        for (int c = 6; c <= 50; ++c) {
            const double cur = geometry.LetterColumnLeft(c);
            const QString cell = track->Grid ? track->Grid->Cell(c, 1) : QString();
            if (cell == sectionLetter) {
                found = true;
                start = cur;
            } else if (found && !cell.isEmpty()) {
                width = cur - start;
                closed = true;
                break;
            }
        }
    }
    // A section letter that is not in the row gives no marker.
    if (!found)
        return;
    // The last section runs to the end of the train area.
    if (!closed)
        width = b - start;
    const double x = start + width * sectionPercentage / 100;

    // Sizes of the marker, laid out for the unscaled poster.
    const double f = PaperScale();
    double r1 = 26, r2 = 26, c1 = 8, c2 = 8;
    if (Language == QLatin1String("DE/EN/FR") && PosterWidth != 297) {
        r1 = 9.5;
        if (sectionPercentage <= 23 || sectionPercentage >= 77) {
            r1 = 0;
            c1 = 3;
        }
    }
    r1 *= f;
    r2 *= f;
    c1 *= f;
    c2 *= f;

    const auto fmt = [](double v) { return FormatNumber(v); };
    const auto colour = static_cast<unsigned>(PositionLineColor);
    const QString rgb = fmt((colour & 255u) / 255.0) + QStringLiteral(" ") +
                        fmt(((colour >> 8) & 255u) / 255.0) + QStringLiteral(" ") +
                        fmt(((colour >> 16) & 255u) / 255.0);
    const double lineWidth = PositionLineWidth / 10.0 * f;

    const int pages = countPSPages(ps);
    for (int page = 1; page <= pages; ++page) {
        // The line runs across the train rows printed on the page.
        std::vector<const TVLPrintedReport::Row*> rows;
        for (const TVLPrintedReport::Row& row : PrintedReport.Rows)
            if (row.Page == page)
                rows.push_back(&row);
        if (rows.empty())
            continue;
        const TVLPrintedReport::Row& first = *rows.front();
        const TVLPrintedReport::Row& last = *rows.back();
        const double mx = ToUnits(first.Left + x);
        const double y0 = ToUnits(first.Top) + 2.25 * f;
        const double h = ToUnits(last.Top + last.Height - first.Top);
        const QString p = QString::number(page);

        QString fragment = QStringLiteral("\n %% VALDERN HORIZONTALE POSITIONSLINIE SEITE ") + p +
                           QStringLiteral(" START \n") + QStringLiteral(" gsave \n") +
                           QStringLiteral(" 72 2.54 div dup scale \n") + QStringLiteral(" newpath \n") +
                           QStringLiteral(" ") + fmt(mx) + QStringLiteral(" ") + fmt(y0 - r1) +
                           QStringLiteral(" moveto \n") + QStringLiteral(" ") + fmt(mx) +
                           QStringLiteral(" ") + fmt(y0 + h + r2) + QStringLiteral(" lineto \n") +
                           QStringLiteral(" ") + fmt(lineWidth) + QStringLiteral(" setlinewidth \n") +
                           QStringLiteral(" ") + rgb + QStringLiteral(" setrgbcolor \n") +
                           QStringLiteral(" stroke \n");
        if (circles) {
            const auto circle = [&](double cy, double radius) {
                fragment += QStringLiteral(" ") + fmt(mx) + QStringLiteral(" ") + fmt(cy) +
                            QStringLiteral(" ") + fmt(radius) + QStringLiteral(" 0 360 arc closepath \n ") +
                            QStringLiteral(" ") + rgb + QStringLiteral(" setrgbcolor fill \n ") +
                            QStringLiteral(" stroke \n ");
            };
            circle(y0 - r1, c1);
            circle(y0 + h + r2, c2);
        }
        fragment += QStringLiteral(" grestore \n") +
                    QStringLiteral(" %% VALDERN HORIZONTALE POSITIONSLINIE SEITE ") + p +
                    QStringLiteral(" ENDE \n");
        InsertBeforePageMarker(ps, page, fragment);
    }
}
