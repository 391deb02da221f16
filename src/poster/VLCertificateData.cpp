/*
 * Finds the newest archive of the published library folder and checks an unpacked library against
 * its version file. GetCurrentLibraryInPath picks the archive by the number in its name;
 * CheckLibrary reads the number from such a name through ArchiveVersion and gives it to
 * OpenCertificate as the version to expect. OpenCertificate leaves Version and State in public
 * fields, so after a failed check a caller can tell an unusable version from an incomplete
 * library. Exceptions caught here are logged and come back as an empty path, -1 or false.
 */
#include "poster/VLCertificateData.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <vector>

#include "platform/Exception.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "platform/Ui.h"
#include "settings/VLErrorManagement.h"

namespace {

const QString kUnit = QStringLiteral("Code\\showcases\\ClassCertificateData");
const QString kSection = QStringLiteral("IDENT");

// Shown when the published library folder cannot be reached.
QString GroupDriveText() {
    const QStringList lines = {
        QStringLiteral("Sie sind nicht mit dem ZR-Gruppenlaufwerk verbunden."),
        QStringLiteral("Eventuelle Aktualisierungen können Ihnen daher zur Zeit nicht"),
        QStringLiteral("zur Verfügung gestellt werden."),
        QStringLiteral("Vor der Bestellung stellen Sie daher bitte sicher:"),
        QStringLiteral(" - dass Sie Zugriff auf das ZR-Gruppenlaufwerk haben"),
        QStringLiteral(" - dass der Korvanex neu gestartet wird"),
        QStringLiteral("Die Aktualisierung erfolgt dann automatisch."),
    };
    QString text;
    for (const QString& line : lines)
        text += line + u'\n';
    return text;
}

bool FolderExists(const QString& folder) {
    // The empty path counts as missing, since QDir would take it for the current directory.
    return !folder.isEmpty() && QFileInfo(folder).isDir();
}

} // namespace

VLCertificateData::VLCertificateData() = default;

VLCertificateData::~VLCertificateData() = default;

void VLCertificateData::Reset() {
    // OpenCertificate runs this before it reads and again when it fails, so no Version or State of
    // an earlier or half-read library is left behind.
    Ini.reset();
    Version = QStringLiteral("-1");
    State = -1;
}

int VLCertificateData::ArchiveVersion(const QString& archivePath, bool* ok, QString* text) {
    const QString name = kvx::Paths::ExtractFileName(archivePath);
    const QString part = name.left(name.indexOf(u'.')); // the whole name when it has no "."
    if (text)
        *text = part;
    // "130.old.ZIP" gives the text "130" and the version 130. For "old.ZIP", an empty name or a
    // number beyond 32 bits, *ok becomes false and the result is 0.
    return part.trimmed().toInt(ok, 10);
}

QString VLCertificateData::GetCurrentLibraryInPath(const QString& folder) {
    try {
        if (!FolderExists(folder)) {
            // The box appears only for a folder that cannot be reached; a folder without archives
            // gives an empty path silently.
            kvx::ui().Information(GroupDriveText());
            return {};
        }
        const QDir dir(folder);
        const QStringList names =
            dir.entryList({QStringLiteral("*.ZIP")}, QDir::Files | QDir::Hidden, QDir::NoSort);

        // Numbered archives by their number: in name order "99.ZIP" would come
        // after "100.ZIP" and an older library would be taken for the newest.
        struct Candidate {
            bool numbered;
            int version;
            QString name;
        };
        std::vector<Candidate> candidates;
        for (const QString& name : names) {
            bool ok = false;
            const int version = ArchiveVersion(name, &ok);
            // A name without a number gets version 0, which is never compared because numbered is
            // tested first.
            candidates.push_back({ok, ok ? version : 0, name});
        }
        // Without this return, max_element would give the end iterator, which must not be
        // dereferenced below.
        if (candidates.empty())
            return {};
        const auto newest = std::max_element(candidates.begin(), candidates.end(),
                                             [](const Candidate& a, const Candidate& b) {
                                                 // An archive without a number is the smaller one:
                                                 // "old.ZIP" loses to "1.ZIP".
                                                 if (a.numbered != b.numbered)
                                                     return !a.numbered;
                                                 if (a.numbered && a.version != b.version)
                                                     return a.version < b.version;
                                                 // Equal numbers, or two names without one, are
                                                 // decided by name, so the choice does not depend on
                                                 // the unsorted order of the listing: of "099.ZIP"
                                                 // and "99.ZIP" the second wins.
                                                 return a.name.compare(b.name, Qt::CaseInsensitive) < 0;
                                             });
        return dir.filePath(newest->name);
    } catch (const std::exception& e) {
        VLErrorManagement::Log(this, VLErrorManagement::UnitLine(kUnit, 109),
                               QStringLiteral("VLCertificateData::GetCurrentLibraryInPath"), &e);
        return {};
    }
}

int VLCertificateData::OpenCertificate(const QString& folder, int expectedVersion) {
    Reset();
    if (!FolderExists(folder))
        return -1;
    try {
        LibraryFolder = folder;
        Ini = std::make_unique<kvx::IniFile>(kvx::Paths::IncludeTrailingDelimiter(folder) +
                                             QStringLiteral("Certificate.INI"));
        // A missing entry reads as "-1". That is a number, so it fails the comparison below as
        // soon as a version above 0 is expected.
        Version = Ini->ReadString(kSection, QStringLiteral("version"), QStringLiteral("-1"));
        State = Ini->ReadInteger(kSection, QStringLiteral("state"), -1);

        bool isNumber = false;
        const int version = Version.trimmed().toInt(&isNumber, 10);
        // Zero or a negative expected version turns the comparison off. Text that is no number
        // passes here and is refused further down.
        if (expectedVersion > 0 && isNumber && version != expectedVersion) {
            throw kvx::Exception(QStringLiteral("Die Grafikbibliothek [") +
                                 buildLibraryVersionNumber(expectedVersion) +
                                 QStringLiteral("] wurde erwartet, geöffnet wurde die Version [") + Version +
                                 QStringLiteral("]"));
        }
        Created = Ini->ReadString(kSection, QStringLiteral("created"));
        Modified = Ini->ReadString(kSection, QStringLiteral("modified"));
        if (!isNumber)
            throw kvx::ConvertError(QStringLiteral("Keine gültige Versionsnummer [") + Version +
                                    QStringLiteral("]"));
        return version;
    } catch (const std::exception& e) {
        // The message in e already holds the version that was read, so the fields can be cleared
        // before logging.
        Reset();
        VLErrorManagement::Log(this, VLErrorManagement::UnitLine(kUnit, 228),
                               QStringLiteral("VLCertificateData::OpenCertificate"), &e);
        return -1;
    }
}

bool VLCertificateData::CheckLibrary(const QString& folder, const QString& archivePath) {
    try {
        bool ok = false;
        QString text;
        const int archiveVersion = ArchiveVersion(archivePath, &ok, &text);
        if (!ok)
            throw kvx::ConvertError(QStringLiteral("Keine gültige Versionsnummer [") + text +
                                    QStringLiteral("]"));
        // OpenCertificate has to stand first, because it sets the State tested after it. When only
        // the state is wrong, Version keeps the number read.
        return OpenCertificate(folder, archiveVersion) >= 0 && State == 1;
    } catch (const std::exception& e) {
        VLErrorManagement::Log(this, VLErrorManagement::UnitLine(kUnit, 154),
                               QStringLiteral("VLCertificateData::CheckLibrary"), &e);
        return false;
    }
}

QString VLCertificateData::buildLibraryVersionNumber(qint64 version) {
    // The largest qint64 has 19 digits, so 20 places hold any version: 130 becomes 17 zeros
    // followed by "130".
    return QString::number(version).rightJustified(20, u'0');
}
