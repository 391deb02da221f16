#pragma once

#include <QString>
#include <QStringList>

#include "common/TestStation.h"
#include "settings/SettingsTestSupport.h"

namespace kvxtest {

// A sandbox with a settings file that configures the categories ICE, IC and
// TGV (TGV with widths of its own) and a few pictogram values, and a station
// of its own.
class DocumentTest : public SettingsTest, public TestStation {
protected:
    void SetUp() override {
        SettingsTest::SetUp();
        WriteIni(kColourType + QStringLiteral("[REPORTSETTINGS]\n"
                                              "SIZE_Wagon_Long_WIDTH=26,4\nSIZE_Wagon_Short_WIDTH=13,2\n"
                                              "SIZE_Wagon_Long_WIDTH_1=18,4\n"
                                              "SIZE_Wagon_Long_WIDTH_Text=26,4 m\n"
                                              "SIZE_Wagon_Short_WIDTH_Text=13,2 m\n"
                                              "SIZE_Wagon_Long_WIDTH_1_Text=18,4 m\n"
                                              "SIZE_Wagon_Long_WIDTH_XML=0\n"
                                              "SIZE_Wagon_Short_WIDTH_XML=2\n"
                                              "SIZE_Wagon_Long_WIDTH_1_XML=1\n"
                                              "TRAINSPLITTER_SHORT=13,6\nTRAINSPLITTER_LONG=26,8\n"
                                              "[TRAINTYPES]\nICE=InterCityExpress\nIC=InterCity\n"
                                              "TGV=Train à Grande Vitesse\n"
                                              "[SYMBOLS_TRAINTYPES]\nICE=10\nIC=20\n"
                                              "[AlternateTrainDisplay]\n"
                                              "TGV_SIZE_LONG_WIDTH=18,7\nTGV_SIZE_SHORT_WIDTH=9,4\n"
                                              "TGV__SHORT_TRAINSPLITTER=9,8\nTGV_LONG_TRAINSPLITTER=19,1\n"
                                              "[SYMBOLS]\ne=5\nk=7\n"
                                              "[SYMBOLS_G]\nA=3\nB=9\n"));
        ASSERT_NE(VLConfigurationData::Instance(), nullptr);
    }

    TrackList& Tracks() { return *Station().Tracks; }

    // Writes a raw-data file as the stations deliver it: Windows-1252, CR LF.
    QString WriteRawFile(const QStringList& lines, const QString& name = QStringLiteral("roh.csv")) {
        return sandbox.WriteFile(name, kvx::TextCodec::EncodeWindows1252(kvx::TextCodec::JoinLines(lines)));
    }
};

} // namespace kvxtest
