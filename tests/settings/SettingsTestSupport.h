#pragma once

#include <QDir>
#include <QString>
#include <QStringList>

#include "common/TestSupport.h"
#include "platform/Environment.h"
#include "platform/TextCodec.h"
#include "platform/TextFile.h"
#include "settings/VLConfigurationData.h"
#include "settings/VLErrorManagement.h"

namespace kvxtest {

// A sandbox with a settings file written on demand and a 96-dpi screen; the
// settings object and the error log are the sandbox's own.
class SettingsTest : public SandboxTest {
protected:
    void SetUp() override { kvx::Environment::SetScreenDpi(96, 96); }

    QString IniPath() const { return sandbox.ProgramFolder() + QStringLiteral("Lumetra.ini"); }
    // Writes "Lumetra.ini" as the program's files are: Windows-1252, CR LF.
    // A new file each time, so that a settings store open on the old one
    // sees the change even within one tick of the file clock.
    QString WriteIni(const QString& text) const {
        QString crlf = text;
        crlf.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\n', QStringLiteral("\r\n"));
        kvx::TextFile::WriteBytes(IniPath(), kvx::TextCodec::EncodeWindows1252(crlf));
        return IniPath();
    }
    QByteArray IniBytes() const { return sandbox.ReadFile(IniPath()); }
    VLConfigurationData* Load(const QString& text) {
        WriteIni(text);
        return VLConfigurationData::Instance();
    }
    // A folder below the program folder, made, with "/" at the end.
    QString Folder(const QString& relative) const {
        const QString path = sandbox.ProgramFolder() + relative + u'/';
        QDir().mkpath(path);
        return path;
    }

    // The error logs in the program folder.
    QStringList LogFiles() const {
        return QDir(sandbox.ProgramFolder()).entryList({QStringLiteral("ERROR_*.log")}, QDir::Files);
    }
    // The lines of the one error log (none when there is none).
    QStringList LogLines() const {
        const QStringList files = LogFiles();
        if (files.size() != 1)
            return {};
        return kvx::TextFile::ReadLines(sandbox.ProgramFolder() + files.front());
    }
};

// A colour type: without one, every colour read at start-up is unreadable
// and shows its box.
inline const QString kColourType = QStringLiteral("[CMYK_RGB_COLORS]\nColorType=CMYK\n");

// The five required folders, set to folders of the sandbox.
inline QString RequiredFolders(const QString& programFolder) {
    return QStringLiteral("[PREFERENCE]\n"
                          "Importpath=%1Import\n"
                          "Exportpath=%1Export/\n"
                          "Rawdatapath=%1Rohdaten\n"
                          "DSpath=%1\n"
                          "Picturepath=%1Bilder\n")
        .arg(programFolder);
}

} // namespace kvxtest
