#include "poster/VLEPS.h"

#include <QDir>
#include <QFileInfo>

#include <memory>

#include "document/VLWaggon.h"
#include "platform/Environment.h"
#include "platform/Exception.h"
#include "platform/Paths.h"
#include "platform/ZipArchive.h"
#include "poster/VLCertificateData.h"
#include "settings/VLErrorManagement.h"

namespace {

std::unique_ptr<TVLEPS>& TheInstance() {
    static std::unique_ptr<TVLEPS> instance;
    return instance;
}

} // namespace

TVLEPS::TVLEPS() = default;

TVLEPS::~TVLEPS() = default;

TVLEPS* TVLEPS::Instance() {
    std::unique_ptr<TVLEPS>& instance = TheInstance();
    if (!instance)
        instance.reset(new TVLEPS());
    return instance.get();
}

void TVLEPS::ReleaseInstance() {
    std::unique_ptr<TVLEPS>& instance = TheInstance();
    if (!instance)
        return;
    removeTempPath();
    instance.reset();
}

// ---------------------------------------------------------------------------
// Graphic library: folders, pictures, unpacking

QString TVLEPS::getTempPath() {
    return kvx::Environment::TempFolder() + QStringLiteral("VOD_TMP/");
}

QString TVLEPS::getUnzipPath() {
    return kvx::Environment::TempFolder() + QStringLiteral("VOD_UNZIP/");
}

QString TVLEPS::getWaggonImagePath() {
    return getTempPath() + QStringLiteral("Waggons/");
}

QString TVLEPS::getTractionUnitImagePath() {
    return getTempPath() + QStringLiteral("TractionUnits/");
}

QString TVLEPS::getAdvertisingGraphicPath() {
    return getTempPath() + QStringLiteral("AdvertisingGraphic/");
}

QString TVLEPS::findCellImage(bool isWaggon, const QString& imageFile, const QString& name) {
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

QString TVLEPS::findCellImage(const TVLWaggon* item, const QString& name) {
    if (!item)
        return findCellImage(false, QString(), name);
    return findCellImage(item->IsWaggon, item->ImageFile, name);
}

void TVLEPS::removeTempPath() {
    const QString folder = getTempPath();
    if (QFileInfo(folder).isDir())
        QDir().rmdir(folder); // only an empty folder goes
}

bool TVLEPS::ExtractImageZIP(const QString& publishedFolder, const QString& targetFolder) {
    VLCertificateData certificate;
    kvx::ZipArchive archive;
    try {
        if (publishedFolder.isEmpty())
            throw kvx::FileError(QStringLiteral("Der Pfad ist leer [") + publishedFolder +
                                 QStringLiteral("]"));
        const QString archivePath = certificate.GetCurrentLibraryInPath(publishedFolder);
        if (archivePath.isEmpty())
            throw kvx::FileError(QStringLiteral("Der Pfad enthällt kein Bibliotheken [") + publishedFolder +
                                 QStringLiteral("]"));
        QString error;
        if (!archive.Open(archivePath, QString::fromLatin1(kvx::kLibraryPassPhrase), &error))
            throw kvx::FileError(error);

        if (QFileInfo(targetFolder).isDir())
            QDir().rmdir(targetFolder); // only an empty folder goes
        QDir().mkdir(targetFolder);
        // All or nothing: a wrong pass phrase or a damaged entry leaves the
        // target as it was.
        if (!archive.ExtractAll(targetFolder, &error))
            throw kvx::FileError(error);

        const bool valid = certificate.CheckLibrary(targetFolder, archivePath);
        LibraryVersion = valid ? certificate.Version : QStringLiteral("-1");
        return valid;
    } catch (const std::exception& e) {
        VLErrorManagement::Log(this, VLErrorManagement::UnitLine(QStringLiteral("Code\\ClassEPS"), 225),
                               QStringLiteral("TVLEPS::ExtractImageZIP"), &e);
        return false;
    }
}

// ---------------------------------------------------------------------------
// PostScript post-processing
