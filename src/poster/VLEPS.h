#pragma once

#include <QString>

class TVLWaggon;

// The PostScript post-processor of the process. Besides merging the printed
// poster with fonts and EPS pictures it knows where the unpacked graphic
// library lives and unpacks a published library archive there.
//
// The graphic library is kept unpacked in "VOD_TMP" of the temporary folder
// (TMP) between runs:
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
    // The one post-processor, made on first use.
    static TVLEPS* Instance();
    // Removes the library folder when it is empty (a library stays for the
    // next run) and deletes the post-processor. Called when the main window
    // closes, and by tests.
    static void ReleaseInstance();

    ~TVLEPS();
    TVLEPS(const TVLEPS&) = delete;
    TVLEPS& operator=(const TVLEPS&) = delete;

    // ---------------------------------------------------------------------
    // Graphic library: folders, pictures, unpacking

    // TMP + "VOD_TMP/".
    static QString getTempPath();
    // TMP + "VOD_UNZIP/".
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
    // false; LibraryVersion stays as it was.
    bool ExtractImageZIP(const QString& publishedFolder, const QString& targetFolder);

    // Version of a library unpacked in this run; empty when none was.
    QString LibraryVersion;

    // ---------------------------------------------------------------------
    // PostScript post-processing: merging the printed poster with fonts, EPS
    // pictures, class boxes and the position marker, and the state of the
    // current poster job.

private:
    TVLEPS();
};
