#pragma once

#include <QChar>
#include <QFont>
#include <QString>
#include <QStringList>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "document/VLMainWindowLink.h"
#include "document/VLTrack.h"

class TVLDataToGrid;
class TVLMove;
class TVLStation;

namespace kvx {
class IniFile;
class PageControl;
class StringGrid;
struct TextFont;
} // namespace kvx

// The document controller of a station. Its owner (the main window's
// document, a tool, a test) makes it with the station it works on; the
// controller makes the renderer and the mover that work with it, and lives
// as long as its owner: what it keeps between commands (the clipboards, the
// frozen rows and columns, the renderer's row height) outlasts every file
// opened into the station.
class TVLMain {
public:
    explicit TVLMain(TVLStation& station);
    ~TVLMain();
    TVLMain(const TVLMain&) = delete;
    TVLMain& operator=(const TVLMain&) = delete;

    // The station worked on.
    TVLStation& Station() const { return station_; }
    // The renderer of the station's pages, made on first use (it loads the
    // colour bars of the two-coloured cars then).
    TVLDataToGrid& Renderer();
    // The mover of marked items and trains, made on first use.
    TVLMove& Mover();

    // The category letters of a train text: trimmed, without the digits and
    // "/", trimmed again ("ICE 595" -> "ICE", "IC/EC 23" -> "ICEC").
    static QString TrainTypeOf(const QString& text);

    // The name of a pictogram letter; a character that is no pictogram gives
    // an information box and the empty text.
    static QString SymbolNameOf(QChar letter);
    // The letter of a pictogram name (exact, case counts); empty when the
    // name is none.
    static QString SymbolLetterOf(const QString& name);

    // --- Version numbers (VLMainVersions.cpp) ------------------------------
    // A version text is four decimal numbers joined by "."; for comparing it
    // becomes one number: the first part followed by the other three, each
    // padded with zeros to three digits (1.3.4.2 -> 1003004002). The numbers
    // are 64-bit: 3.0.0.1 and later do not fit into 32 bits.
    // The number of the second text minus that of the first: negative when
    // the second is older. A text that cannot be read gives an error box
    // and -1.
    static qint64 CompareVersions(const QString& first, const QString& second);
    // The program's number minus that of the text: negative when the text
    // names a newer version. A text that cannot be read: error box and -1.
    static qint64 CompareWithProgramVersion(const QString& version);

    // Index of the last used named pictogram sorting, as the car dialog's
    // list counts it (the default sorting at 0).
    int lastsort = 0;
    void SetLastSortIndex(int index) { lastsort = index; }

    // --- Raw-data import (VLMainImport.cpp); train texts and widths, train
    // count, pictogram lists, station look-up and transfer-file names
    // (VLMainServices.cpp) ----------------------------------------------------

    // Loads a raw-data file (by its byte-order mark, else as UTF-8 when its
    // bytes are UTF-8 beyond ASCII, else Windows-1252) and parses it into the
    // controller's station, or into the station given (the main window reads
    // into a new station, which its open one adopts). A missing file gives
    // false without a message; a file that cannot be read, an empty, binary
    // or too big file, and one from which no train is read, a German box and
    // false. A refused file leaves the station's track list and the import
    // track as they were.
    bool OpenRawData(const QString& fileName);
    bool OpenRawData(const QString& fileName, TVLStation& into);
    // The largest raw-data file read: some ten times a large station's
    // (2,000 trains take half a megabyte), and a station that a transfer
    // file still holds with room to spare (a transfer file is some 27 to 35
    // times its raw data; see TVLXML_Handle::kMaxTransferFileBytes). A
    // bigger one (a wrong file, most likely) is refused with a message
    // before it is read.
    static constexpr qint64 kMaxRawDataBytes = 6 * 1024 * 1024;
    // Starts the station's new track list and fills the track "ohne
    // Gleisnummer" with every whole train block of the lines. Fewer than two
    // lines leave the track list as it was (box, false). A block that cannot
    // be read, or an unfinished last block, is left out and reported; the
    // trains before and after it stay.
    bool ParseRawData(const QStringList& lines);
    bool ParseRawData(const QStringList& lines, TVLStation& into);

    // The text of the raw-data file being imported. The strings of RawLines
    // are views into it, not copies (a large file has tens of thousands of
    // lines): a line kept beyond the import must be copied
    // (QString(line.data(), line.size())). Declared first, so that it
    // outlives the views. Both are emptied when OpenRawData has read them.
    QString RawText;
    // The lines of the raw-data file being imported; the two header lines
    // of the last one stay.
    QStringList RawLines;
    QString RawRow1;
    QString RawRow2;
    // The track "ohne Gleisnummer" of the last import; owned by the track
    // list it was read into, which may have freed it since: only an import
    // reads it.
    TVLTrack* ImportTrack = nullptr;

    // The digits of a train text ("ICE 595" -> "595").
    static QString TrainNumberOf(const QString& text);
    // A choice of the car dialog's width list: its text and the width.
    struct WaggonWidthChoice {
        QString Text;
        TVLDiffWaggonWidth Width;
    };
    // The width choices of the item: one for a short car, two for anything
    // else (a head too). Empty after a failure, which the user is told.
    static std::vector<WaggonWidthChoice> WaggonWidthChoices(const TVLWaggon& item);
    // The status bar's train count of the track shown: "Anzahl der Züge: 4;
    // ICE: 2; IC: 1; ??: 1;". activeCaption is the caption of the active
    // page; only the track of that name is counted.
    QString CountTrains(const TrackList* tracks, const QString& activeCaption);
    // Whether any cell of the row is selected.
    bool IsRowSelected(const kvx::StringGrid* grid, int row);

    // The pictogram letters a list shows for the letters: trimmed, the
    // default order when they are blank.
    static QString PictogramOrder(const QString& letters);

    // The station list ("DS100.csv": "code;name" lines in file order) that
    // the main window loads at start and hands to its controller.
    void SetStationCodes(const QStringList& lines) { stationCodes_ = lines; }
    const QStringList& StationCodes() const { return stationCodes_; }
    // The code of the first station of exactly that name; empty for none.
    QString StationCodeOfName(const QString& name) const;
    // The name of the first station whose code or name equals the text
    // without regard to case; "0" for none.
    QString StationNameOfCode(const QString& text) const;
    // The station name that replaces a typed station code (or name); none
    // when the text is blank or no station answers to it.
    std::optional<QString> StationNameForEdit(const QString& text) const;

    // Transfer-file names: letters, umlauts, "ß", digits, "-", "_", blank,
    // ".", "(" and ")" only.
    static bool IsValidFileName(const QString& text);
    // Every other character becomes a blank; the empty text "autosave".
    static QString MakeValidFileName(const QString& text);

    // --- end of raw-data import and services --------------------------------

    // --- controller core -------------------------------------------------------

    // What the main window lends, set by it at start; empty without one.
    TVLMainWindowLink MainWindow;
    // The main window's page control, or null.
    kvx::PageControl* TrackPageControl() const;

    // Copies of the header texts of the train whose name-and-remarks or
    // destination block was copied or cut last; never holds items.
    std::unique_ptr<TVLTrain> CellTextTrain;
    // Column of the block held there: 3 name and remarks, 5 destination, 0 none.
    int CellTextKind = 0;
    // The cut or copied formation items, for paste and mirror.
    std::unique_ptr<TVLTrain> ClipboardTrain;
    // The controller's own access to "Lumetra.ini" (section DEROREVA, the
    // train categories); null when the file was missing at creation.
    std::unique_ptr<kvx::IniFile> IniFile;
    // Frozen rows of every track grid: 0, or 2 while "Bähnhöfe immer anzeigen" is on.
    int FixedRows = 0;
    // Frozen columns: 0 until first toggled, then 5 ("Zuginfo immer anzeigen") or 1.
    int FixedCols = 0;
    // The program version, four numbers joined by "."; set by ReadProgramVersion.
    QString VersionText;
    // Key no_message of section DEROREVA; handed to the showcase editor.
    bool no_message = false;

    // Width in 96-dpi pixels of the text in the font, from the program's one
    // measuring service (the metrics of the fonts the posters embed).
    static int TextWidth(const QFont& font, const QString& text);
    static int TextWidth(const kvx::TextFont& font, const QString& text);

    // The track whose name, trimmed, equals the text exactly (the text itself
    // is not trimmed); null when none.
    TVLTrack* FindTrack(const QString& name) const;
    // The track of the page control's active page, or null.
    TVLTrack* ActiveTrack(kvx::PageControl* pageControl) const;

    // Writes the cells of columns 0 to 6 of a train row (train object, time,
    // categories and numbers, name and remarks, destination) and its height.
    bool WriteTrainCells(kvx::StringGrid* grid, int row, TVLTrain* train);

    // The program version: major and minor of the product version, release
    // and build of the file version; sets VersionText.
    bool ReadProgramVersion(int& major, int& minor, int& release, int& build);

    // --- track and page operations -------------------------------------------------

    // The grid of the active page; null when there is none.
    kvx::StringGrid* ActiveGrid(kvx::PageControl* pageControl) const;
    // Redraws one train row and shows the train in the main window's train
    // line (TVLMainWindowLink::ShowStatusText).
    bool RefreshTrainRow(kvx::StringGrid* grid, TVLTrain* train, int row);
    // Shows time and number of the train at the row of the active track in
    // the main window's train line.
    bool ShowTrainInfo(int row, kvx::PageControl* pageControl);
    // Clears and redraws the track's whole grid with the frozen counts.
    bool RebuildTrackGrid(TVLTrack* track);
    // Rebuilds every track marked Modified.
    bool RebuildModifiedTracks(kvx::PageControl* pageControl);
    // Sort the active track's trains and redraw it.
    bool SortTrainsByTime(kvx::PageControl* pageControl);
    bool SortTrainsByNumber(kvx::PageControl* pageControl);
    // Destroys every page with its grid.
    bool ClearPages(kvx::PageControl* pageControl);
    // Orders the pages and the track list by the number in the page caption.
    bool SortTracks(kvx::PageControl* pageControl);
    // Deletes the tracks without trains and their pages ("Zugspeicher" and
    // "Vitrinenangabe" stay).
    bool DeleteEmptyTracks(kvx::PageControl* pageControl);
    // Changes the renderer's row height by the step and redraws the active
    // track with the given frozen counts. The height never goes below
    // TVLDataToGrid::kMinRowHeight.
    bool ChangeRowHeight(int step, kvx::PageControl* pageControl, int frozenRows, int frozenCols);
    // Stores the text (a picture path) as the banner of the active track.
    bool SetBannerToTrack(kvx::PageControl* pageControl, const QString& text);
    // Deletes transfer-file backups older than 90 days.
    bool CleanupTemDir();

    // --- train categories in the settings file -------------------------------------

    bool ReadTrainTypeList(QStringList& list);
    QString ReadTrainTypePriority(const QString& shortName);
    QString ReadTrainTypeLongName(const QString& shortName);
    bool WriteTrainTypePriority(const QString& shortName, const QString& priority);
    bool WriteTrainTypeLongName(const QString& shortName, const QString& longName);
    bool WriteTrainTypeCmyk(const QString& shortName, const QString& colour);
    bool DeleteTrainType(const QString& shortName);

    // --- end of controller core, track operations and train categories ----

    // --- train and formation item operations (VLMainTrains.cpp, VLMainItems.cpp)
    // Moves (or copies) the trains of the rows first to last of the active
    // track to the track of that name, made with its page when missing.
    // target "0" asks the user for the name ("z" train store, "o" the track
    // without number, anything without "Gleis" gets the prefix "Gleis ").
    // Without redrawNow both tracks are only marked Modified.
    bool TransferTrains(kvx::PageControl* pageControl, int first, int last, bool selectedOnly, bool redrawNow,
                        const QString& target, bool copy);
    // An empty train after the train at the row; the track is redrawn.
    bool InsertEmptyTrain(kvx::PageControl* pageControl, int row);
    // The section letters of the active grid from column 6 on, a blank for
    // an empty cell: character k (from 0) stands for column k + 6.
    QString ReadSectionLine(kvx::PageControl* pageControl);
    // Shifts the train at the row so that its item at the column stands
    // under the section letter. The new TrainBeginIndex, 0 when nothing
    // was done.
    int AdjustTrain(kvx::PageControl* pageControl, int row, int column, const QString& letter);
    // Which end of the train at the row of the main window's active grid is
    // relevant: -1 left (also without a train), 1 right.
    int GetTrainAlignment(int row);
    int SetTrainAlignment(int row, int value);

    // Cut (copyOnly false) or copy the items of the columns of the train at
    // the row into ClipboardTrain.
    bool CopyMarkedObjects(kvx::PageControl* pageControl, int row, int left, int right, bool copyOnly);
    // Inserts clones of the clipboard items before the item at the column.
    bool PasteObjects(kvx::PageControl* pageControl, int row, int column);
    // Reverses the items of the columns and turns their direction codes;
    // the user's clipboard stays as it was.
    bool MirrorObjects(kvx::PageControl* pageControl, int row, int left, int right);
    // Deletes the items standing in the columns.
    bool DeleteObjects(kvx::PageControl* pageControl, int row, int left, int right);
    // A new item before the item at the column (after it when it is the
    // last): notCar false a car, else by kind 0 the locomotive "s", 1 the
    // left arrow, 2 the right arrow. A new car or locomotive opens its
    // editor (through CellEditor); cancelling it takes the item out again.
    bool InsertObject(kvx::PageControl* pageControl, int row, int column, bool notCar, int kind);
    // Asks one destination for the marked cars (through
    // MarkedCarsDestination) and sets it as the different
    // destination of every item standing in the columns left to right of the
    // train at the row. A left column before the train's first column is
    // raised to it and written back. False when the dialog was cancelled or
    // left empty.
    bool SetDestinationOfObjects(kvx::PageControl* pageControl, int row, int& left, int right);
    // --- end of train and formation item operations ---------------------------

    // --- cell dialog exchange (the dialogs' side, with the dialogs, in the
    // shell; the walk, the cell-text clipboard and the hooks in CellWalk.cpp;
    // the gauges in VLMainGauges.cpp) ---------------------------------------
    // What an exchange operation does: fill the dialog from the model or write
    // the dialog back; the remark and destination blocks also go through the
    // cell-text clipboard. Any other value does nothing.
    enum TransferMode {
        DialogToModel = 1,
        ModelToDialog = 2,
        CopyCellBlock = 3,
        PasteCellBlock = 4,
        CutCellBlock = 5
    };
    // The action of CellTextClipboard.
    enum CellTextAction { CellTextCopy = 0, CellTextPaste = 1, CellTextCut = 2 };

    // The cell editors are dialogs of the shell, which sets this hook on the
    // controller when it makes them: it opens the editor of a cell of the
    // active page (ImageMode: the picture dialog) and is false when it was
    // cancelled. The controller's own operations (a new car or locomotive)
    // open editors through it; unset, they open nothing and nothing counts
    // as cancelled.
    using CellEditorFunction =
        std::function<bool(int row, int col, bool ImageMode, kvx::PageControl* pageControl)>;
    CellEditorFunction CellEditor;
    // The one destination for the marked cars, asked by the shell's dialog
    // (set with the cell editors): the entry after OK; empty after cancel or
    // for an empty entry. Unset, nothing is asked and the answer is empty.
    using MarkedCarsDestinationFunction = std::function<QString()>;
    MarkedCarsDestinationFunction MarkedCarsDestination;

    // Copy, cut or paste of the remark (column 3) or destination (column 5)
    // block of the train at the row.
    bool CellTextClipboard(int row, int col, int action, kvx::PageControl* pageControl);
    // Sorts pictogram letters by their priority (stable bubble sort).
    static QString SortSymbolsByPriority(const QString& letters);

    // Text-fit gauges of the remark and destination editors on the active
    // track: where the marks stand, counted from the editor's left edge.
    struct TextGauge {
        // The moving mark: the text's width, at least the track's widest.
        int Mark = 0;
        // The fixed marks. Remark: the cut limit and the width beyond which
        // the destination column narrows. Destination: its room (Limit) as
        // the track's widest remark leaves it; Shrink is unused.
        double Limit = 0;
        double Shrink = 0;
    };
    // The gauge for a text of that width (-1: the track's widest text); the
    // moving mark is kept as the track's LengthMarkAnno (LengthMarkDest).
    // None when the active page shows no track.
    std::optional<TextGauge> RemarkGauge(int width);
    std::optional<TextGauge> DestinationGauge(int width);
    // The widest of the lines, trimmed, in the font; -1 without lines.
    static int MaxLineWidth(const QFont& font, const QStringList& lines);
    // A failed exchange is logged; when the dialog's values were to reach
    // the model, the user also hears that they did not.
    void ExchangeFailed(int mode, const char* method, int line, const std::exception& e);
    // --- end of cell dialog exchange -------------------------------------------

private:
    TVLStation& station_;
    QStringList stationCodes_;
    std::unique_ptr<TVLDataToGrid> renderer_;
    std::unique_ptr<TVLMove> mover_;

    // Rows 0 and 1 and every train row of a track's grid, as a new page has them.
    void RedrawTrackGrid(TVLTrack* track);
    // The controller's frozen rows and columns, when the grid has the columns.
    void ApplyFrozenCounts(kvx::StringGrid* grid) const;
    bool SortActiveTrack(kvx::PageControl* pageControl, bool byNumber);
    // The text in the main window's train line; nothing without a window.
    void ShowStatus(const QString& text) const;

    // Why the last ParseRawData read no train when blocks could not be read
    // (their lines); empty otherwise.
    QString noTrainReason_;
};
