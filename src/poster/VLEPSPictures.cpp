// The car pictures of the poster pages and the marks drawn on each car: class
// box, class and car number and pictograms.

#include <QFileInfo>

#include <cmath>
#include <map>
#include <utility>

#include "document/VLTrack.h"
#include "document/VLTrain.h"
#include "document/VLWaggon.h"
#include "platform/Environment.h"
#include "platform/Exception.h"
#include "platform/Paths.h"
#include "platform/TextCodec.h"
#include "platform/TextFile.h"
#include "poster/PosterGeometry.h"
#include "poster/VLEPS.h"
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
            if (item->ImageFile.isEmpty())
                continue;
            auto known = pictures.find({item->IsWaggon, item->ImageFile});
            if (known == pictures.end()) {
                const QStringList eps = loadWaggonEPS(item);
                Picture picture;
                getBoundingBox(eps, picture.Width, picture.Height);
                // The lines joined by CR LF, one after the last.
                picture.Text = kvx::TextCodec::JoinLines(eps);
                known = pictures.emplace(std::make_pair(item->IsWaggon, item->ImageFile), picture).first;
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
                CarMarks(item->Symbols, base, left, item, page.Boxes, page.Marks);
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
    QString boxes, marks;
    CarMarks(symbols, top, left, car, boxes, marks);
    if (!boxes.isEmpty() || !marks.isEmpty())
        InsertBeforePageMarker(ps, page, boxes + marks);
}

void TVLEPS::CarMarks(const QString& symbols, double top, double left, const TVLWaggon* car, QString& boxes,
                      QString& marks) const {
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

    const auto half = [&](double moveX, double width, WinColor colour) {
        boxes += head + QStringLiteral("newpath \n") + fmt(moveX) + QStringLiteral(" ") + fmt(y - 10.75 * f) +
                 QStringLiteral(" moveto \n") + QStringLiteral("0 ") + fmt(-5 * f) +
                 QStringLiteral(" rlineto \n") + fmt(width) + QStringLiteral(" 0 rlineto \n") +
                 QStringLiteral("0 ") + fmt(5 * f) + QStringLiteral(" rlineto \n") +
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
    const QString black = QStringLiteral("0 0 0 setrgbcolor \n");
    const auto square = [&](double bx, double by, double sizeX, double sizeY) {
        return head + QStringLiteral("newpath \n") + fmt(bx) + QStringLiteral(" ") + fmt(by) +
               QStringLiteral(" moveto \n") + QStringLiteral("0 ") + fmt(-sizeY) +
               QStringLiteral(" rlineto \n") + fmt(sizeX) + QStringLiteral(" 0 rlineto \n") +
               QStringLiteral("0 ") + fmt(sizeY) + QStringLiteral(" rlineto \n") +
               QStringLiteral("closepath \n");
    };

    if (!colours.number.isEmpty())
        text(arial, 2.625, QStringLiteral("255 255 255 setrgbcolor \n"), x + 0.9 * f, y - 11.625 * f,
             colours.number, true);

    const bool numbered = !car->No.isEmpty();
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

    // The pictograms stand in a row that ends where the class box ends, four
    // places wide on a car of the designed width; on a narrower car, or with
    // more letters than room beside the car number, the row closes up, so
    // that every pictogram stays on its own car.
    QString letters = symbols.trimmed();
    letters.remove(QLatin1Char(' '));
    const int count = static_cast<int>(letters.size());
    const double rowRight = x + w - 0.9 * f;
    const double rowLeft = x + (numbered ? 9.75 : 0.5) * f;
    double pitch = 4 * f, box = 3.5 * f;
    const double needed = (count - 1) * pitch + box;
    const double k =
        count > 0 && needed > rowRight - rowLeft && rowRight > rowLeft ? (rowRight - rowLeft) / needed : 1;
    pitch *= k;
    box *= k;
    for (int i = 0; i < count; ++i) {
        const QChar c = letters.at(i);
        const double bx = rowRight - box - (count - 1 - i) * pitch, by = y - 11.5 * f;
        const bool small = IsSmallPictogram(c);
        const bool framed = small || c == QLatin1Char('U');
        marks += square(bx, by, box, box);
        if (framed)
            marks += QStringLiteral("gsave \n");
        marks += QStringLiteral("255 255 255 setrgbcolor \n") + QStringLiteral("fill \n");
        if (framed)
            marks += QStringLiteral("grestore \n") + black + fmt(0.1 * f) +
                     QStringLiteral(" setlinewidth  \n") + QStringLiteral("stroke \n");
        marks += QStringLiteral("grestore \n");

        double size = 3.5, gx = bx, gy = y - 11.5 * f;
        if (small) {
            size = 1.25;
            gx = bx + 0.5 * f * k;
            gy = y - (0.5 + 11.5) * f;
        } else if (c == QLatin1Char('U')) {
            size = 3;
            gx = bx + 1.75 * f * k;
            gy = y - (0.25 + 11.5) * f;
        }
        text(QStringLiteral("/REVIVoraza findfont \n"), size * k, black, gx, gy, QString(c), false);
    }

    // The car's extra destination is not drawn here: the report prints it
    // under every car, pictured or not, and a second copy would stand above
    // the class box.
}
