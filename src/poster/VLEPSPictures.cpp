// The car pictures of the poster pages and the marks drawn on each car: class
// box, class and car number, pictograms and extra destination.

#include <QFileInfo>

#include <cmath>

#include "document/VLTrack.h"
#include "document/VLTrain.h"
#include "document/VLWaggon.h"
#include "platform/Environment.h"
#include "platform/Exception.h"
#include "platform/Paths.h"
#include "platform/TextCodec.h"
#include "platform/TextFile.h"
#include "poster/VLEPS.h"
#include "settings/VLConfigurationData.h"

namespace {

const VLConfigurationData& Settings() {
    const VLConfigurationData* settings = VLConfigurationData::Instance();
    if (!settings)
        throw kvx::FileError(VLConfigurationData::LastError());
    return *settings;
}

// The widths whose geometry is known: the showcase posters and the A4
// control print.
bool HasPictureGeometry(double width) {
    return width == 1050 || width == 1065 || width == 297;
}

} // namespace

double TVLEPS::getColumnDivisor() const {
    if (PosterWidth == 1065)
        return Collective ? 11.96 : 12;
    if (PosterWidth == 1050)
        return Collective ? 12.21 : 12.24875;
    if (PosterWidth == 297)
        return 44.5;
    return 12;
}

double TVLEPS::getTrainStep() const {
    if (PosterWidth == 1050)
        return 21.64;
    if (PosterWidth == 297)
        return 5.9625;
    return 22.09;
}

double TVLEPS::getStartTop() const {
    const double base = 31.9;
    if (PosterWidth == 1065)
        return LargeHeader ? base + 66.9 : base;
    if (PosterWidth == 1050)
        return LargeHeader ? base + 64.95 : base - 0.55;
    if (PosterWidth == 297)
        return LargeHeader ? base : base - 23.28;
    return base;
}

double TVLEPS::getRowTop(int row) const {
    return getStartTop() + getTrainStep() * (row - 1);
}

double TVLEPS::getWaggonLeft(const TVLWaggon* item) const {
    const VLConfigurationData& s = Settings();
    const double d = getColumnDivisor();
    double x = (s.KORREKTUR_WIN7_STARTTRAIN_LEFT + s.POSITION_StartTrain_LEFT) / d + 1.5;
    x += s.TRAINSPLITTER_SHORT_WIN7 / d * (item->GridCol - 6);
    if (PosterWidth == 297)
        x -= 1.1;
    if (Collective)
        x -= 0.875;
    return x;
}

double TVLEPS::getWaggonWidth(const TVLWaggon* item) const {
    const VLConfigurationData& s = Settings();
    const double d = getColumnDivisor();
    const bool alternative = item->IsWaggon && item->DiffWidthIndex == 1;
    if (item->Length == 1)
        return (alternative ? s.TRAINSPLITTER_SHORT_1_WIN7 : s.TRAINSPLITTER_SHORT_WIN7) / d;
    if (item->Length == 2)
        return (alternative ? s.TRAINSPLITTER_LONG_1_WIN7 : s.TRAINSPLITTER_LONG_WIN7) / d;
    // Heads and arrows take one column of the track grid, as every column
    // counts one short-car width in getWaggonLeft.
    return s.TRAINSPLITTER_SHORT_WIN7 / d;
}

QStringList TVLEPS::loadWaggonEPS(const TVLWaggon* item) const {
    const QString file = item->EpsImageFile();
    if (QFileInfo(file).isFile())
        return kvx::TextFile::ReadLines(file);
    // Picture names are stored as "folder\name", and the library may spell
    // folders and files in another letter case.
    if (!item->ImageFile.isEmpty()) {
        const QString folder = item->IsWaggon ? getWaggonImagePath() : getTractionUnitImagePath();
        const QString found =
            kvx::Paths::FindCaseInsensitive(folder, item->ImageFile + QStringLiteral(".eps"));
        if (!found.isEmpty() && QFileInfo(found).isFile())
            return kvx::TextFile::ReadLines(found);
    }
    // The library keeps "notfound.eps" in its root, the current folder of the
    // process after the start; the library folder is asked first so that a
    // changed current folder does not lose it.
    const QString inLibrary = getTempPath() + QStringLiteral("notfound.eps");
    if (QFileInfo(inLibrary).isFile())
        return kvx::TextFile::ReadLines(inLibrary);
    return kvx::TextFile::ReadLines(QStringLiteral("notfound.eps"));
}

void TVLEPS::getBoundingBox(const QStringList& eps, double& width, double& height) {
    for (const QString& line : eps) {
        if (!line.contains(QStringLiteral("%%BoundingBox:")))
            continue;
        QString rest = line;
        rest.remove(QStringLiteral("%%BoundingBox: "));
        const QStringList parts = rest.split(QLatin1Char(' '));
        if (parts.size() >= 4) {
            double values[4];
            for (int i = 0; i < 4; ++i) {
                bool ok = false;
                values[i] = parts.at(i).toDouble(&ok);
                if (!ok)
                    throw kvx::ConvertError(
                        QStringLiteral("'%1' ist kein gültiger Gleitkommawert").arg(parts.at(i)));
            }
            width = values[2] - values[0];
            height = values[3] - values[1];
        }
        return; // later lines are not looked at
    }
}

void TVLEPS::insertWaggonGraphic(QString& ps, int page, const QString& epsText, double top, double left,
                                 double scaleX, double scaleY) const {
    if (!HasPictureGeometry(PosterWidth))
        return;
    const QString block =
        QStringLiteral("\n %% VALDERN EPS WAGENGRAFIK IMPORT START \n") + QStringLiteral(" gsave \n") +
        QStringLiteral(" 72 2.54 div dup scale \n") + QStringLiteral(" 0 0 moveto \n") + QStringLiteral(" ") +
        FormatNumber(left) + QStringLiteral(" ") + FormatNumber(top) + QStringLiteral(" translate \n") +
        QStringLiteral(" ") + FormatNumber(scaleX) + QStringLiteral(" ") + FormatNumber(scaleY) +
        QStringLiteral(" ") + QStringLiteral("scale \n") + QStringLiteral(" 180 rotate \n") +
        QStringLiteral(" -1 1 scale \n") + QStringLiteral(" /showpage { } def \n") +
        QStringLiteral(" %%EPS \n") + epsText + QStringLiteral("\n %% EPS \n") +
        QStringLiteral(" grestore \n") + QStringLiteral(" showpage \n") + QStringLiteral(" %%EOF \n") +
        QStringLiteral(" %% VALDERN EPS IMPORT ENDE \n");
    InsertBeforePageMarker(ps, page, block);
}

void TVLEPS::setWaggonImagesOnPS(QString& ps) {
    const VLConfigurationData& s = Settings();
    const auto placeItem = [&](const TVLWaggon* item, int page, double top, double left) -> bool {
        if (item->ImageFile.isEmpty())
            return false;
        const QStringList eps = loadWaggonEPS(item);
        double width = -1, height = -1;
        getBoundingBox(eps, width, height);
        if (width == -1 || height == -1)
            return false;
        // A box of zero width or height cannot be scaled to the car.
        if (width == 0 || height == 0)
            return false;
        const double scaleX = (s.EPS_SCALE1 / 100 * Scale) / 4.15 * (203.75 / width) *
                              ((item->SizeWagonLongWidth + item->SizeWagonShortWidth) / 35.5);
        const double scaleY = (s.EPS_SCALE2 / 100 * Scale) / 3.15 * (56.25 / height);
        // The lines joined by CR LF, one after the last.
        insertWaggonGraphic(ps, page, kvx::TextCodec::JoinLines(eps), top, left, scaleX, scaleY);
        if (item->IsWaggon)
            drawWaggonClassOnPS(ps, page, item->Symbols, top, left, item);
        return true;
    };

    if (!Collective) {
        const TVLTrack* track = PrintedReport.CurrentTrack;
        if (!track)
            return;
        const int pages = countPSPages(ps);
        const int perPage = TrainsPerPage;
        if (perPage <= 0)
            return;
        const int trainCount = static_cast<int>(track->Trains.size());
        for (int page = 1; page <= pages; ++page) {
            for (int m = 1; m <= perPage; ++m) {
                const int index = (page - 1) * perPage + m - 1;
                if (index >= trainCount)
                    break;
                const TVLTrain* train = track->Trains.at(index).get();
                double x = 0;
                for (const auto& itemPtr : train->Waggons) {
                    const TVLWaggon* item = itemPtr.get();
                    if (x == 0)
                        x = getWaggonLeft(item);
                    int k = (item->GridRow - 1) % perPage;
                    if (k <= 0)
                        k = k == 0 ? perPage : k + perPage;
                    placeItem(item, page, getRowTop(k + 1), x);
                    x += getWaggonWidth(item);
                }
            }
        }
        return;
    }

    // The collective poster: every track on page 1, one below the other.
    const double gap = PosterWidth == 1065 ? 19.95 : PosterWidth == 1050 ? 19.65 : 0;
    double y = 0;
    for (const TVLTrack* track : PrintedReport.PrintTracks) {
        if (!track)
            continue;
        y += getStartTop();
        for (const auto& train : track->Trains) {
            y += getTrainStep();
            for (const auto& item : train->Waggons)
                placeItem(item.get(), 1, y, getWaggonLeft(item.get()));
        }
        y += gap;
    }
}

namespace {

struct ClassColours {
    WinColor left = 0;
    WinColor right = 0;
    QString number;
};

// The first row of the class table whose text occurs in the car's type.
ClassColours ClassColoursOf(const QString& type, const VLConfigurationData& s) {
    // "2. Kl" holds "2", so looking for the bare code finds both spellings.
    const auto has = [&](const char* code) { return type.contains(QLatin1String(code)); };
    if (has("1"))
        return {s.CMYK_WAGGONCLASS_1, s.CMYK_WAGGONCLASS_1, QStringLiteral("1")};
    if (has("2"))
        return {s.CMYK_WAGGONCLASS_2, s.CMYK_WAGGONCLASS_2, QStringLiteral("2")};
    if (has("3"))
        return {s.CMYK_WAGGONCLASS_3_1, s.CMYK_WAGGONCLASS_3_2, {}};
    if (has("4"))
        return {s.CMYK_WAGGONCLASS_4_1, s.CMYK_WAGGONCLASS_4_2, {}};
    if (has("5"))
        return {s.CMYK_WAGGONCLASS_5, s.CMYK_WAGGONCLASS_5, {}};
    if (has("6"))
        return {s.CMYK_WAGGONCLASS_6_1, s.CMYK_WAGGONCLASS_6_2, {}};
    if (has("7"))
        return {s.CMYK_WAGGONCLASS_7_1, s.CMYK_WAGGONCLASS_7_2, {}};
    if (has("8"))
        return {s.CMYK_WAGGONCLASS_8, s.CMYK_WAGGONCLASS_8, {}};
    if (has("b"))
        return {s.CMYK_WAGGONCLASS_b, s.CMYK_WAGGONCLASS_b, {}};
    if (has("c"))
        return {s.CMYK_WAGGONCLASS_c, s.CMYK_WAGGONCLASS_c, {}};
    if (has("e"))
        return {s.CMYK_WAGGONCLASS_e, s.CMYK_WAGGONCLASS_e, {}};
    if (has("g"))
        return {s.CMYK_WAGGONCLASS_g, s.CMYK_WAGGONCLASS_g, {}};
    if (has("a"))
        return {s.CMYK_GREY, s.CMYK_GREY, {}};
    if (has("9"))
        return {s.CMYK_WAGGONCLASS_9, s.CMYK_WAGGONCLASS_9, {}};
    if (has("h"))
        return {s.CMYK_WAGGONCLASS_h, s.CMYK_WAGGONCLASS_h, QStringLiteral("2")};
    if (has("i"))
        return {s.CMYK_WAGGONCLASS_i_2, s.CMYK_WAGGONCLASS_i_1, {}};
    const WinColor orange = 250u + 120u * 256u + 8u * 65536u;
    return {orange, orange, {}};
}

QString Rgb(WinColor colour) {
    const double red = (colour & 255u) / 255.0;
    const double green = ((colour >> 8) & 255u) / 255.0;
    const double blue = ((colour >> 16) & 255u) / 255.0;
    return TVLEPS::FormatNumber(red) + QStringLiteral(" ") + TVLEPS::FormatNumber(green) +
           QStringLiteral(" ") + TVLEPS::FormatNumber(blue);
}

bool IsSmallPictogram(QChar c) {
    return QStringLiteral("QSRIOPGHJZ").contains(c);
}

} // namespace

void TVLEPS::drawWaggonClassOnPS(QString& ps, int page, const QString& symbols, double top, double left,
                                 const TVLWaggon* car) const {
    if (PosterWidth != 1050 && PosterWidth != 1065)
        return;
    const VLConfigurationData& s = Settings();
    const auto fmt = [](double v) { return FormatNumber(v); };
    const double x = left, y = top, w = getWaggonWidth(car);
    const ClassColours colours = ClassColoursOf(car->Type, s);
    const QString head = QStringLiteral(" gsave \n") + QStringLiteral(" 72 2.54 div dup scale \n");

    QString f;
    const auto half = [&](double moveX, double width, WinColor colour) {
        f += head + QStringLiteral("newpath \n") + fmt(moveX) + QStringLiteral(" ") + fmt(y - 10.75) +
             QStringLiteral(" moveto \n") + QStringLiteral("0 -5 rlineto \n") + fmt(width) +
             QStringLiteral(" 0 rlineto \n") + QStringLiteral("0 5 rlineto \n") +
             QStringLiteral("closepath \n") + Rgb(colour) + QStringLiteral(" setrgbcolor \n") +
             QStringLiteral("fill \n") + QStringLiteral("grestore \n");
    };
    half(x, w * 0.5, colours.left);
    half(x + w * 0.5, w * 0.5 - 0.9, colours.right);

    const auto text = [&](const QString& font, const QString& size, const QString& colour, double tx,
                          double ty, const QString& shown, bool colourFirst) {
        f += head + font + size +
             (colourFirst ? colour + QStringLiteral("setfont \n") : QStringLiteral("setfont \n") + colour) +
             fmt(tx) + QStringLiteral(" ") + fmt(ty) + QStringLiteral(" moveto \n") +
             QStringLiteral(" 180 rotate \n") + QStringLiteral(" -1 1 scale \n") + TextLiteral(shown) +
             QStringLiteral(" show \n") + QStringLiteral(" grestore \n");
    };
    const QString arial = QStringLiteral("/Arial findfont \n");
    const QString black = QStringLiteral("0 0 0 setrgbcolor \n");

    if (!colours.number.isEmpty())
        text(arial, QStringLiteral("2.625 scalefont \n"), QStringLiteral("255 255 255 setrgbcolor \n"),
             x + 0.9, y - 11.625, colours.number, true);

    if (!car->No.isEmpty()) {
        f += head + QStringLiteral("newpath \n") + fmt(x + 2.75) + QStringLiteral(" ") + fmt(y - 11.5) +
             QStringLiteral(" moveto \n") + QStringLiteral("0 -3.5 rlineto \n") +
             QStringLiteral("6.5 0 rlineto \n") + QStringLiteral("0 3.5 rlineto \n") +
             QStringLiteral("closepath \n") + QStringLiteral(" gsave \n") +
             QStringLiteral("255 255 255 setrgbcolor \n") + QStringLiteral("fill \n") +
             QStringLiteral("grestore \n") + black + QStringLiteral("0.2 setlinewidth  \n") +
             QStringLiteral("stroke \n") + QStringLiteral("grestore \n");
        const QString number = car->No.trimmed();
        text(arial, QStringLiteral("3 scalefont \n"), black, x + 3.5 + (3 - number.size()) * 0.75, y - 12.25,
             number, false);
    }

    QString letters = symbols.trimmed();
    letters.remove(QLatin1Char(' '));
    const int count = static_cast<int>(letters.size());
    double px = x + 13;
    for (const QChar c : letters) {
        const double bx = px + (4 - count) * 4, by = y - 11.5;
        const bool small = IsSmallPictogram(c);
        const bool framed = small || c == QLatin1Char('U');
        f += head + QStringLiteral("newpath \n") + fmt(bx) + QStringLiteral(" ") + fmt(by) +
             QStringLiteral(" moveto \n") + QStringLiteral("0 -3.5 rlineto \n") +
             QStringLiteral("3.5 0 rlineto \n") + QStringLiteral("0 3.5 rlineto \n") +
             QStringLiteral("closepath \n");
        if (framed)
            f += QStringLiteral("gsave \n");
        f += QStringLiteral("255 255 255 setrgbcolor \n") + QStringLiteral("fill \n");
        if (framed)
            f += QStringLiteral("grestore \n") + black + QStringLiteral("0.1 setlinewidth  \n") +
                 QStringLiteral("stroke \n");
        f += QStringLiteral("grestore \n");

        QString size;
        double gx = bx, gy = y - 11.5;
        if (small) {
            size = QStringLiteral("1.25 scalefont \n");
            gx = bx + 0.5;
            gy = y - 0.5 - 11.5;
        } else if (c == QLatin1Char('U')) {
            size = QStringLiteral("3 scalefont \n");
            gx = bx + 1.75;
            gy = y - 0.25 - 11.5;
        } else {
            size = QStringLiteral("3.5 scalefont \n");
        }
        text(QStringLiteral("/REVIVoraza findfont \n"), size, black, gx, gy, QString(c), false);
        px += 4;
    }

    f += head + arial + QStringLiteral("dup length dict begin  \n") + QStringLiteral("{def} forall \n") +
         QStringLiteral("/Encoding ISOLatin1Encoding def \n") + QStringLiteral("currentdict \n") +
         QStringLiteral("end  \n") + QStringLiteral("/Arial-ISOLatin1 exch definefont \n") +
         QStringLiteral("3 scalefont \n") + QStringLiteral("setfont \n") + black + fmt(x) +
         QStringLiteral(" ") + fmt(y - 16.25) + QStringLiteral(" moveto \n") +
         QStringLiteral(" 180 rotate \n") + QStringLiteral(" -1 1 scale \n") + TextLiteral(car->DiffDest) +
         QStringLiteral(" show \n") + QStringLiteral(" grestore \n");

    InsertBeforePageMarker(ps, page, f);
}
