#pragma once

#include <QFile>
#include <QListWidget>
#include <QPushButton>

#include "platform/Environment.h"
#include "platform/IniFile.h"
#include "platform/TextFile.h"
#include "poster/FormPrintVitrines.h"
#include "poster/PrintJobTestSupport.h"
#include "poster/PrintedPoster.h"
#include "poster/SafeFileName.h"

namespace sampleposter {

// The section letters of the sample station's platforms.
inline const QString kPlatformSections = QStringLiteral(" A      B      C      D      E      F");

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
        TVLMain::SetStationCodes(
            kvx::TextFile::ReadLines(QStringLiteral(KORVANEX_SOURCE_DIR "/resources/sample/DS100.csv")));
        pages.Clear();
        ASSERT_TRUE(TVLMain::Instance()->OpenRawData(
            QStringLiteral(KORVANEX_SOURCE_DIR "/resources/sample/Rohdaten/Lumetra_Rohdaten.csv")));
        track = TVLMain::Instance()->ImportTrack;
        ASSERT_NE(track, nullptr);
        track->No = QStringLiteral("Gleis 5");
        // The platform's sections, as the planner types them into the
        // section-letter row (the import starts every track with six short
        // ones): A to F over the poster's whole train area, seven grid
        // columns each, as on the sample station's tracks.
        track->Reference = kPlatformSections;
        ASSERT_TRUE(TVLDataToGrid::Instance()->BuildPages(&pages, 1));
        ASSERT_EQ(pages.Caption(0), QStringLiteral("Gleis 5"));
        pages.SetActivePageIndex(0);
        // "Zug ausrichten": each train about the middle of the platform, its
        // first item at the letter of the section where it stops.
        for (const auto& train : track->Trains) {
            int columns = 0;
            for (const auto& item : train->Waggons)
                columns += item->Length;
            const QChar letter = columns > 18 ? u'B' : columns > 10 ? u'C' : u'D';
            ASSERT_GT(
                TVLMain::Instance()->AdjustTrain(&pages, train->GridRow, train->TrainBeginIndex, letter), 0);
        }
    }
    void TearDown() override {
        TVLMain::SetStationCodes({});
        printjobtest::StationTest::TearDown();
        kvx::Environment::SetScreenDpi(96, 96);
    }

    // The program started on a screen of another resolution: the settings
    // object reads its screen-scaled values at start.
    static void StartOnScreen(double dpi) {
        kvx::Environment::SetScreenDpi(dpi, dpi);
        VLConfigurationData::ReleaseInstance();
        ASSERT_NE(VLConfigurationData::Instance(), nullptr);
    }

    // A showcase of a library type on track 5 in section B at 50 %.
    VLClassVitrineData* AddShowcase(const QString& name, const QString& type, const QString& language) {
        VLClassVitrineData* v = AddVitrine(name, QStringLiteral("5"), 960, language);
        v->ApplyVitrineType(kvx::IniFile(TVLEPS::getTempPath() + QStringLiteral("Vitrines/Vitrines.INI")), type);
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

    // Prints the named showcase with "als PDF drucken" into the output folder.
    // With KVX_KEEP_OUTPUT naming a folder, the PDF is kept there (under the
    // given name, else its own).
    Printed Print(const QString& showcase, const QString& keepAs = {}) {
        Printed printed;
        TFormPrintVitrines dialog(&pages);
        dialog.FillForTrack(QStringLiteral("5"));
        const auto found = dialog.frmListboxVitrines->findItems(showcase, Qt::MatchExactly);
        if (found.size() != 1)
            return printed;
        found.front()->setCheckState(Qt::Checked);
        Ui().Clear();
        Ui().AnswerPath(output);
        dialog.buttonPrintPDF->click();
        printed.boxes = Ui().BoxLog();
        const QString station = MakeSafeFileName(TVLDataToGrid::Instance()->OrderHeader->StationName);
        printed.pdf = Pdf(station + u'_' + MakeSafeFileName(showcase) + QStringLiteral(".pdf"));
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
