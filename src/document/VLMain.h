#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

#include <vector>

#include "document/VLTrack.h"

class QComboBox;
class QLineEdit;
class QListWidget;

namespace kvx {
class StringGrid;
}
namespace kvx {
class PageControl;
}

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

    // --- Version numbers (VLMainVersions.cpp) ------------------------------
    // A version text is four decimal numbers joined by "."; for comparing it
    // becomes one number: the first part followed by the other three, each
    // padded with zeros to three digits (1.3.4.2 -> 1003004002). The numbers
    // are 64-bit: 3.0.0.1 and later do not fit into 32 bits.
    // The number of the second text minus that of the first: negative when
    // the second is older. A text that cannot be read gives an error box
    // and -1.
    qint64 CompareVersions(const QString& first, const QString& second);
    // The program's number minus that of the text: negative when the text
    // names a newer version. A text that cannot be read: error box and -1.
    qint64 CompareWithProgramVersion(const QString& version);

    // Index of the last used named pictogram sorting, as the car dialog's
    // list counts it (the default sorting at 0).
    int lastsort = 0;
    void SetLastSortIndex(int index) { lastsort = index; }

    // --- Raw-data import (VLMainImport.cpp); train texts and widths, train
    // count, pictogram lists, station look-up and transfer-file names
    // (VLMainServices.cpp) ----------------------------------------------------

    // Loads a raw-data file (by its byte-order mark, else Windows-1252) and
    // parses it. A missing file gives false without a message; a file that
    // cannot be read, an empty or binary file a German box and false.
    bool OpenRawData(const QString& fileName);
    // Starts the renderer's new track list and fills the track "ohne
    // Gleisnummer" with every whole train block of the lines. Fewer than two
    // lines leave the track list as it was (box, false). A block that cannot
    // be read, or an unfinished last block, is left out and reported; the
    // trains before and after it stay.
    bool ParseRawData(const QStringList& lines);

    // The lines of the last raw-data file and its two header lines.
    QStringList RawLines;
    QString RawRow1;
    QString RawRow2;
    // The track "ohne Gleisnummer" of the last import; owned by the track
    // list, which may have freed it since: only an import reads it.
    TVLTrack* ImportTrack = nullptr;

    // The digits of a train text ("ICE 595" -> "595").
    QString TrainNumberOf(const QString& text);
    // Fills the car dialog's width list for the item (one choice for a short
    // car, two for anything else) and selects the item's DiffWidthIndex.
    // Each entry carries its TVLDiffWaggonWidth as item data (Qt::UserRole).
    bool FillWaggonWidths(QComboBox* comboBox, const TVLWaggon* item);
    // The entry whose choice has that XmlIndex; 0 when none matches.
    int IndexOfWaggonWidth(QComboBox* comboBox, int widthIndex);
    // The status bar's train count of the track shown: "Anzahl der Züge: 4;
    // ICE: 2; IC: 1; ??: 1;". activeCaption is the caption of the active
    // page; only the track of that name is counted.
    QString CountTrains(const TrackList* tracks, const QString& activeCaption);
    // Whether any cell of the row is selected.
    bool IsRowSelected(const kvx::StringGrid* grid, int row);

    // Fills a list with the names of the pictogram letters (the default
    // order when the letters are blank) and selects the first; each entry
    // carries its letter as item data (Qt::UserRole, a QString).
    bool GetAllSymbols(QListWidget* listBox, const QString& letters);

    // The station list ("DS100.csv": "code;name" lines in file order) that
    // the main window loads at start and hands over here.
    // It lives as long as the process, like the main window's list.
    static void SetStationCodes(const QStringList& lines);
    static const QStringList& StationCodes();
    // The code of the first station of exactly that name; empty for none.
    QString StationCodeOfName(const QString& name);
    // The name of the first station whose code or name equals the text
    // without regard to case; "0" for none.
    QString StationNameOfCode(const QString& text);
    // Replaces a typed station code (or name) in the edit by the name.
    bool NormalizeStationEdit(QLineEdit* edit);

    // Transfer-file names: letters, umlauts, "ß", digits, "-", "_", blank,
    // ".", "(" and ")" only.
    static bool IsValidFileName(const QString& text);
    // Every other character becomes a blank; the empty text "autosave".
    static QString MakeValidFileName(const QString& text);

    // --- end of raw-data import and services --------------------------------

    // --- Poster printing (VLMainPrint.cpp) -----------------------------------
    // Gives every formation item of the tracks to print a new car-symbol
    // container and frees the old ones of all tracks (the train store's
    // excepted). The tracks to print: those of the list (collective poster)
    // or the track of the active page. False without an active page or
    // after a failure.
    bool PrepareWaggonGraphics(kvx::PageControl* pageControl, bool collective,
                               const std::vector<TVLTrack*>* trackList);

private:
    TVLMain() = default;
    TVLMain(const TVLMain&) = delete;
    TVLMain& operator=(const TVLMain&) = delete;
};
