// The position marker: a coloured line across the train rows of every page
// at the showcase's place along the platform, with a circle at each end.

#include "document/VLTrack.h"
#include "platform/Exception.h"
#include "platform/StringGrid.h"
#include "poster/VLEPS.h"
#include "settings/VLConfigurationData.h"

void TVLEPS::embedPositionMarkerOnAllPages(QString& ps, const QString& sectionLetter, int sectionPercentage,
                                           bool circles) const {
    if (!PositionMarker)
        return;
    const VLConfigurationData* settings = VLConfigurationData::Instance();
    if (!settings)
        throw kvx::FileError(VLConfigurationData::LastError());
    const TVLTrack* track = PrintedReport.CurrentTrack;
    if (!track)
        return;

    const auto fmt = [](double v) { return FormatNumber(v); };
    const int pages = countPSPages(ps);
    const int perPage = TrainsPerPage;
    const double d = getColumnDivisor();
    const double column = settings->TRAINSPLITTER_SHORT_WIN7 / d;
    const double a = (settings->KORREKTUR_WIN7_STARTTRAIN_LEFT + settings->POSITION_StartTrain_LEFT) / d - 4;
    const double b = column * 44 + a;

    for (int page = 1; page <= pages; ++page) {
        const int rows =
            page < pages ? perPage : static_cast<int>(track->Trains.size()) - (pages - 1) * perPage;

        double start = 0, width = 0;
        if (sectionLetter.isEmpty()) {
            start = a;
            width = b - a;
        } else {
            bool found = false;
            if (sectionLetter.contains(QStringLiteral("vor "))) {
                found = true;
                start = a;
            }
            double cur = a;
            for (int c = 6; c <= 50; ++c) {
                cur += column - 0.125;
                const QString cell = track->Grid ? track->Grid->Cell(c, 1) : QString();
                if (cell == sectionLetter) {
                    found = true;
                    start = cur;
                } else if (found && !cell.isEmpty()) {
                    width = cur - start;
                    break;
                }
            }
        }
        if (!(start > 0))
            continue;
        if (width == 0)
            width = b - start;
        double x = start + width * sectionPercentage / 100;
        double y0 = getStartTop() + 2.25;
        const double h = getTrainStep() * rows;

        double r1 = 26, r2 = 26, c1 = 8, c2 = 8;
        if (Language == QLatin1String("DE/EN/FR") && PosterWidth != 297) {
            r1 = 9.5;
            if (sectionPercentage <= 23 || sectionPercentage >= 77) {
                r1 = 0;
                c1 = 3;
            }
        }
        if (PosterWidth == 297) {
            r1 = r1 / 1065 * 297 * 0.95;
            r2 = r2 / 1065 * 297 * 0.95;
            c1 = c1 / 1065 * 297 * 0.75;
            c2 = c2 / 1065 * 297 * 0.75;
            y0 *= 0.85;
            x = x * 1.0275 + 1.5;
        }

        const auto colour = static_cast<unsigned>(PositionLineColor);
        const QString rgb = fmt((colour & 255u) / 255.0) + QStringLiteral(" ") +
                            fmt(((colour >> 8) & 255u) / 255.0) + QStringLiteral(" ") +
                            fmt(((colour >> 16) & 255u) / 255.0);
        const double lineWidth = PositionLineWidth / 10.0;
        const QString p = QString::number(page);

        QString f = QStringLiteral("\n %% VALDERN HORIZONTALE POSITIONSLINIE SEITE ") + p +
                    QStringLiteral(" START \n") + QStringLiteral(" gsave \n") +
                    QStringLiteral(" 72 2.54 div dup scale \n") + QStringLiteral(" newpath \n") +
                    QStringLiteral(" ") + fmt(x) + QStringLiteral(" ") + fmt(y0 - r1) +
                    QStringLiteral(" moveto \n") + QStringLiteral(" ") + fmt(x) + QStringLiteral(" ") +
                    fmt(y0 + h + r2) + QStringLiteral(" lineto \n") + QStringLiteral(" ") + fmt(lineWidth) +
                    QStringLiteral(" setlinewidth \n") + QStringLiteral(" ") + rgb +
                    QStringLiteral(" setrgbcolor \n") + QStringLiteral(" stroke \n");
        if (circles) {
            const auto circle = [&](double cy, double radius) {
                f += QStringLiteral(" ") + fmt(x) + QStringLiteral(" ") + fmt(cy) + QStringLiteral(" ") +
                     fmt(radius) + QStringLiteral(" 0 360 arc closepath \n ") + QStringLiteral(" ") + rgb +
                     QStringLiteral(" setrgbcolor fill \n ") + QStringLiteral(" stroke \n ");
            };
            circle(y0 - r1, c1);
            circle(y0 + h + r2, c2);
        }
        f += QStringLiteral(" grestore \n") +
             QStringLiteral(" %% VALDERN HORIZONTALE POSITIONSLINIE SEITE ") + p + QStringLiteral(" ENDE \n");
        InsertBeforePageMarker(ps, page, f);
    }
}
