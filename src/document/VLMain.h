#pragma once

#include <QChar>
#include <QFont>
#include <QString>
#include <QStringList>

#include <memory>

#include "document/VLMainWindowLink.h"
#include "document/VLTrain.h"

class QLineEdit;
class QListWidget;
class QStatusBar;
class TVLTrack;
namespace kvx {
class IniFile;
class PageControl;
class StringGrid;
struct TextFont;
} // namespace kvx

// The document controller: one per process, made on first use and never
// destroyed. The settings, the dialogs and the renderer reach it through
// Instance().
class TVLMain {
public:
    static TVLMain* Instance();
    // Destroys the controller so that the next Instance() makes a new one.
    // For tests only: the program keeps its controller to the end.
    static void ReleaseInstance();

    // The category letters of a train text: trimmed, without the digits and
    // "/", trimmed again ("ICE 595" -> "ICE", "IC/EC 23" -> "ICEC").
    QString TrainTypeOf(const QString& text);

    // The name of a pictogram letter; a character that is no pictogram gives
    // an information box and the empty text.
    QString SymbolNameOf(QChar letter);
    // The letter of a pictogram name (exact, case counts); empty when the
    // name is none.
    QString SymbolLetterOf(const QString& name);

    // Index of the last used named pictogram sorting, as the car dialog's
    // list counts it (the default sorting at 0).
    int lastsort = 0;
    void SetLastSortIndex(int index) { lastsort = index; }

    // --- controller core -------------------------------------------------------

    // The main window, set by it at start (not owned); null without one.
    TVLMainWindowLink* MainWindow = nullptr;
    // The main window's page control, or null.
    kvx::PageControl* PageControl() const;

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

    // Width in pixels of the text in the font, measured as the grids on the
    // screen draw it.
    int TextWidth(const QFont& font, const QString& text) const;
    int TextWidth(const kvx::TextFont& font, const QString& text) const;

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
    // "2.6.0.2" -> 2006000002; -1 (after an error box) when it does not fit
    // into a 32-bit number.
    int NormalizeVersionNumber(int major, int minor, int release, int build);

    // --- station look-up (the main window's station list) -------------------------

    // The lines of "DS100.csv" ("code;name"), set by the main window when it
    // has loaded them (not owned); null means an empty list.
    const QStringList* StationCodes = nullptr;
    // The code of the first line whose name equals the text exactly; empty when none.
    QString StationCodeOfName(const QString& name) const;
    // The name of the first line whose code or name equals the text without
    // regard to case; "0" when none.
    QString StationNameOfCode(const QString& text) const;
    // Replaces a typed code in the edit by its station name.
    bool NormalizeStationEdit(QLineEdit* edit) const;

    // --- track and page operations -------------------------------------------------

    // The grid of the active page; null when there is none.
    kvx::StringGrid* ActiveGrid(kvx::PageControl* pageControl) const;
    // Redraws one train row and shows the train in the status bar.
    bool RefreshTrainRow(kvx::StringGrid* grid, TVLTrain* train, int row);
    // Shows time and number of the train at the row of the active track.
    bool ShowTrainInfo(int row, QStatusBar* statusBar, kvx::PageControl* pageControl);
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
    bool ChangeRowHeight(int step, kvx::PageControl* pageControl, QStatusBar* statusBar, int frozenRows,
                         int frozenCols);
    // Stores the text (a picture path) as the banner of the active track.
    bool SetBannerToTrack(kvx::PageControl* pageControl, const QString& text);
    // Deletes transfer-file backups older than 90 days.
    bool CleanupTemDir();

    // --- train categories in the settings file -------------------------------------

    void ReadTrainTypes(QListWidget* listBox);
    bool ReadTrainTypeList(QStringList& list);
    QString ReadTrainTypePriority(const QString& shortName);
    QString ReadTrainTypeLongName(const QString& shortName);
    bool WriteTrainTypePriority(const QString& shortName, const QString& priority);
    bool WriteTrainTypeLongName(const QString& shortName, const QString& longName);
    bool WriteTrainTypeCmyk(const QString& shortName, const QString& colour);
    bool DeleteTrainType(const QString& shortName);

    // --- state of the last raw import ---------------------------------------------------

    // The first two lines and all lines of the last raw-data file.
    QString RawRow1;
    QString RawRow2;
    QStringList RawLines;
    // The track "ohne Gleisnummer" of the last raw import (owned by the track list).
    TVLTrack* ImportTrack = nullptr;

private:
    TVLMain();
    TVLMain(const TVLMain&) = delete;
    TVLMain& operator=(const TVLMain&) = delete;

    // Rows 0 and 1 and every train row of a track's grid, as a new page has them.
    void RedrawTrackGrid(TVLTrack* track);
    // The controller's frozen rows and columns, when the grid has the columns.
    void ApplyFrozenCounts(kvx::StringGrid* grid) const;
    bool SortActiveTrack(kvx::PageControl* pageControl, bool byNumber);
    void ShowStatus(QStatusBar* statusBar, const QString& text) const;
};

// Train comparers for sorting: ascending time text (no time first), and
// ascending train number (an empty number or one with "/" counts equal to
// every other; a number that is no integer throws kvx::ConvertError).
int CompareTrainsByTime(const TVLTrain* train1, const TVLTrain* train2);
int CompareTrainsByNumber(const TVLTrain* train1, const TVLTrain* train2);
