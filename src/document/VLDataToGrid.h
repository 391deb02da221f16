#pragma once

#include <QColor>
#include <QImage>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>

#include "document/VLShowCase.h"
#include "document/VLStation.h"
#include "document/VLTrack.h"
#include "settings/FormationCodes.h"

class TVLMain;

namespace kvx {
class PageControl;
class StringGrid;
} // namespace kvx

// The track-to-grid renderer of a controller, which makes it and gives it
// its station. It turns every track of the station into a tab page with a
// grid: row 0 the header row, row 1 the section letters, one row
// per train from row 2 on (time, categories and numbers, name and remarks,
// destination, then the formation from column 7), and the hidden order
// sheet "Vitrinenangabe" behind the tracks.
class TVLDataToGrid {
public:
    // The kinds of cell text that CellHtml builds.
    enum CellKind {
        ckDestination = 0,  // destination and via stations (columns 5 and 6)
        ckItem = 1,         // a formation item
        ckTrainNumbers = 2, // categories and numbers (column 2)
        ckTime = 3,         // time (column 1)
        ckNameRemarks = 4,  // name and remarks (columns 3 and 4)
    };

    // The colour bars of the two-coloured cars, in the order of the files.
    enum ClassBar {
        cbYellowGreen = int(::ClassBar::YellowGreen),
        cbGreenYellow = int(::ClassBar::GreenYellow),
        cbRedYellow = int(::ClassBar::RedYellow),
        cbYellowRed = int(::ClassBar::YellowRed),
        cbGreyGreen = int(::ClassBar::GreyGreen),
        cbGreenGrey = int(::ClassBar::GreenGrey),
        cbRedGreen = int(::ClassBar::RedGreen),
        cbGreenRed = int(::ClassBar::GreenRed),
        cbYellowGreenRegio = int(::ClassBar::YellowGreenRegio),
        cbCount = int(::ClassBar::Count)
    };
    // The stems of the nine bitmaps in the folder "Graphics" beside the
    // program ("Yellow_Green" -> "Graphics/Yellow_Green_100x50px.bmp").
    static const std::array<QString, cbCount>& ClassBarNames();

    // The renderer of the controller, drawing the controller's station.
    explicit TVLDataToGrid(TVLMain& controller);
    ~TVLDataToGrid();
    TVLDataToGrid(const TVLDataToGrid&) = delete;
    TVLDataToGrid& operator=(const TVLDataToGrid&) = delete;

    // The station drawn.
    TVLStation& Station() const { return station_; }

    // --- pages and rows -----------------------------------------------------

    // One page and grid per track (mode 1, a raw import, also makes the
    // order header from the track "ohne Gleisnummer"; mode 2, a transfer
    // file, does not), then the order page. False without a track list.
    bool BuildPages(kvx::PageControl* pageControl, int mode);
    // A new page with its grid, before "Vitrinenangabe" and "Zugspeicher";
    // the grid's events go to the main window. Null on a failure.
    kvx::StringGrid* CreatePage(kvx::PageControl* pageControl, const QString& name);
    // Writes the ";"-fields of a text into one row: a field with text takes
    // its cell and an empty one behind it, an empty field one empty cell;
    // text after the last ";" is not written.
    bool WriteHeaderRow(int row, kvx::StringGrid* grid, const QString& text);
    // Row 0 of a track grid shows the text as WriteHeaderRow writes it; the
    // cells are rewritten only where they show something else. False when
    // nothing had to change.
    bool ShowHeaderRow(kvx::StringGrid* grid, const QString& text);
    // The section letters of the track into row 1 (position p to column p + 6).
    bool WriteSectionLetters(TVLTrack* track);
    // Rewrites every train row of the track's grid.
    bool WriteTrains(TVLTrack* track);
    // The header rows of a track with trains: cells (1, 0) and (1, 1) and
    // row 1 to column 49 grey, row 1 bold in 11 pt.
    void StyleHeaderRows(kvx::StringGrid* grid);
    // The grid's header rows have that look.
    bool HeaderRowsStyled(const kvx::StringGrid* grid) const;

    // --- formation cells ------------------------------------------------------

    // Draws the train's items into its row from TrainBeginIndex on and writes
    // back where each stands (GridRow, GridCol) and how wide it is (Length).
    bool WriteFormation(int row, TVLTrain* train, kvx::StringGrid* grid);
    // Chooses the colour side of a two-coloured car drawn for the first time
    // (by its neighbours) and paints it.
    void WriteMixedClassCar(kvx::StringGrid* grid, TVLTrain* train, int index, TVLWaggon* item);
    // Turns the colour side of the two-coloured car at the cell of the active
    // track over. The grid is that of the page control's active page when a
    // page control is given.
    void MirrorWaggon(int row, int col, kvx::StringGrid* grid, kvx::PageControl* pageControl = nullptr);

    // --- cell texts -------------------------------------------------------------

    // The small HTML of a cell: lines each ended by CR LF. Texts in order as
    // the kind takes them (see CellKind); missing ones count as empty. The
    // words of the model are escaped ("<" and "&"), so a remark such as
    // "Bistro & Bar" shows as typed; head codes are written as they are
    // stored (the left arrow is stored as "&lt;").
    static QString CellHtml(int kind, bool isCar, bool whiteBackground, const QStringList& texts);
    // Blanks and control characters off both ends, as the cell texts and
    // the track names are compared.
    static QString Trim(const QString& text);
    // The limitation text of a car cell: "Mo bis Fr", "Mo " or empty.
    static QString LimitationText(const TVLWaggon& item);

    // --- the order sheet --------------------------------------------------------

    // Lays out the 30 x 10 sheet: labels, formats, widths and merges.
    bool BuildOrderSheet(kvx::StringGrid* grid);
    // Writes the order header into the sheet; true and no change without one.
    bool FillOrderSheet(kvx::StringGrid* grid);
    // The order header of a raw import from the header row of the track
    // "ohne Gleisnummer": the station of the third field.
    void CreateOrderHeader(const QString& headerRow);

    // --- colour bars -------------------------------------------------------------

    // Loads the nine colour bars; when one cannot be read, none is kept (an
    // error box says so) and two-coloured cars get their colour only.
    void LoadClassBarPictures();
    void FreeClassBarPictures();
    // Null images when not loaded.
    std::array<QImage, cbCount> ClassBarPictures;

    // Height of every train row in pixels.
    int RowHeight = 50;

    // Row writing wants no sizes below this: a row must still show one line
    // of its smallest text.
    static constexpr int kMinRowHeight = 20;

private:
    // CellHtml made anew, without the memo of texts made before.
    static QString MakeCellHtml(int kind, bool isCar, bool whiteBackground, const QStringList& texts);

    // Background and colour bar of a two-coloured car for its side.
    void PaintSide(kvx::StringGrid* grid, const TVLWaggon& item, const CarClassCode* cls);
    int EffectiveRowHeight() const;

    TVLMain& controller_;
    TVLStation& station_;
};
