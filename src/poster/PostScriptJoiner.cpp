#include "poster/PostScriptJoiner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <vector>

#include "platform/Environment.h"
#include "platform/Exception.h"
#include "platform/OwnFolder.h"
#include "platform/TextFile.h"
#include "poster/SafeFileName.h"
#include "poster/VLPrinterToolBox.h"
#include "settings/VLConfigurationData.h"

namespace {

struct Group {
    QString visibleWidth;
    QString paperWidth;
    QString track;
};

// The fields of a file name split at "_"; the file name only, so that a
// folder with "_" in its name does not shift them.
Group FieldsOf(const QString& path, int firstField) {
    const QStringList parts = QFileInfo(path).fileName().split(QLatin1Char('_'));
    if (parts.size() <= firstField + 2)
        throw kvx::FileError(
            QStringLiteral("Der Dateiname \"%1\" enthält nicht Sichtbreite, Papierbreite und "
                           "Gleis.")
                .arg(QDir::toNativeSeparators(path)));
    return {parts.at(firstField), parts.at(firstField + 1), parts.at(firstField + 2)};
}

QString StatusText(const Group& group) {
    return QStringLiteral("Gleis ") + group.track + QStringLiteral(" (Sicht: ") + group.visibleWidth +
           QStringLiteral(", Papier: ") + group.paperWidth + QStringLiteral(")");
}

void Call(const std::function<void()>& f) {
    if (f)
        f();
}

void Call(const std::function<void(const QString&)>& f, const QString& text) {
    if (f)
        f(text);
}

// Ends a PostScript file with a line break, so that the next file of a
// group starts on a line of its own.
QByteArray WithLineEnd(QByteArray bytes) {
    if (!bytes.isEmpty() && !bytes.endsWith('\n'))
        bytes += "\r\n";
    return bytes;
}

} // namespace

QString TVLPostScriptJoiner::JoinFolder() {
    return kvx::Environment::PrivateFolder() + QStringLiteral("Temp/");
}

bool TVLPostScriptJoiner::MergePostScriptToPdf(VLPrinterToolBox& printers, const QStringList& files,
                                               const QString& outputFolder, const QString& stationName,
                                               const Progress& progress, QString* failure) {
    Call(progress.Show);
    Call(progress.SetStatus, QStringLiteral("Vorbereitung Zusammenführung..."));
    bool ok = true;
    try {
        // The posters are joined in the program's own folder: in one that
        // another user prepared they could be read or changed on the way.
        kvx::Environment::MakePrivateFolder();
        const QString folder = JoinFolder();
        kvx::OwnFolder::Make(folder);

        QStringList groupFiles;
        for (const QString& file : files) {
            const QByteArray content = WithLineEnd(kvx::TextFile::ReadBytes(file));
            const Group group = FieldsOf(file, 2);
            Call(progress.SetCaption, QStringLiteral("Verarbeite..."));
            Call(progress.SetStatus, StatusText(group));

            const QString groupFile = folder + QStringLiteral("merged_") + group.visibleWidth +
                                      QStringLiteral("_") + group.paperWidth + QStringLiteral("_") +
                                      group.track + QStringLiteral("_final.ps");
            // The first poster of a group in this run starts the file anew:
            // a file left by an earlier, broken run must not add its pages.
            QByteArray joined;
            if (groupFiles.contains(groupFile))
                joined = kvx::TextFile::ReadBytes(groupFile);
            else
                groupFiles.append(groupFile);
            kvx::TextFile::WriteBytes(groupFile, joined + content);
            QFile::remove(file);
        }

        const VLConfigurationData* settings = VLConfigurationData::Instance();
        const QString library = settings ? settings->GhostScriptPath : QString();
        for (const QString& groupFile : groupFiles) {
            const Group group = FieldsOf(groupFile, 1);
            Call(progress.SetCaption, QStringLiteral("Speichere..."));
            Call(progress.SetStatus, StatusText(group));
            const QString pdfName = MakeSafeFileName(
                stationName + QStringLiteral("_Gleis_") + group.track + QStringLiteral("_Sicht_") +
                group.visibleWidth + QStringLiteral("_Papier_") + group.paperWidth + QStringLiteral(".pdf"));
            const QString pdf = QDir(outputFolder).filePath(pdfName);
            QString error;
            if (printers.PS2Pdf(groupFile, pdf, library, &error)) {
                QFile::remove(groupFile);
            } else {
                ok = false; // the group file stays for another try
                if (failure && failure->isEmpty())
                    *failure = error;
            }
        }
    } catch (const std::exception& e) {
        ok = false;
        if (failure)
            *failure = kvx::UserMessage(e);
    }
    Call(progress.Hide);
    return ok;
}
