#pragma once

#include <QString>

// Where the unpacked graphic library lives, for everything that reads from
// it: "VOD_TMP" of the program's own folder below the temporary folder,
// with the car pictures in "Waggons/" and the locomotive and power-head
// pictures in "TractionUnits/" (each "<folder>/<name>.*": .bmp/.jpg for the
// grid, .eps for posters). All folders end in "/"; files of the library are
// found without regard to letter case. The poster's post-processor (TVLEPS)
// unpacks the library there and answers under the same names.
class LibraryFolders {
public:
    // The program's own folder below TMP (kvx::Environment::PrivateFolder)
    // + "VOD_TMP/".
    static QString getTempPath();
    static QString getWaggonImagePath();       // getTempPath + "Waggons/"
    static QString getTractionUnitImagePath(); // getTempPath + "TractionUnits/"

    // The picture of a car (isWaggon) or another formation item for a grid
    // cell or a preview: in the car folder for a car, else in the locomotive
    // folder; the base is the given name ("folder\name", no extension) or,
    // when that is empty, imageFile. Gives the ".bmp" file when there is one,
    // else the ".jpg" file, else the bare name "notfound.bmp" (found in the
    // library root, the process's current folder after the start). Never
    // empty.
    static QString findCellImage(bool isWaggon, const QString& imageFile, const QString& name);
};
