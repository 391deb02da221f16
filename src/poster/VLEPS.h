#pragma once

#include <QString>
#include <QStringList>

#include <functional>

#include "poster/PrintedReport.h"

class TVLWaggon;
class VLPrinterToolBox;

// The PostScript post-processor of the program's run. Besides merging the
// printed poster with fonts and EPS pictures it knows where the unpacked
// graphic library lives and unpacks a published library archive there. The
// main window owns it and hands it to the poster jobs and the library
// update; a test makes its own.
//
// The graphic library is kept unpacked in "VOD_TMP" of the program's own
// folder below the temporary folder (TMP itself when it is the user's own,
// else a folder of the user's in it) between runs:
//     VOD_TMP/Certificate.INI             version file
//     VOD_TMP/Waggons/<folder>/<name>.*   car pictures (.bmp/.jpg for the grid, .eps for posters)
//     VOD_TMP/TractionUnits/<folder>/...  locomotive and power-head pictures
//     VOD_TMP/AdvertisingGraphic/         background graphics of posters
//     VOD_TMP/Global/VODGlobal.ini        global support file
//     VOD_TMP/Vitrines/                   showcase tables
// Updates are unpacked below "VOD_UNZIP" first. All folders end in "/";
// files of the library are found without regard to letter case.
class TVLEPS {
public:
    // The post-processor that converts into PDF through the printer service.
    explicit TVLEPS(VLPrinterToolBox& printers);
    // Releases the library (ReleaseLibrary).
    ~TVLEPS();

    // The printer service of the jobs.
    VLPrinterToolBox& Printers() const { return printers_; }
    // Removes the library folder when it is empty (a library stays for the
    // next run) and forgets the version unpacked in this run. The main
    // window calls it when it closes.
    void ReleaseLibrary();
    TVLEPS(const TVLEPS&) = delete;
    TVLEPS& operator=(const TVLEPS&) = delete;

    // ---------------------------------------------------------------------
    // Graphic library: folders, pictures, unpacking

    // The program's own folder below TMP (kvx::Environment::PrivateFolder)
    // + "VOD_TMP/".
    static QString getTempPath();
    // The same + "VOD_UNZIP/".
    static QString getUnzipPath();
    static QString getWaggonImagePath();        // getTempPath + "Waggons/"
    static QString getTractionUnitImagePath();  // getTempPath + "TractionUnits/"
    static QString getAdvertisingGraphicPath(); // getTempPath + "AdvertisingGraphic/"

    // The picture of a formation item for a grid cell or a preview: in the
    // car folder for a car, else in the locomotive folder; the base is the
    // given name ("folder\name", no extension) or, when that is empty, the
    // item's ImageFile. Gives the ".bmp" file when there is one, else the
    // ".jpg" file, else the bare name "notfound.bmp" (found in the library
    // root, the process's current folder after the start). Never empty.
    static QString findCellImage(const TVLWaggon* item, const QString& name);
    // The same for a car (isWaggon) or another item with the given picture.
    static QString findCellImage(bool isWaggon, const QString& imageFile, const QString& name);

    // Removes getTempPath when it is empty; a folder holding a library stays.
    static void removeTempPath();

    // Unpacks the newest archive of the published folder into the target
    // folder with the library's pass phrase and checks it (version file
    // matching the archive's name, state 1). True when the unpacked library
    // passed the check; LibraryVersion then holds its version, "-1" when it
    // failed the check. An archive that cannot be unpacked (wrong pass
    // phrase, damaged) writes nothing into the target, is logged and gives
    // false; LibraryVersion stays as it was. When an archive was found but
    // gave no library, *failure (when given) says why in German, naming it.
    // progress (when given) hears how far the unpacking has come, in percent.
    bool ExtractImageZIP(const QString& publishedFolder, const QString& targetFolder,
                         QString* failure = nullptr, const std::function<void(int percent)>& progress = {});

    // Version of a library unpacked by this post-processor; empty when none
    // was. The shell hands it to the transfer module (Tdm_XML), whose reader
    // compares a file's library with it; ReleaseLibrary empties it.
    QString LibraryVersion;

    // ---------------------------------------------------------------------
    // PostScript post-processing: merging the printed poster with fonts, EPS
    // pictures, class boxes and the position marker, and the state of the
    // current poster job.
    //
    // A job: SetJobFiles; the report prints into PsFile; the driver sets the
    // job fields and PrintedReport; RunJob; the driver reads PageCount.

    // Stores the job's files, each trimmed of blanks and control characters.
    void SetJobFiles(const QString& epsFile, const QString& psFile, const QString& mergedFile,
                     const QString& pdfFile, const QString& ghostscriptFolder);
    // Merges PsFile into MergedFile and, unless skipPdf, converts that into
    // PdfFile; then deletes PsFile. False when the merge or the conversion
    // failed (PsFile then stays); *failure then says why (German, naming the
    // file), or stays empty when the merge has shown its own box.
    bool RunJob(bool skipPdf, QString* failure = nullptr);
    // Reads the printed file, inserts font, background, car pictures with
    // their marks and the position marker, and writes the merged file.
    // False without a message when the printed file is missing; after an
    // error box naming the failed step for every other failure.
    bool MergeEPS(const QString& epsFile, const QString& psFile, const QString& mergedFile);

    // Pages of a printed text: n while "(%%[Page: n]%%)" is found for 1..n.
    static int countPSPages(const QString& ps);
    // Inserts the pictogram font file "REVIVoraza.pfa" of the program folder
    // before the end of page 1. Throws kvx::FileError when it is missing.
    void embedFonts(QString& ps);
    // The background graphic of a station's poster (Frankfurt or Default).
    static QString getAdvertisingGraphicFile(const QString& stationName);
    // False when "AdvertisingGrafic.INI" lists the station in [FRANKFURT].
    static bool usesDefaultAdvertising(const QString& stationName);

    // Car pictures with their class boxes and pictograms, on the train rows
    // where the report printed them (PrintedReport.Rows); the cars stand
    // where the poster geometry (PosterGeometry) puts them, the same as the
    // report's car symbols.
    void setWaggonImagesOnPS(QString& ps);
    // The lines of the item's EPS picture, of "notfound.eps" when it has none.
    QStringList loadWaggonEPS(const TVLWaggon* item) const;
    // Width and height of the first "%%BoundingBox:" line; both stay as
    // given (-1) when there is no usable line. Throws kvx::ConvertError when
    // a value is no number.
    static void getBoundingBox(const QStringList& eps, double& width, double& height);
    void insertWaggonGraphic(QString& ps, int page, const QString& epsText, double top, double left,
                             double scaleX, double scaleY) const;
    // The advance of an item along the formation, in units of the fragments.
    double getWaggonWidth(const TVLWaggon* item) const;
    // Class box, class and car number, pictograms and extra destination of a
    // car whose picture stands at (left, top) on the page: (left, top) is
    // the lower left corner of the picture in units of the fragments.
    void drawWaggonClassOnPS(QString& ps, int page, const QString& symbols, double top, double left,
                             const TVLWaggon* car) const;
    // Where a car's marks may go in its train row, in units of the
    // fragments: the top of the row, and the bottom of the car's extra
    // destination below its class box (0 when it has none).
    struct MarkRoom {
        double RowTop = 0;
        double DestinationBottom = 0;
    };
    // The room of a car in the train row whose top is rowTop (millimetres of
    // the report page).
    MarkRoom RoomOfRow(double rowTop, const TVLWaggon* car) const;
    // The same as two fragments: the class boxes, and the marks drawn over
    // them (numbers, pictograms, destination).
    void CarMarks(const QString& symbols, double top, double left, const TVLWaggon* car, const MarkRoom& room,
                  QString& boxes, QString& marks) const;
    // The fragments draw in units of 1.2 mm on the paper (the page's device
    // space of 1/600 inch scaled by 72 / 2.54).
    static constexpr double kMillimetresPerUnit = 1.2;
    // The report lands on the paper at the job's scale. A length of the
    // report in units of the fragments:
    double ToUnits(double reportMm) const;
    // The job's scale as a factor (1 for a job without scale).
    double PaperScale() const;
    // The coloured line with its end circles at the showcase's place.
    void embedPositionMarkerOnAllPages(QString& ps, const QString& sectionLetter, int sectionPercentage,
                                       bool circles) const;

    // The shared helpers of the fragments.
    // A number as the fragments write it: up to 15 significant digits, "."
    // as decimal separator, exponent form below 0.00001.
    static QString FormatNumber(double value);
    // Rounded to the given decimals, halves to the even neighbour.
    static double RoundHalfEven(double value, int decimals);
    // "LH" CR LF "(%%[Page: n]%%)".
    static QString PageMarker(int page);
    // Puts the fragment in front of every page marker of the page.
    static void InsertBeforePageMarker(QString& ps, int page, const QString& fragment);
    // A PostScript string literal of a text, safe whatever it contains.
    static QString TextLiteral(const QString& text);

    // Job state, set by the job driver.
    QString EpsFile;
    QString PsFile;
    QString MergedFile;
    QString PdfFile;
    QString GhostscriptFolder;
    double PosterHeight = 0;
    double Scale = 0;
    double EpsLeft = 0;
    double EpsTop = 0;
    double PosterWidth = 0;
    bool Collective = false;
    bool LargeHeader = false;
    int TrainsPerPage = 0;
    int SectionPercentage = 0;
    int PageCount = 0;
    bool PositionMarker = false;
    int PositionLineColor = 0;
    int PositionLineWidth = 0;
    QString SectionLetter;
    QString Language;
    // What the report window held after the print.
    TVLPrintedReport PrintedReport;

private:
    VLPrinterToolBox& printers_;
};
