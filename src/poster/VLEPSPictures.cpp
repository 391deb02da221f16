// The car pictures of the poster pages and the marks drawn on each car: class
// box, class and car number and pictograms.

#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

#include "document/VLTrack.h"
#include "document/VLTrain.h"
#include "document/VLWaggon.h"
#include "platform/Environment.h"
#include "platform/Exception.h"
#include "platform/Paths.h"
#include "platform/TextCodec.h"
#include "platform/TextFile.h"
#include "platform/TextMeasure.h"
#include "poster/PosterGeometry.h"
#include "poster/ReportItems.h"
#include "poster/VLEPS.h"
#include "settings/FormationCodes.h"
#include "settings/VLConfigurationData.h"

namespace {

// The widths whose geometry is known: the showcase posters and the A4
// control print.
bool HasPictureGeometry(double width) {
    return width == 1050 || width == 1065 || width == 297;
}

// The size of a car number in the class box, in units.
constexpr double kCarNumberSize = 3.2;

} // namespace

double TVLEPS::PaperScale() const {
    // The report is printed at the job's scale; a job without one prints
    // unscaled.
    return (Scale > 0 ? Scale : 100) / 100;
}

double TVLEPS::ToUnits(double reportMm) const {
    return reportMm * PaperScale() / kMillimetresPerUnit;
}

double TVLEPS::getWaggonWidth(const TVLWaggon* item) const {
    return ToUnits(PosterGeometry().Advance(*item));
}

QStringList TVLEPS::loadWaggonEPS(const TVLWaggon* item) const {
    const QString file = item->EpsImageFile();
    if (QFileInfo(file).isFile())
        return kvx::TextFile::ReadLines(file);
    // Picture names are stored as "folder\name", and the library may spell
    // folders and files in another letter case.
    if (!item->ImageFile().isEmpty()) {
        const QString folder = item->IsWaggon ? getWaggonImagePath() : getTractionUnitImagePath();
        const QString found =
            kvx::Paths::FindCaseInsensitive(folder, item->ImageFile() + QStringLiteral(".eps"));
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

namespace {

// The picture block: the EPS text with its origin at (left, base), scaled,
// and turned upright in the y-down coordinates of the page.
QString PictureBlock(const QString& epsText, double top, double left, double scaleX, double scaleY) {
    return QStringLiteral("\n %% VALDERN EPS WAGENGRAFIK IMPORT START \n") + QStringLiteral(" gsave \n") +
           QStringLiteral(" 72 2.54 div dup scale \n") + QStringLiteral(" 0 0 moveto \n") +
           QStringLiteral(" ") + TVLEPS::FormatNumber(left) + QStringLiteral(" ") +
           TVLEPS::FormatNumber(top) + QStringLiteral(" translate \n") + QStringLiteral(" ") +
           TVLEPS::FormatNumber(scaleX) + QStringLiteral(" ") + TVLEPS::FormatNumber(scaleY) +
           QStringLiteral(" ") + QStringLiteral("scale \n") + QStringLiteral(" 180 rotate \n") +
           QStringLiteral(" -1 1 scale \n") + QStringLiteral(" /showpage { } def \n") +
           QStringLiteral(" %%EPS \n") + epsText + QStringLiteral("\n %% EPS \n") +
           QStringLiteral(" grestore \n") + QStringLiteral(" showpage \n") + QStringLiteral(" %%EOF \n") +
           QStringLiteral(" %% VALDERN EPS IMPORT ENDE \n");
}

} // namespace

void TVLEPS::insertWaggonGraphic(QString& ps, int page, const QString& epsText, double top, double left,
                                 double scaleX, double scaleY) const {
    if (!HasPictureGeometry(PosterWidth))
        return;
    InsertBeforePageMarker(ps, page, PictureBlock(epsText, top, left, scaleX, scaleY));
}

void TVLEPS::setWaggonImagesOnPS(QString& ps) {
    if (!HasPictureGeometry(PosterWidth))
        return;
    const VLConfigurationData& s = VLConfigurationData::Required();
    const PosterGeometry geometry;
    const int pages = countPSPages(ps);
    // Per page: the pictures, then the class boxes of every car, then the
    // numbers, pictograms and destinations, so that no car's box can cover
    // the marks of the car beside it.
    struct PageFragments {
        QString Pictures, Boxes, Marks;
    };
    std::map<int, PageFragments> fragments;
    // A picture is read once per job, however many cars show it.
    struct Picture {
        QString Text;
        double Width = -1, Height = -1;
    };
    std::map<std::pair<bool, QString>, Picture> pictures;
    for (const TVLPrintedReport::Row& row : PrintedReport.Rows) {
        // Rows beyond the counted pages get no pictures.
        if (!row.Train || row.Page < 1 || row.Page > pages)
            continue;
        PageFragments& page = fragments[row.Page];
        // A picture stands on the lower part of its train row, with its
        // class box and marks above it.
        const double base = ToUnits(row.Top + row.Height - geometry.FormationTop());
        for (const PosterGeometry::Place& place : geometry.Formation(*row.Train)) {
            const TVLWaggon* item = place.Item;
            if (item->ImageFile().isEmpty())
                continue;
            auto known = pictures.find({item->IsWaggon, item->ImageFile()});
            if (known == pictures.end()) {
                const QStringList eps = loadWaggonEPS(item);
                Picture picture;
                getBoundingBox(eps, picture.Width, picture.Height);
                // The lines joined by CR LF, one after the last.
                picture.Text = kvx::TextCodec::JoinLines(eps);
                known = pictures.emplace(std::make_pair(item->IsWaggon, item->ImageFile()), picture).first;
            }
            const Picture& picture = known->second;
            const double width = picture.Width, height = picture.Height;
            if (width == -1 || height == -1)
                continue;
            // A box of zero width or height cannot be scaled to the car.
            if (width == 0 || height == 0)
                continue;
            const double left = ToUnits(row.Left + place.Left);
            // As wide as the car's symbol; the height as the settings say.
            const double scaleX = ToUnits(place.Width) / width;
            const double scaleY = (s.EPS_SCALE2 / 100 * PaperScale() * 100) / 3.15 * (56.25 / height);
            page.Pictures += PictureBlock(picture.Text, base, left, scaleX, scaleY);
            if (item->IsWaggon)
                CarMarks(item->Symbols, base, left, item, RoomOfRow(row.Top, item), page.Boxes, page.Marks);
        }
    }
    for (const auto& [page, f] : fragments)
        InsertBeforePageMarker(ps, page, f.Pictures + f.Boxes + f.Marks);
}

namespace {

struct ClassColours {
    WinColor left = 0;
    WinColor right = 0;
    QString number;
};

// The class colours and digit of a car as the poster reads its type.
ClassColours ClassColoursOf(const QString& type, const VLConfigurationData& s) {
    const CarClassCode* cls = FormationCodes::CarClassOf(type, ClassReading::Poster);
    if (!cls || !cls->PosterMain)
        return {FormationCodes::PosterNoClassColour, FormationCodes::PosterNoClassColour, {}};
    const WinColor main = s.*cls->PosterMain;
    return {main, cls->PosterSecond ? s.*cls->PosterSecond : main, cls->Digit};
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

TVLEPS::MarkRoom TVLEPS::RoomOfRow(double rowTop, const TVLWaggon* car) const {
    MarkRoom room;
    room.RowTop = ToUnits(rowTop);
    // The report prints a car's extra destination in one line below the
    // class box, pictured car or not.
    if (!car->DiffDest().trimmed().isEmpty()) {
        const VLConfigurationData& s = VLConfigurationData::Required();
        const kvx::TextFont font = posteritems::Font(QStringLiteral("Arial"), 10);
        room.DestinationBottom = ToUnits(rowTop + PosterGeometry().FormationTop() + s.TRAIN_DEST_LABEL_TOP +
                                         kvx::TextMeasure::Instance().LineHeightMm(font));
    }
    return room;
}

void TVLEPS::drawWaggonClassOnPS(QString& ps, int page, const QString& symbols, double top, double left,
                                 const TVLWaggon* car) const {
    // Without a printed row the car stands in a train row as the report
    // designs it.
    const double rowTop = top * kMillimetresPerUnit / PaperScale() - PosterGeometry::kRowHeight +
                          PosterGeometry().FormationTop();
    QString boxes, marks;
    CarMarks(symbols, top, left, car, RoomOfRow(rowTop, car), boxes, marks);
    if (!boxes.isEmpty() || !marks.isEmpty())
        InsertBeforePageMarker(ps, page, boxes + marks);
}

void TVLEPS::CarMarks(const QString& symbols, double top, double left, const TVLWaggon* car,
                      const MarkRoom& room, QString& boxes, QString& marks) const {
    if (PosterWidth != 1050 && PosterWidth != 1065)
        return;
    const VLConfigurationData& s = VLConfigurationData::Required();
    const auto fmt = [](double v) { return FormatNumber(v); };
    // The marks are laid out for the unscaled poster; a scaled report takes
    // them along.
    const double f = PaperScale();
    const double x = left, y = top, w = getWaggonWidth(car);
    const ClassColours colours = ClassColoursOf(car->Type, s);
    const QString head = QStringLiteral(" gsave \n") + QStringLiteral(" 72 2.54 div dup scale \n");
    const bool numbered = !car->No.isEmpty();

    // The pictograms keep the size of their design, tiles of 3.5 units 4
    // apart, however many a car carries: smaller ones could not be told
    // apart on the platform. They stand in lines that end where the class
    // box ends: the line beside the car number first; what it cannot hold
    // goes on a line above it, for which the class box grows up as far as
    // the train row has room, and then on lines below the class box (below
    // the car's extra destination, when it has one).
    QString letters = symbols.trimmed();
    letters.remove(QLatin1Char(' '));
    const int count = static_cast<int>(letters.size());
    const double tile = 3.5 * f, pitch = 4 * f;
    const double rowRight = x + w - 0.9 * f;
    // How many tiles a line from lineLeft to the end of the class box holds.
    const auto fits = [&](double lineLeft) {
        return rowRight - lineLeft < tile - 1e-9
                   ? 0
                   : int(std::floor((rowRight - lineLeft - tile) / pitch + 1e-9)) + 1;
    };
    struct Line {
        double Bottom = 0;
        int Count = 0;
    };
    std::vector<Line> lines;
    const double classTop = y - 15.75 * f, classBottom = y - 10.75 * f;
    const int beside = std::min(count, fits(x + (numbered ? 9.75 : 0.5) * f));
    int rest = count - beside;
    int above = 0;
    if (rest > 0 && classTop - pitch >= room.RowTop + 0.25 * f)
        above = std::min(rest, fits(x + 0.5 * f));
    rest -= above;
    if (above > 0)
        lines.push_back({y - 15.5 * f, above});
    if (beside > 0)
        lines.push_back({y - 11.5 * f, beside});
    double below = std::max(classBottom, room.DestinationBottom) + 0.5 * f + tile;
    while (rest > 0) {
        // A car too narrow for a whole tile still shows one a line.
        const int n = std::min(rest, std::max(1, fits(x + 0.5 * f)));
        lines.push_back({below, n});
        rest -= n;
        below += pitch;
    }

    const auto half = [&](double moveX, double width, WinColor colour) {
        const double height = 5 * f + (above > 0 ? pitch : 0);
        boxes += head + QStringLiteral("newpath \n") + fmt(moveX) + QStringLiteral(" ") + fmt(classBottom) +
                 QStringLiteral(" moveto \n") + QStringLiteral("0 ") + fmt(-height) +
                 QStringLiteral(" rlineto \n") + fmt(width) + QStringLiteral(" 0 rlineto \n") +
                 QStringLiteral("0 ") + fmt(height) + QStringLiteral(" rlineto \n") +
                 QStringLiteral("closepath \n") + Rgb(colour) + QStringLiteral(" setrgbcolor \n") +
                 QStringLiteral("fill \n") + QStringLiteral("grestore \n");
    };
    half(x, w * 0.5, colours.left);
    half(x + w * 0.5, w * 0.5 - 0.9 * f, colours.right);

    const auto text = [&](const QString& font, double size, const QString& colour, double tx, double ty,
                          const QString& shown, bool colourFirst) {
        const QString scaled = fmt(size * f) + QStringLiteral(" scalefont \n");
        marks +=
            head + font + scaled +
            (colourFirst ? colour + QStringLiteral("setfont \n") : QStringLiteral("setfont \n") + colour) +
            fmt(tx) + QStringLiteral(" ") + fmt(ty) + QStringLiteral(" moveto \n") +
            QStringLiteral(" 180 rotate \n") + QStringLiteral(" -1 1 scale \n") + TextLiteral(shown) +
            QStringLiteral(" show \n") + QStringLiteral(" grestore \n");
    };
    const QString arial = QStringLiteral("/Arial findfont \n");
    const QString pictogramFont = QStringLiteral("/REVIVoraza findfont \n");
    const QString black = QStringLiteral("0 0 0 setrgbcolor \n");
    const auto square = [&](double bx, double by, double sizeX, double sizeY) {
        return head + QStringLiteral("newpath \n") + fmt(bx) + QStringLiteral(" ") + fmt(by) +
               QStringLiteral(" moveto \n") + QStringLiteral("0 ") + fmt(-sizeY) +
               QStringLiteral(" rlineto \n") + fmt(sizeX) + QStringLiteral(" 0 rlineto \n") +
               QStringLiteral("0 ") + fmt(sizeY) + QStringLiteral(" rlineto \n") +
               QStringLiteral("closepath \n");
    };
    const auto framed = [&](const QString& fill, double lineWidth) {
        return QStringLiteral("gsave \n") + fill + QStringLiteral(" setrgbcolor \n") +
               QStringLiteral("fill \n") + QStringLiteral("grestore \n") + black + fmt(lineWidth) +
               QStringLiteral(" setlinewidth  \n") + QStringLiteral("stroke \n") +
               QStringLiteral("grestore \n");
    };

    if (!colours.number.isEmpty())
        text(arial, 2.625, QStringLiteral("255 255 255 setrgbcolor \n"), x + 0.9 * f, y - 11.625 * f,
             colours.number, true);

    if (numbered) {
        marks += square(x + 2.75 * f, y - 11.5 * f, 6.5 * f, 3.5 * f) + QStringLiteral(" gsave \n") +
                 QStringLiteral("255 255 255 setrgbcolor \n") + QStringLiteral("fill \n") +
                 QStringLiteral("grestore \n") + black + fmt(0.2 * f) + QStringLiteral(" setlinewidth  \n") +
                 QStringLiteral("stroke \n") + QStringLiteral("grestore \n");
        // Digits at least 2.5 mm high: the Arial stand-in draws its digits
        // 0.69 of the size high, so the size is 3.2 units of 1.2 mm.
        const QString number = car->No.trimmed();
        text(arial, kCarNumberSize, black, x + (3.5 + (3 - number.size()) * 0.75) * f, y - 12.25 * f, number,
             false);
    }

    // The marks of "C" (a grey box with a red wave) and "f" (the red stroke
    // of no smoking) as the report's car symbols and the legend show them:
    // without its stroke the no-smoking pictogram reads as "smoking".
    const QString red = Rgb(s.CMYK_TRAFFICRED) + QStringLiteral(" setrgbcolor \n");
    int next = 0;
    for (const Line& line : lines) {
        for (int i = 0; i < line.Count; ++i, ++next) {
            const QChar c = letters.at(next);
            const double bx = rowRight - tile - (line.Count - 1 - i) * pitch, by = line.Bottom;
            const bool small = IsSmallPictogram(c);
            marks += square(bx, by, tile, tile);
            if (small || c == QLatin1Char('U'))
                marks += framed(QStringLiteral("255 255 255"), 0.1 * f);
            else
                marks += QStringLiteral("255 255 255 setrgbcolor \n") + QStringLiteral("fill \n") +
                         QStringLiteral("grestore \n");

            double size = 3.5, gx = bx, gy = by;
            if (small) {
                size = 1.25;
                gx = bx + 0.5 * f;
                gy = by - 0.5 * f;
            } else if (c == QLatin1Char('U')) {
                // The placeholder's glyph is as wide as its size: in the
                // middle of its tile it keeps off the tile beside it.
                size = 3;
                gx = bx + 0.25 * f;
                gy = by - 0.25 * f;
            }
            text(pictogramFont, size, black, gx, gy, QString(c), false);
            if (c == QLatin1Char('C')) {
                marks += square(bx, by, tile, tile) + framed(Rgb(s.CMYK_GREY), 0.1 * f);
                text(pictogramFont, size, red, gx, gy, QStringLiteral("~"), false);
            } else if (c == QLatin1Char('f')) {
                text(pictogramFont, size, red, gx, gy, QStringLiteral("_"), false);
            }
        }
    }

    // The car's extra destination is not drawn here: the report prints it
    // under every car, pictured or not, and a second copy would stand above
    // the class box.
}
