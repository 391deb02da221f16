#pragma once

#include <QFile>
#include <QListWidget>
#include <QPushButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/Environment.h"
#include "platform/IniFile.h"
#include "platform/TextFile.h"
#include "poster/FormPrintVitrines.h"
#include "poster/PrintJobTestSupport.h"
#include "poster/PrintedPoster.h"
#include "poster/SafeFileName.h"

namespace sampleposter {

using printedposter::Mark;
using printedposter::Page;
using printedposter::PrintedPoster;
using printedposter::Source;

// The section letters of the sample station's platforms.
inline const QString kPlatformSections = QStringLiteral(" A      B      C      D      E      F");

struct Case {
    const char* type;
    const char* language;
};

inline std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
    std::string name = std::string(info.param.type) + "_" + info.param.language;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

// The showcase types of the sample library (its "Vitrines.INI") and the
// language variants of a showcase.
inline const Case kCases[] = {
    {"Standard 1050x960", "DE"},
    {"Standard 1050x960", "DE/EN"},
    {"Standard 1050x960", "DE/FR"},
    {"Standard 1050x960", "DE/EN/FR"},
    {"Standard 1050x1350", "DE"},
    {"Standard 1050x1350", "DE/EN/FR"},
    {"Doppelvitrine 1050x1350", "DE/EN"},
    {"Doppelvitrine 1050x1350", "DE/FR"},
    {"Hinterleuchtet 1050x1050", "DE"},
    {"Hinterleuchtet 1050x1050", "DE/EN/FR"},
    {"Dreifachvitrine 1050x1690", "DE/EN"},
    {"Dreifachvitrine 1050x1690", "DE/EN/FR"},
    {"Vierfachvitrine 1050x2000", "DE"},
    {"Vierfachvitrine 1050x2000", "DE/FR"},
};

// Everything printed inside a train row: the row's band and the boxes of
// its cars as the report draws them.
struct PrintedRow {
    int page = 0;
    QRectF band;              // the train row, from the grey box behind its time
    QString time;             // the time printed in it
    std::vector<QRectF> cars; // the car symbols, in formation order
};

inline bool Near(double a, double b, double tolerance) {
    return std::abs(a - b) <= tolerance;
}

// The train rows of a printed poster and the car boxes in them. The report
// draws a grey box (36 x 27 mm) behind every train's time at the band's
// top-left corner, and every formation item's symbol as filled boxes the
// height of a car symbol, two of them side by side for a two-coloured car.
inline std::vector<PrintedRow> ReadRows(const PrintedPoster& poster, double carHeight) {
    std::vector<PrintedRow> rows;
    for (size_t p = 0; p < poster.pages.size(); ++p) {
        const Page& page = poster.pages[p];
        std::vector<PrintedRow> onPage;
        for (const Mark& m : page.marks)
            if (m.kind == Mark::Kind::Fill && m.source == Source::Report && m.box.width() > 10 &&
                Near(m.box.width() / m.box.height(), 36.0 / 27, 0.01) && m.box.left() < 60) {
                PrintedRow row;
                row.page = int(p) + 1;
                const double scale = m.box.height() / 27;
                row.band = QRectF(m.box.left(), m.box.top(), 1025.1 * scale, 26.5 * scale);
                onPage.push_back(row);
            }
        std::sort(onPage.begin(), onPage.end(),
                  [](const PrintedRow& a, const PrintedRow& b) { return a.band.top() < b.band.top(); });
        for (PrintedRow& row : onPage) {
            const double scale = row.band.height() / 26.5;
            std::vector<QRectF> boxes;
            for (const Mark& m : page.marks) {
                if (m.kind == Mark::Kind::Text && m.source == Source::Report &&
                    m.box.left() < row.band.left() + 36 && row.band.contains(m.box.center()) &&
                    m.text.contains(u':'))
                    row.time = m.text;
                if (m.kind == Mark::Kind::Fill && m.source == Source::Report &&
                    Near(m.box.height(), carHeight * scale, 0.02) && row.band.contains(m.box.center()))
                    boxes.push_back(m.box);
            }
            std::sort(boxes.begin(), boxes.end(),
                      [](const QRectF& a, const QRectF& b) { return a.left() < b.left(); });
            for (const QRectF& box : boxes) {
                // The two halves of a two-coloured car touch.
                if (!row.cars.empty() && Near(row.cars.back().right(), box.left(), 0.02) &&
                    Near(row.cars.back().top(), box.top(), 0.02))
                    row.cars.back() = row.cars.back().united(box);
                else if (row.cars.empty() || box.left() >= row.cars.back().right() - 0.02)
                    row.cars.push_back(box);
            }
            rows.push_back(row);
        }
    }
    return rows;
}

// The imported sample station as a planner prints it: the raw data read in,
// its track named "Gleis 5" with the sections of its platform and its trains
// standing where they stop, showcases of
// the library's showcase types on that track, and the poster printed with
// "als PDF drucken" through the print dialog and the job driver to the PDF.
// What was printed is read back from the merged PostScript file and the PDF.
class SamplePosterTest : public printjobtest::StationTest {
protected:
    void SetUp() override {
        printjobtest::StationTest::SetUp();
        Controller().SetStationCodes(
            kvx::TextFile::ReadLines(QStringLiteral(KORVANEX_SOURCE_DIR "/resources/sample/DS100.csv")));
        pages.Clear();
        ASSERT_TRUE(Controller().OpenRawData(
            QStringLiteral(KORVANEX_SOURCE_DIR "/resources/sample/Rohdaten/Lumetra_Rohdaten.csv")));
        track = Controller().ImportTrack;
        ASSERT_NE(track, nullptr);
        track->No = QStringLiteral("Gleis 5");
        // The platform's sections, as the planner types them into the
        // section-letter row (the import starts every track with six short
        // ones): A to F over the poster's whole train area, seven grid
        // columns each, as on the sample station's tracks.
        track->Reference = kPlatformSections;
        ASSERT_TRUE(Renderer().BuildPages(&pages, 1));
        ASSERT_EQ(pages.Caption(0), QStringLiteral("Gleis 5"));
        pages.SetActivePageIndex(0);
        // "Zug ausrichten": each train about the middle of the platform, its
        // first item at the letter of the section where it stops.
        for (const auto& train : track->Trains) {
            int columns = 0;
            for (const auto& item : train->Waggons)
                columns += item->Length;
            const QChar letter = columns > 18 ? u'B' : columns > 10 ? u'C' : u'D';
            ASSERT_GT(Controller().AdjustTrain(&pages, train->GridRow, train->TrainBeginIndex, letter), 0);
        }
    }
    void TearDown() override {
        printjobtest::StationTest::TearDown();
        kvx::Environment::SetScreenDpi(96, 96);
    }

    // The program started on a screen of another resolution: the settings
    // object reads its screen-scaled values at start.
    void StartOnScreen(double dpi) {
        kvx::Environment::SetScreenDpi(dpi, dpi);
        sandbox.RenewSettings();
        ASSERT_NE(VLConfigurationData::Instance(), nullptr);
    }

    // A showcase of a library type on track 5 in section B at 50 %.
    VLClassVitrineData* AddShowcase(const QString& name, const QString& type, const QString& language) {
        VLClassVitrineData* v = AddVitrine(name, QStringLiteral("5"), 960, language);
        v->ApplyVitrineType(kvx::IniFile(TVLEPS::getTempPath() + QStringLiteral("Vitrines/Vitrines.INI")),
                            type);
        return v;
    }

    // Every car and every locomotive a picture of the sample library, as the
    // planner gives them with the picture dialog.
    void GivePictures() {
        for (const auto& train : track->Trains)
            for (const auto& item : train->Waggons)
                item->SetImageFile(PictureFor(*item));
    }
    static QString PictureFor(const TVLWaggon& item) {
        const QString type = item.Type;
        if (!item.IsWaggon) {
            if (type == QLatin1String("s"))
                return QStringLiteral("Elektrolok\\E_Lok_rot");
            if (type == QLatin1String("q") || type == QLatin1String("t"))
                return QStringLiteral("Triebkopf\\Triebkopf_links");
            if (type == QLatin1String("r") || type == QLatin1String("v"))
                return QStringLiteral("Triebkopf\\Triebkopf_rechts");
            if (type == QStringLiteral("Ü") || type == QStringLiteral("Ä"))
                return QStringLiteral("Diesellok\\Diesellok");
            return {}; // arrows
        }
        if (type.contains(u'h') || type.contains(u'i'))
            return QStringLiteral("Regio\\Doppelstock");
        if (type.contains(u'1'))
            return QStringLiteral("Fernverkehr\\IC_1Kl");
        if (type.contains(u'4') || type.contains(u'7') || type.contains(u'b'))
            return QStringLiteral("Fernverkehr\\Speisewagen");
        if (type.contains(u'2'))
            return QStringLiteral("Fernverkehr\\IC_2Kl");
        return QStringLiteral("Fernverkehr\\ICE_Mittelwagen");
    }

    struct Printed {
        bool ok = false;
        QString pdf;
        QStringList boxes;
        printedposter::PrintedPoster poster;
    };

    // Prints the named showcase of the track with "als PDF drucken" into the
    // output folder.
    // With KVX_KEEP_OUTPUT naming a folder, the PDF is kept there (under the
    // given name, else its own).
    Printed Print(const QString& showcase, const QString& keepAs = {},
                  const QString& trackNumber = QStringLiteral("5")) {
        Printed printed;
        TFormPrintVitrines dialog(Controller(), PostProcessor(), &pages);
        // The collective showcase stands at no track: "Bahnhof drucken".
        const bool collective = showcase == VLClassVitrineData::CollectiveVitrineName;
        if (collective)
            dialog.FillForStation();
        else
            dialog.FillForTrack(trackNumber);
        const auto found = dialog.frmListboxVitrines->findItems(showcase, Qt::MatchExactly);
        if (found.size() != 1)
            return printed;
        found.front()->setCheckState(Qt::Checked);
        Ui().Clear();
        Ui().AnswerPath(output);
        dialog.buttonPrintPDF->click();
        printed.boxes = Ui().BoxLog();
        const QString station = MakeSafeFileName(Station().OrderHeader->StationName);
        printed.pdf =
            Pdf(station + u'_' + (collective ? QStringLiteral("Sammel") : MakeSafeFileName(showcase)) +
                QStringLiteral(".pdf"));
        printed.ok = QFileInfo::exists(printed.pdf);
        if (printed.ok)
            printed.poster = printedposter::PrintedPoster::Read(S().OutputPath, printed.pdf);
        const QString keep = qEnvironmentVariable("KVX_KEEP_OUTPUT");
        if (printed.ok && !keep.isEmpty()) {
            const QString name =
                keep + u'/' + (keepAs.isEmpty() ? QFileInfo(printed.pdf).fileName() : keepAs);
            QFile::remove(name);
            QFile::copy(printed.pdf, name);
        }
        return printed;
    }

    TVLTrack* track = nullptr;
};

} // namespace sampleposter
