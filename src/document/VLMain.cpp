#include "document/VLMain.h"

#include <QFileInfo>

#include <algorithm>
#include <exception>
#include <memory>

#include "document/TextFitFonts.h"
#include "document/VLDataToGrid.h"
#include "document/VLMover.h"
#include "document/VLStation.h"
#include "document/VLTrack.h"
#include "platform/Environment.h"
#include "platform/IniFile.h"
#include "platform/StringGrid.h"
#include "platform/TextFont.h"
#include "platform/Ui.h"
#include "settings/FormationCodes.h"
#include "settings/VLConfigurationData.h"
#include "settings/VLErrorManagement.h"

TVLMain::TVLMain(TVLStation& station) : station_(station) {
    try {
        ClipboardTrain = std::make_unique<TVLTrain>();
        const QString iniPath = kvx::Environment::ProgramFolder() + QStringLiteral("Lumetra.ini");
        if (QFileInfo(iniPath).isFile()) {
            IniFile = std::make_unique<kvx::IniFile>(iniPath);
            no_message = IniFile->ReadBool(QStringLiteral("DEROREVA"), QStringLiteral("no_message"), false);
        }
        // Without the file the settings object has told the user and the
        // program ends; a second box saying the same would add nothing. The
        // controller stays without its settings access, and every operation
        // that needs it says so in its own words.
    } catch (const std::exception& e) {
        VL_LOG_EXCEPTION(this, "Code\\ClassMain", "TVLMain::TVLMain", &e);
        // Creation ends quietly; the controller stays as far as it was built.
    }
}

// The renderer and the mover refer to the controller: they go first.
TVLMain::~TVLMain() {
    mover_.reset();
    renderer_.reset();
}

TVLDataToGrid& TVLMain::Renderer() {
    if (!renderer_)
        renderer_ = std::make_unique<TVLDataToGrid>(*this);
    return *renderer_;
}

TVLMove& TVLMain::Mover() {
    if (!mover_)
        mover_ = std::make_unique<TVLMove>(*this);
    return *mover_;
}

QString TVLMain::TrainTypeOf(const QString& text) {
    try {
        return FormationCodes::TrainTypeOf(text);
    } catch (...) {
        kvx::ui().Error(QStringLiteral("Fehler beim Filtern der Zuggattung !"));
        return {};
    }
}

QString TVLMain::SymbolNameOf(QChar letter) {
    const QString name = FormationCodes::PictogramName(letter);
    if (name.isEmpty())
        kvx::ui().Information(QStringLiteral("Unbekanntes Zeichen aus den Daten: ") + letter);
    return name;
}

QString TVLMain::SymbolLetterOf(const QString& name) {
    try {
        return FormationCodes::PictogramLetter(name);
    } catch (...) {
        kvx::ui().Error(QStringLiteral("Fehler beim Ermitteln des Symbols für einen Wagen-Symbol-Text!"));
        return {};
    }
}

kvx::PageControl* TVLMain::TrackPageControl() const {
    return MainWindow.TrackPages;
}

// The grids draw with QFont on the screen, so measuring with the same font
// metrics gives the pixels the user sees.
int TVLMain::TextWidth(const QFont& font, const QString& text) {
    kvx::TextFont measured;
    measured.family = font.family();
    measured.pointSize = font.pointSizeF() > 0 ? font.pointSizeF() : 8;
    measured.bold = font.bold();
    measured.italic = font.italic();
    measured.underline = font.underline();
    return TextWidth(measured, text);
}

int TVLMain::TextWidth(const kvx::TextFont& font, const QString& text) {
    // The one measuring service: the widths a dialog measures are compared
    // with the track's widest texts, which the poster fonts give.
    return TextFitFonts::Width(font, text);
}

TVLTrack* TVLMain::FindTrack(const QString& name) const {
    return station_.FindTrack(name);
}

bool TVLMain::WriteTrainCells(kvx::StringGrid* grid, int row, TVLTrain* train) {
    try {
        if (!grid || !train)
            return false;
        TVLDataToGrid* renderer = &Renderer();
        grid->SetObject(0, row, train);
        train->GridRow = row;
        grid->SetCell(1, row, TVLDataToGrid::CellHtml(TVLDataToGrid::ckTime, true, false, {train->Time}));
        if (VLConfigurationData* settings = VLConfigurationData::Instance())
            grid->SetColor(1, row, Colours::ToQColor(settings->CMYK_GREY));
        grid->SetCell(2, row,
                      TVLDataToGrid::CellHtml(TVLDataToGrid::ckTrainNumbers, true, false,
                                              {train->Type, train->No, train->Type2, train->No2, train->Type3,
                                               train->No3, train->Type4, train->No4}));
        if (!train->Name.trimmed().isEmpty())
            grid->SetCell(3, row,
                          TVLDataToGrid::CellHtml(TVLDataToGrid::ckNameRemarks, true, false,
                                                  {train->Name, train->Anno}));
        else
            grid->SetCell(3, row, train->Anno);
        grid->MergeCells(3, row, 2, 1);
        QString via;
        for (const QString& line : train->DestVia)
            via += line + QStringLiteral("\r\n");
        grid->SetCell(5, row,
                      TVLDataToGrid::CellHtml(TVLDataToGrid::ckDestination, true, false, {train->Dest, via}));
        grid->MergeCells(5, row, 2, 1);
        grid->SetRowHeight(row, std::max(renderer->RowHeight, TVLDataToGrid::kMinRowHeight));
        return true;
    } catch (const std::exception& e) {
        VL_LOG_EXCEPTION(this, "Code\\ClassMain", "TVLMain::WriteTrainCells", &e);
        return false;
    }
}

bool TVLMain::ReadProgramVersion(int& major, int& minor, int& release, int& build) {
    try {
        const QStringList parts = kvx::Environment::ProgramVersion().split(u'.');
        if (parts.size() != 4)
            return false;
        int numbers[4];
        for (int i = 0; i < 4; ++i) {
            bool ok = false;
            numbers[i] = parts[i].toInt(&ok);
            // The version record holds four 16-bit numbers.
            if (!ok || numbers[i] < 0 || numbers[i] > 0xFFFF)
                return false;
        }
        major = numbers[0];
        minor = numbers[1];
        release = numbers[2];
        build = numbers[3];
        VersionText = QStringLiteral("%1.%2.%3.%4").arg(major).arg(minor).arg(release).arg(build);
        return true;
    } catch (const std::exception& e) {
        VL_LOG_EXCEPTION(this, "Code\\ClassMain", "TVLMain::ReadProgramVersion", &e);
        return false;
    }
}
