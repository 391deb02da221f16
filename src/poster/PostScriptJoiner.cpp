#include "poster/PostScriptJoiner.h"

#include <QDir>
#include <QFileInfo>

#include <vector>

#include "platform/DiskCalls.h"
#include "platform/Environment.h"
#include "platform/Exception.h"
#include "platform/OwnFolder.h"
#include "platform/TextFile.h"
#include "platform/report/PsWriter.h"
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
                                               const Progress& progress, QString* failure, Outcome* outcome) {
    Call(progress.Show);
    Call(progress.SetStatus, QStringLiteral("Vorbereitung Zusammenführung..."));
    Outcome result;
    // The PDF each input file is to become part of, in the order of the
    // groups; a name without its fields fails below, when its turn comes.
    const auto pdfOf = [&](const Group& group) {
        return QDir(outputFolder)
            .filePath(MakeSafeFileName(
                stationName + QStringLiteral("_Gleis_") + group.track + QStringLiteral("_Sicht_") +
                group.visibleWidth + QStringLiteral("_Papier_") + group.paperWidth + QStringLiteral(".pdf")));
    };
    QStringList planned;
    for (const QString& file : files) {
        try {
            const QString pdf = pdfOf(FieldsOf(file, 2));
            if (!planned.contains(pdf))
                planned.append(pdf);
        } catch (const kvx::FileError&) {
        }
    }
    bool ok = true;
    try {
        // The posters are joined in the program's own folder: in one that
        // another user prepared they could be read or changed on the way.
        kvx::Environment::MakePrivateFolder();
        const QString folder = JoinFolder();
        kvx::OwnFolder::Make(folder);

        QStringList groupFiles;
        std::vector<QStringList> groupInputs;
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
            qsizetype index = groupFiles.indexOf(groupFile);
            if (index >= 0) {
                joined = kvx::TextFile::ReadBytes(groupFile);
            } else {
                index = groupFiles.size();
                groupFiles.append(groupFile);
                groupInputs.emplace_back();
            }
            kvx::TextFile::WriteBytes(groupFile, joined + content);
            groupInputs[std::size_t(index)].append(file);
            kvx::disk::RemoveFile(file);
        }

        const VLConfigurationData* settings = VLConfigurationData::Instance();
        const QString library = settings ? settings->GhostScriptPath : QString();
        for (qsizetype g = 0; g < groupFiles.size(); ++g) {
            const QString& groupFile = groupFiles[g];
            const Group group = FieldsOf(groupFile, 1);
            Call(progress.SetCaption, QStringLiteral("Speichere..."));
            Call(progress.SetStatus, StatusText(group));
            const QString pdf = pdfOf(group);
            // Each poster in the file names itself, and the last title given
            // is the PDF's: the joined file ends naming the PDF it becomes.
            kvx::TextFile::WriteBytes(groupFile, kvx::TextFile::ReadBytes(groupFile) +
                                                     kvx::PsWriter::TitleMark(QFileInfo(pdf).fileName()));
            QString error;
            if (printers.PS2Pdf(groupFile, pdf, library, &error)) {
                kvx::disk::RemoveFile(groupFile);
                result.Written.append(pdf);
                result.Joined.append(groupInputs[std::size_t(g)]);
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
    for (const QString& pdf : planned)
        if (!result.Written.contains(pdf))
            result.Missing.append(pdf);
    if (outcome)
        *outcome = result;
    Call(progress.Hide);
    return ok;
}
