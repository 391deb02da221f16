#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <memory>

#include "common/TestSupport.h"
#include "document/VLTrack.h"
#include "document/VLTrain.h"
#include "document/VLWaggon.h"
#include "platform/FontMap.h"
#include "platform/report/PsWriter.h"
#include "poster/TestPostProcessor.h"
#include "poster/VLEPS.h"
#include "poster/VLPrinterToolBox.h"
#include "settings/VLConfigurationData.h"
#include "settings/VLErrorManagement.h"

namespace kvxtest {

// Settings of the post-processor tests: round layout values, RGB colours
// that are easy to read back from a fragment or a raster.
inline QByteArray PostScriptSettings() {
    return "[EPS]\r\n"
           "EPS_TOP=0\r\n"
           "EPS_LEFT=0\r\n"
           "EPS_SCALE1=1\r\n"
           "EPS_SCALE2=1\r\n"
           "[REPORTSETTINGS]\r\n"
           // Report pixels (9.45 per mm) of whole units of the fragments
           // (1.2 mm): the train starts 30 units from the band's edge and 2
           // below its top, short items take 10 units, long ones 20, those of
           // width variant 1 8 and 16; the letter columns are 12 mm (10 units).
           "POSITION_StartTrain_LEFT=340,2\r\n"
           "POSITION_StartTrain_TOP=22,68\r\n"
           "KORREKTUR_WIN7_STARTTRAIN_LEFT=0\r\n"
           "TRAINSPLITTER_SHORT_WIN7=113,4\r\n"
           "TRAINSPLITTER_LONG_WIN7=226,8\r\n"
           "TRAINSPLITTER_SHORT_1_WIN7=90,72\r\n"
           "TRAINSPLITTER_LONG_1_WIN7=181,44\r\n"
           "TRAINSPLITTER_SHORT=12\r\n"
           "[CMYK_RGB_COLORS]\r\n"
           "ColorType=RGB\r\n"
           "CMYK_WAGGONCLASS_1=255-204-0\r\n"
           "CMYK_WAGGONCLASS_2=0-153-51\r\n"
           "CMYK_WAGGONCLASS_3=255-0-0 / 0-0-255\r\n"
           "CMYK_WAGGONCLASS_4=255-0-0 / 0-255-0\r\n"
           "CMYK_WAGGONCLASS_5=0-0-255\r\n"
           "CMYK_WAGGONCLASS_6=0-255-0 / 128-128-128\r\n"
           "CMYK_WAGGONCLASS_7=0-255-0 / 255-0-0\r\n"
           "CMYK_WAGGONCLASS_8=102-102-102\r\n"
           "CMYK_WAGGONCLASS_9=204-204-204\r\n"
           "CMYK_WAGGONCLASS_a=51-51-51\r\n"
           "CMYK_WAGGONCLASS_b=255-0-255\r\n"
           "CMYK_WAGGONCLASS_c=0-255-255\r\n"
           "CMYK_WAGGONCLASS_e=255-128-0\r\n"
           "CMYK_WAGGONCLASS_g=0-0-128\r\n"
           "CMYK_WAGGONCLASS_h=0-128-0\r\n"
           "CMYK_WAGGONCLASS_i=255-255-0 / 0-0-255\r\n"
           "CMYK_WAGGONCLASS_k=0-0-128\r\n"
           "CMYK_NIGHTBLUE=0-0-80\r\n"
           "CMYK_SIGNALBLUE=0-64-160\r\n"
           "CMYK_BLACK=0-0-0\r\n"
           "CMYK_TRAFFICRED=200-0-0\r\n"
           "CMYK_GREY=77-77-77\r\n"
           "CMYK_LIGHTGREY=200-200-200\r\n"
           "CMYK_ORANGE=250-120-8\r\n";
}

// A car picture of the library's size: a filled box over its bounding box.
inline QByteArray CarEps(const char* rgb = "1 0 0", int width = 204, int height = 56) {
    return "%!PS-Adobe-3.0 EPSF-3.0\r\n%%BoundingBox: 0 0 " + QByteArray::number(width) + ' ' +
           QByteArray::number(height) + "\r\n%%EndComments\r\n" + rgb + " setrgbcolor 0 0 " +
           QByteArray::number(width) + ' ' + QByteArray::number(height) +
           " rectfill\r\nshowpage\r\n%%EOF\r\n";
}

// Writes a file at an absolute path (folders are made).
inline QString WriteFileBytes(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
    return path;
}

// A sandbox with the settings above, the pictogram font file in the program
// folder and a fresh post-processor.
class PostScriptTest : public SandboxTest, public kvxtest::TestPostProcessor {
protected:
    void SetUp() override {
        sandbox.WriteFile(QStringLiteral("Lumetra.ini"), PostScriptSettings());
        QFile::copy(QStringLiteral(KORVANEX_PROGRAM_DIR "/REVIVoraza.pfa"),
                    sandbox.ProgramFolder() + QStringLiteral("REVIVoraza.pfa"));
        kvx::FontMap::Instance().AddFontFolder(QStringLiteral(KORVANEX_PROGRAM_DIR "/fonts"));
        ASSERT_NE(Settings(), nullptr) << VLConfigurationData::LastError().toStdString();
        ASSERT_EQ(Ui().BoxLog(), QStringList());
    }

    VLConfigurationData* Settings() { return VLConfigurationData::Instance(); }
    TVLEPS* Eps() const { return &PostProcessor(); }

    // Writes a car picture into the unpacked library ("Waggons/<name>.eps").
    QString AddCarPicture(const QString& name, const QByteArray& eps = CarEps()) const {
        return WriteFileBytes(TVLEPS::getWaggonImagePath() + name + QStringLiteral(".eps"), eps);
    }
};

// Model objects.
inline std::unique_ptr<TVLWaggon> Car(int gridRow, int gridCol, const QString& type, int length = 2,
                                      const QString& picture = {}, const QString& no = {},
                                      const QString& symbols = {}) {
    TVLWaggon::Values v;
    v.IsWaggon = true;
    v.Type = type;
    v.Length = length;
    v.GridRow = gridRow;
    v.GridCol = gridCol;
    v.No = no;
    v.Symbols = symbols;
    v.SizeWagonLongWidth = 22.8;  // 19 units
    v.SizeWagonShortWidth = 10.8; // 9 units
    auto car = std::make_unique<TVLWaggon>(v);
    car->SetImageFile(picture);
    return car;
}

inline std::unique_ptr<TVLWaggon> Head(int gridRow, int gridCol, const QString& picture = {}) {
    TVLWaggon::Values v;
    v.Type = QStringLiteral("s");
    v.Length = 1;
    v.GridRow = gridRow;
    v.GridCol = gridCol;
    auto head = std::make_unique<TVLWaggon>(v);
    head->SetImageFile(picture);
    return head;
}

inline std::unique_ptr<TVLTrain> Train(int gridRow, WaggonList items = {}) {
    TVLTrain::Values v;
    v.Time = QStringLiteral("07.05");
    v.GridRow = gridRow;
    return std::make_unique<TVLTrain>(v, std::move(items));
}

// A track of `trains` trains in grid rows 2, 3, ...; each train holds one
// long car with the picture in column 7 when a picture is given.
inline std::unique_ptr<TVLTrack> Track(int trains, const QString& picture = {},
                                       const QString& name = QStringLiteral("Gleis 5")) {
    TrainList list;
    for (int i = 0; i < trains; ++i) {
        WaggonList items;
        items.push_back(Car(i + 2, 7, QStringLiteral("2. Kl"), 2, picture));
        list.push_back(Train(i + 2, std::move(items)));
    }
    TVLTrack::Values values;
    values.No = name;
    return std::make_unique<TVLTrack>(values, std::move(list));
}

// The rows of a track's trains as the report prints them, perPage to a page:
// bands 30 mm high (25 units) from 60 mm (50 units) down, 24 mm (20 units)
// from the page's left edge.
inline std::vector<TVLPrintedReport::Row> PrintedRows(const TVLTrack& track, int perPage, int firstPage = 1) {
    std::vector<TVLPrintedReport::Row> rows;
    for (size_t i = 0; i < track.Trains.size(); ++i) {
        TVLPrintedReport::Row row;
        row.Train = track.Trains[i].get();
        row.Page = firstPage + int(i) / perPage;
        row.Left = 24;
        row.Top = 60 + 30 * (int(i) % perPage);
        row.Height = 30;
        rows.push_back(row);
    }
    return rows;
}

// A printed poster text of n pages as the report printer writes it.
inline QString PrintedText(int pages, QSizeF pageSize = QSizeF(300, 200), QColor colour = QColor(0, 0, 0)) {
    kvx::DisplayDocument doc;
    for (int p = 1; p <= pages; ++p) {
        kvx::DisplayPage page;
        page.number = p;
        page.size = pageSize;
        page.items.push_back(kvx::DisplayItem::FilledRect(QRectF(10, 10, 20, 20), colour));
        doc.pages.push_back(page);
    }
    return QString::fromLatin1(kvx::PsWriter().Write(doc));
}

} // namespace kvxtest
