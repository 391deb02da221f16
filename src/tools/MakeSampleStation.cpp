// Makes the sample station's transfer file from the sample raw data, through
// the program's own roads, as a planner would: the program starts in its
// program folder, the main window imports the raw data, the trains go onto
// their platform tracks through the record keys the first column shows (the
// sample's raw data keys each train by its platform track), the
// showcases are made from the showcase types of the graphic library, the
// order header gets the station and the validity period of the raw data, and
// the main window saves the station through the transfer-file writer.
//
//   korvanex_sample_station <program folder> <raw-data file> <transfer file>
//
// scripts/make_sample_station.sh runs it (offscreen, with a temporary folder
// of its own) when the build stages the program folder. Any message box on
// the way is a failure: the sample must be made as quietly as it opens.

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextStream>

#include <cstdio>
#include <memory>

#include "document/VLClassVitrineData.h"
#include "document/VLDataToGrid.h"
#include "document/VLMain.h"
#include "document/VLShowCase.h"
#include "document/VLStation.h"
#include "document/VLTrack.h"
#include "document/VLTrain.h"
#include "platform/Application.h"
#include "platform/DiskCalls.h"
#include "platform/Environment.h"
#include "platform/IniFile.h"
#include "platform/Language.h"
#include "platform/PageControl.h"
#include "platform/ScriptedUi.h"
#include "platform/StringGrid.h"
#include "settings/VLConfigurationData.h"
#include "settings/VLErrorManagement.h"
#include "shell/MainForm.h"
#include "shell/ProgramStart.h"

namespace {

// A showcase on a platform: its showcase type of "Vitrines.INI", its place
// and the languages of its poster.
struct Showcase {
    const char* type;
    const char* track;
    const char* section;
    int percentage;
    const char* language;
};

const Showcase kShowcases[] = {
    {"Standard 1050x1350", "1", "B", 50, "DE/EN"},
    {"Doppelvitrine 1050x1350", "1", "E", 20, "DE/FR"},
    {"Hinterleuchtet 1050x1050", "2", "C", 50, "DE/EN"},
    {"Standard 1050x960", "3", "A", 70, "DE"},
};

int Fail(const QString& why, const kvx::ScriptedUi& ui) {
    QTextStream err(stderr);
    err << "korvanex_sample_station: " << why << "\n";
    for (const QString& box : ui.BoxLog())
        err << "  box: " << box << "\n";
    return 1;
}

int MakeSample(const QString& rawFile, const QString& transferFile, kvx::ScriptedUi& ui) {
    std::unique_ptr<TMainForm> form = StartProgram();
    if (!form)
        return Fail(QStringLiteral("the program did not start"), ui);
    if (!ui.Boxes().empty())
        return Fail(QStringLiteral("the start showed messages"), ui);

    // "Rohdaten importieren". The raw data names no validity period for the
    // order header yet: the question to set one now is answered No.
    ui.AnswerPath(rawFile).Answer(kvx::MsgResult::No);
    form->OpenRawDataExecute();
    if (ui.Boxes().size() != 1 || !ui.Boxes()[0].text.contains(QStringLiteral("Gültigkeitszeitraum")))
        return Fail(QStringLiteral("the import did not end as expected"), ui);
    ui.Clear();
    TVLMain* controller = &form->Controller();
    TVLStation& stationDocument = form->Document().Station();
    TVLTrack* imported = controller->ImportTrack;
    if (!imported || imported->Trains.empty())
        return Fail(QStringLiteral("the raw data holds no trains"), ui);
    // The import track goes once its trains have left; its header line
    // names the validity period.
    const QString importName = imported->No;
    const QString headerLine = imported->Row1;

    // The first column shows each train's record key, which the sample's
    // raw data gives as the number of its platform track: "Züge direkt auf
    // Gleis verschieben (Eintrag 1.Spalte)" moves every train onto it.
    kvx::PageControl& pages = *form->PageControl;
    kvx::StringGrid* grid = imported->Grid;
    for (int row = 2; row < grid->RowCount(); ++row) {
        if (grid->Object<TVLTrain>(0, row) && grid->Cell(0, row).trimmed().isEmpty())
            return Fail(QStringLiteral("a train of the raw data has no track as its key"), ui);
    }
    form->MoveTrainDirectlyExecute();
    if (!imported->Trains.empty())
        return Fail(QStringLiteral("trains were left on the import track"), ui);
    // The empty import track goes, the tracks are sorted.
    for (int page = 0; page < pages.PageCount(); ++page) {
        if (pages.Caption(page) == importName) {
            pages.SetActivePageIndex(page);
            form->DeleteTrackExecute();
            break;
        }
    }
    form->SortTracksExecute();

    // The platforms of Lumetra Hbf are long: their sections A to F span the
    // whole train area of the poster (44 grid columns from column 7, seven
    // columns each). The planner types the letters into the section-letter
    // row of every track; the import gives every track the same six short
    // sections to start with.
    for (int page = 0; page < pages.PageCount(); ++page) {
        pages.SetActivePageIndex(page);
        TVLTrack* track = controller->ActiveTrack(&pages);
        if (!track || !track->Grid || !track->No.startsWith(QStringLiteral("Gleis ")))
            continue;
        for (int col = 7; col < track->Grid->ColCount(); ++col)
            track->Grid->SetCell(col, 1, QString());
        const QString letters = QStringLiteral("ABCDEF");
        for (int i = 0; i < letters.size(); ++i)
            track->Grid->SetCell(8 + 7 * i, 1, letters.mid(i, 1));
        form->GridCellsChanged(nullptr);
        // "Zug ausrichten": each train about the middle of the platform, its
        // first item at the letter of the section where it stops.
        for (const auto& train : track->Trains) {
            int columns = 0;
            for (const auto& item : train->Waggons)
                columns += item->Length;
            const QChar letter = columns > 18 ? u'B' : columns > 10 ? u'C' : u'D';
            if (controller->AdjustTrain(&pages, train->GridRow, train->TrainBeginIndex, letter) == 0)
                return Fail(QStringLiteral("a train could not be aligned on ") + track->No, ui);
        }
    }
    pages.SetActivePageIndex(0);

    // The order header: the station of the station list and the validity
    // period that the raw data's header line names.
    TVLShowCase* header = stationDocument.OrderHeader.get();
    if (!header)
        return Fail(QStringLiteral("the import made no order header"), ui);
    const QString station = controller->StationNameOfCode(header->StationShortName);
    if (station.isEmpty() || station == QStringLiteral("0"))
        return Fail(QStringLiteral("the station list does not name the station ") + header->StationShortName,
                    ui);
    const QRegularExpressionMatch period =
        QRegularExpression(QStringLiteral("(\\d\\d\\.\\d\\d\\.\\d{4}) - (\\d\\d\\.\\d\\d\\.\\d{4})"))
            .match(headerLine);
    if (!period.hasMatch())
        return Fail(QStringLiteral("the raw data names no validity period"), ui);
    header->SetStationName(station);
    header->OrderRangeFrom = period.captured(1);
    header->OrderRangeTo = period.captured(2);
    header->OrderOccasion = QStringLiteral("Fahrplanwechsel");

    // The showcases, named as the showcase editor names them.
    const kvx::IniFile types(VLClassVitrineData::getTempPath() + QStringLiteral("Vitrines/Vitrines.INI"));
    for (const Showcase& s : kShowcases) {
        const QString type = QString::fromUtf8(s.type);
        if (!types.SectionExists(type))
            return Fail(QStringLiteral("the library has no showcase type ") + type, ui);
        auto showcase = std::make_unique<VLClassVitrineData>(
            QStringLiteral("Gleis %1, %2").arg(QString::fromLatin1(s.track), QString::fromLatin1(s.section)));
        showcase->ApplyVitrineType(types, type);
        showcase->Track = QString::fromLatin1(s.track);
        showcase->SectionLetter = QString::fromLatin1(s.section);
        showcase->SectionPercentage = s.percentage;
        showcase->Language = QString::fromLatin1(s.language);
        const QString name = showcase->VitrineName;
        if (!stationDocument.AddToVitrineList(std::move(showcase)))
            return Fail(QStringLiteral("two showcases are named ") + name, ui);
    }

    // "Transferdaten speichern" into the chosen file.
    kvx::disk::RemoveFile(transferFile);
    kvx::disk::MakePath(QFileInfo(transferFile).absolutePath());
    ui.AnswerPath(transferFile);
    if (!form->SaveTransferData() || !ui.Boxes().empty())
        return Fail(QStringLiteral("the save failed"), ui);

    QTextStream out(stdout);
    out << "korvanex_sample_station: " << QFileInfo(transferFile).fileName() << ": " << station << ", "
        << header->OrderRangeFrom << " - " << header->OrderRangeTo << ";";
    for (const auto& track : *stationDocument.Tracks)
        out << " " << track->No << " (" << track->Trains.size() << ")";
    out << "; " << stationDocument.VitrineList.size() << " showcases\n";
    return 0;
}

} // namespace

int main(int argc, char* argv[]) {
    kvx::UseGermanLanguage();
    kvx::Application app(argc, argv);
    kvx::Application::setApplicationName(QStringLiteral("Korvanex"));
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 4) {
        std::fprintf(stderr,
                     "usage: korvanex_sample_station <program folder> <raw-data file> <transfer file>\n");
        return 2;
    }
    kvx::ScriptedUi ui;
    kvx::setUi(&ui);
    kvx::Environment::SetProgramFolder(QDir(args[1]).absolutePath() + u'/');
    int result = 0;
    {
        // The services of the run, as the program's main() owns them.
        VLErrorManagement::Owner errorLog;
        VLConfigurationData::Owner settings;
        result = MakeSample(QFileInfo(args[2]).absoluteFilePath(), QFileInfo(args[3]).absoluteFilePath(), ui);
    }
    kvx::setUi(nullptr);
    return result;
}
