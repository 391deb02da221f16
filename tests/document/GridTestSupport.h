#pragma once

#include <QDir>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <memory>

#include "common/TestStation.h"
#include "common/TestSupport.h"
#include "document/VLTrack.h"
#include "platform/Environment.h"
#include "platform/TextFile.h"
#include "settings/VLConfigurationData.h"
#include "settings/VLErrorManagement.h"

namespace kvxtest {

// Trains and items built through the model's constructors, as the transfer
// reader builds them.
inline std::unique_ptr<TVLWaggon> Car(const QString& type, const QString& no = {}) {
    TVLWaggon::Values v;
    v.IsWaggon = true;
    v.Type = type;
    v.No = no;
    v.Length = 2;
    return std::make_unique<TVLWaggon>(v);
}

inline std::unique_ptr<TVLWaggon> Head(const QString& code) {
    TVLWaggon::Values v;
    v.Type = code;
    return std::make_unique<TVLWaggon>(v);
}

// Items from a list of codes: the head and arrow codes become heads, every
// other text a car of that class.
inline WaggonList Items(const QStringList& codes) {
    static const QStringList heads = {"s", "q", "r", "t", "v", "Ü", "Ä", ">", "&lt;"};
    WaggonList items;
    for (const QString& code : codes)
        items.push_back(heads.contains(code) ? Head(code) : Car(code));
    return items;
}

inline std::unique_ptr<TVLTrain> Train(const QString& time, const QString& type, const QString& no,
                                       const QStringList& codes = {}) {
    TVLTrain::Values v;
    v.Time = time;
    v.Type = type;
    v.No = no;
    v.Dest = QStringLiteral("Musterstadt Hbf");
    return std::make_unique<TVLTrain>(v, Items(codes));
}

inline std::unique_ptr<TVLTrack> Track(const QString& name, TrainList trains = {}) {
    TVLTrack::Values v;
    v.No = name;
    v.Row1 = QStringLiteral("Lumetra;12.12.2026;XLM;") + name + u';';
    v.Reference = TVLTrack::DefaultReference;
    return std::make_unique<TVLTrack>(v, std::move(trains));
}

// A sandbox with the sample settings and colour bars of the staged program
// folder, for the grids, and a station of its own.
class GridTest : public SandboxTest, public TestStation {
protected:
    static QString StagedFolder() { return QStringLiteral(KORVANEX_PROGRAM_DIR "/"); }

    void SetUp() override {
        kvx::Environment::SetScreenDpi(96, 96);
        kvx::TextFile::WriteBytes(sandbox.ProgramFolder() + QStringLiteral("Lumetra.ini"),
                                  kvx::TextFile::ReadBytes(StagedFolder() + QStringLiteral("Lumetra.ini")));
        QDir().mkpath(sandbox.ProgramFolder() + QStringLiteral("Graphics"));
        for (const QString& stem : TVLDataToGrid::ClassBarNames()) {
            const QString name = QStringLiteral("Graphics/") + stem + QStringLiteral("_100x50px.bmp");
            kvx::TextFile::WriteBytes(sandbox.ProgramFolder() + name,
                                      kvx::TextFile::ReadBytes(StagedFolder() + name));
        }
        ASSERT_NE(VLConfigurationData::Instance(), nullptr);
    }

    static QColor Setting(WinColor VLConfigurationData::*member) {
        return Colours::ToQColor(VLConfigurationData::Instance()->*member);
    }
};

} // namespace kvxtest
