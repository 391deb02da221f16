/*
 * Builds the paths of the unpacked graphic library from the program's private folder and searches
 * it for the picture of a formation item. The folder getters and the search both start at
 * getTempPath(), so the place of the library is decided there.
 */
#include "settings/LibraryFolders.h"

#include <QFileInfo>

#include "platform/Environment.h"
#include "platform/Paths.h"

QString LibraryFolders::getTempPath() {
    return kvx::Environment::PrivateFolder() + QStringLiteral("VOD_TMP/");
}

QString LibraryFolders::getWaggonImagePath() {
    return getTempPath() + QStringLiteral("Waggons/");
}

QString LibraryFolders::getTractionUnitImagePath() {
    return getTempPath() + QStringLiteral("TractionUnits/");
}

// With both texts empty the search is skipped, because the extension alone would be looked up as a
// file name.
QString LibraryFolders::findCellImage(bool isWaggon, const QString& imageFile, const QString& name) {
    const QString folder = isWaggon ? QStringLiteral("Waggons/") : QStringLiteral("TractionUnits/");
    const QString base = name.isEmpty() ? imageFile : name;
    if (!base.isEmpty()) {
        // Picture names are stored as "folder\name"; the library may spell
        // folders and files in other letter case than the stored names.
        for (const QString& ext : {QStringLiteral(".bmp"), QStringLiteral(".jpg")}) {
            const QString found = kvx::Paths::FindCaseInsensitive(getTempPath(), folder + base + ext);
            if (!found.isEmpty() && QFileInfo(found).isFile())
                return found;
        }
    }
    return QStringLiteral("notfound.bmp");
}
