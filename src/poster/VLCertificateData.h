#pragma once

#include <QString>

#include <memory>

namespace kvx {
class IniFile;
}

// The version file "Certificate.INI" of a graphic library and the archives
// of the published library folder. An archive is named after its library
// version: the part of the file name before the first "." is the version as
// a decimal number ("130.ZIP"). The version file at the library root says
// which version a library is ([IDENT] version) and whether it is complete
// ([IDENT] state = 1). Nothing is ever written to it.
class VLCertificateData {
public:
    VLCertificateData();
    ~VLCertificateData();
    VLCertificateData(const VLCertificateData&) = delete;
    VLCertificateData& operator=(const VLCertificateData&) = delete;

    // Full path of the newest archive ("*.ZIP", without regard to case) in
    // the folder, or empty. Archives are compared by the number in their
    // names, so "100.ZIP" is newer than "99.ZIP"; names that are no number
    // count as older than any numbered one. A missing folder shows the
    // information box about the group drive and gives empty.
    QString GetCurrentLibraryInPath(const QString& folder);

    // Reads the version file of the library in the folder. Returns the
    // library version, or -1: for a missing folder, a missing version file,
    // a version that is no number, or one that differs from the expected
    // version (expected > 0). Failures are logged; afterwards Version is
    // "-1" and State -1.
    int OpenCertificate(const QString& folder, int expectedVersion);

    // True when the unpacked library in the folder is the version named by
    // the archive's file name and complete (state 1).
    bool CheckLibrary(const QString& folder, const QString& archivePath);

    // The version as 20 decimal digits, "0" in front (1234 gives
    // "00000000000000001234").
    static QString buildLibraryVersionNumber(qint64 version);

    // The version in an archive's file name: the name cut before its first
    // ".", trimmed, as a decimal 32-bit integer. *ok tells whether it is one;
    // the text before the first "." goes into *text when asked.
    static int ArchiveVersion(const QString& archivePath, bool* ok, QString* text = nullptr);

    std::unique_ptr<kvx::IniFile> Ini;
    QString Version = QStringLiteral("-1");
    QString LibraryFolder;
    QString Created;
    QString Modified;
    int State = -1;

private:
    void Reset();
};
