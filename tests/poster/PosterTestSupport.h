#pragma once

#include <QStringList>

#include <memory>

#include "common/TestStation.h"
#include "common/TestSupport.h"
#include "document/VLDataToGrid.h"
#include "document/VLMain.h"
#include "document/VLTrack.h"
#include "platform/Environment.h"
#include "platform/FontMap.h"
#include "platform/TextFile.h"
#include "platform/TextMeasure.h"
#include "platform/report/ReportUnits.h"
#include "poster/PrintForm.h"
#include "poster/VLGraphicContainer.h"
#include "poster/VLPrintOptions.h"
#include "settings/VLConfigurationData.h"
#include "settings/VLErrorManagement.h"

namespace postertest {

// Widths that a test can count: every character is 0.4 em wide (narrow
// enough for the designed header places); lines are 1.2 em high, 0.9 above
// the baseline.
class CountingMeasure : public kvx::TextMeasure {
public:
    double WidthPoints(const kvx::TextFont& font, const QString& text) const override {
        return 0.4 * font.pointSize * text.size();
    }
    double AscentPoints(const kvx::TextFont& font) const override { return 0.9 * font.pointSize; }
    double DescentPoints(const kvx::TextFont& font) const override { return 0.3 * font.pointSize; }
};

// Width in 96-dpi pixels of n characters at a size, as CountingMeasure gives it.
inline int CountedWidth(int characters, double points) {
    return int(std::lround(0.4 * points * characters * 96.0 / 72.0));
}

// A poster test's world: the sample settings file of the staged program
// folder, a 96-dpi screen, the program's fonts, an empty document with an
// order header in a station of its own.
class PosterTest : public kvxtest::SandboxTest, public kvxtest::TestStation {
protected:
    void SetUp() override {
        kvx::Environment::SetScreenDpi(96, 96);
        kvx::FontMap::Instance().AddFontFolder(QStringLiteral(KORVANEX_PROGRAM_DIR "/fonts"));
        kvx::TextFile::WriteBytes(
            sandbox.ProgramFolder() + QStringLiteral("Lumetra.ini"),
            kvx::TextFile::ReadBytes(QStringLiteral(KORVANEX_PROGRAM_DIR "/Lumetra.ini")));
        ASSERT_NE(VLConfigurationData::Instance(), nullptr) << VLConfigurationData::LastError().toStdString();
        Station().NewTrackList();
        TVLShowCase::Values header;
        header.StationName = QStringLiteral("Lumetra Hbf");
        header.StationShortName = QStringLiteral("XLU");
        header.OrderRangeFrom = QStringLiteral("15.12.2026");
        header.OrderRangeTo = QStringLiteral("12.12.2027");
        Station().OrderHeader = std::make_unique<TVLShowCase>(header);
    }
    void TearDown() override {
        reportWindow.reset();
        kvx::TextMeasure::Install(nullptr);
    }

    // A fresh report window in place of the last, as each print job makes
    // its own.
    TPrintForm* NewReportWindow() {
        reportWindow.reset();
        reportWindow = std::make_unique<TPrintForm>();
        return reportWindow.get();
    }
    std::unique_ptr<TPrintForm> reportWindow;

    VLConfigurationData& S() { return *VLConfigurationData::Instance(); }

    // Adds a track to the document; returns it.
    TVLTrack* AddTrack(const QString& name, const QString& reference = TVLTrack::DefaultReference) {
        TVLTrack::Values v;
        v.No = name;
        v.Reference = reference;
        auto track = std::make_unique<TVLTrack>(v, TrainList());
        TVLTrack* raw = track.get();
        auto& tracks = *Station().Tracks;
        tracks.insert(tracks.end() - 1, std::move(track)); // the train store stays last
        return raw;
    }

    static TVLTrain* AddTrain(TVLTrack* track, const QString& time, const QString& type, const QString& no,
                              const QString& dest) {
        TVLTrain::Values v;
        v.Time = time;
        v.Type = type;
        v.No = no;
        v.Dest = dest;
        track->Trains.push_back(std::make_unique<TVLTrain>(v, WaggonList()));
        return track->Trains.back().get();
    }

    // A car of a class code, length 1 (short) or 2 (long), in the sizes of
    // the settings.
    TVLWaggon* AddCar(TVLTrain* train, const QString& type, int length, const QString& symbols = {},
                      const QString& no = {}) {
        TVLWaggon::Values v;
        v.IsWaggon = true;
        v.Type = type;
        v.Length = length;
        v.Symbols = symbols;
        v.No = no;
        v.SizeWagonLongWidth = S().SIZE_Wagon_Long_WIDTH;
        v.SizeWagonShortWidth = S().SIZE_Wagon_Short_WIDTH;
        train->Waggons.push_back(std::make_unique<TVLWaggon>(v));
        return train->Waggons.back().get();
    }
    static TVLWaggon* AddHead(TVLTrain* train, const QString& code, int length) {
        TVLWaggon::Values v;
        v.Type = code;
        v.Length = length;
        train->Waggons.push_back(std::make_unique<TVLWaggon>(v));
        return train->Waggons.back().get();
    }

    // Car symbols for every item of the track.
    void MakeContainers(TVLTrack* track) const {
        for (const auto& train : track->Trains)
            for (const auto& item : train->Waggons)
                Station().WaggonGraphics[item.get()] = std::make_unique<TVLGraphicContainer>(item.get());
    }
};

// The options of a showcase poster of track 5 (1065 x 1380 mm).
inline TVLPrintOptions PosterOptions(int trainsPerPage, const QString& language = QStringLiteral("DE")) {
    TVLPrintOptions options;
    options.Track = QStringLiteral("5");
    options.PosterWidth = 1065;
    options.PosterHeight = 1380;
    options.MaxTrainCount = trainsPerPage;
    options.Language = language;
    return options;
}

// mm of a length given in report pixels (9.45 per mm).
inline double Rp(double px) {
    return kvx::units::ReportPixelsToMm(px);
}

} // namespace postertest
