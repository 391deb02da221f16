#include <gtest/gtest.h>

#include <QListWidget>
#include <QPushButton>

#include <cmath>

#include "common/PdfProbe.h"
#include "platform/IniFile.h"
#include "poster/FormPrintVitrines.h"
#include "poster/PrintInterfaceForm.h"
#include "poster/PrintJobTestSupport.h"
#include "poster/VLPrintOptions.h"

// The print scale of a poster job: the train rows fill the poster height
// unless the report would then be wider than the poster.

namespace {

const QString kScaleBox =
    QStringLiteral("Error/Ok: ERROR: Breite,Höhe oder Zuganzahl wurde nicht richtig eingegeben !");

class PrintScale : public printjobtest::StationTest {
protected:
    // The poster height whose train area holds exactly `rows` train bands
    // with the large header and the legend.
    static double HeightForRows(int rows) {
        TPrintForm form;
        form.SetupHeaderLanguages(true);
        const kvx::Report& r = form.qrMainReport;
        return rows * form.qrTrainSubDetail->Height() + form.qrLegende->Height() +
               form.qrTrainDetailHeader->Height() + form.qrTrainDetailFooter->Height() + r.TopMargin() +
               r.BottomMargin();
    }
    // A fresh document with track 8 of the given trains, and the options of
    // a poster of it.
    TVLPrintOptions FreshCase(int trains, double height, double width, int limit) {
        Ui().Clear();
        Station().NewTrackList();
        TVLTrack* track = AddTrack(QStringLiteral("Gleis 8"));
        for (int i = 0; i < trains; ++i)
            AddTrain(track, QStringLiteral("10.00"), QStringLiteral("RB"), QString::number(i),
                     QStringLiteral("Ort"), 1);
        TVLPrintOptions options;
        options.Track = QStringLiteral("8");
        options.PosterHeight = height;
        options.PosterWidth = width;
        options.MaxTrainCount = limit;
        return options;
    }
    // Sets the report up for the options as the job does, then computes.
    double Compute(TPrintInterfaceForm& job, TVLPrintOptions& options) {
        job.Options = &options;
        EXPECT_TRUE(
            job.ReportWindow().SetUpJob(Station(), options, Controller().FindTrack(options.TrackCaption())));
        return job.ComputeScale();
    }
};

} // namespace

TEST_F(PrintScale, TheHeightOrTheWidthDecides) {
    const double h16 = HeightForRows(16);
    struct Case {
        const char* what;
        double height, width;
        int trains, limit;
        bool control;
        double scale, leftMargin, bottomMargin;
    };
    // The margins are report millimetres, printed at the scale: a page of
    // the report printed at 80 % is 1 / 0.8 of the poster long and wide, its
    // train rows centred on it, its bottom margin the designed 10 mm at the
    // poster's foot. (They used to take 50 mm more at 100 %, so a page held
    // one train less than its showcase's train count and the footer strip
    // went onto a page of its own; and at 80 % fewer rows than the scale was
    // made for, left of the middle.)
    const Case cases[] = {
        // 16 rows for 10 trains: 160 % would be wider than the poster, so
        // the width decides at 100 %.
        {"few trains", h16, 1065, 10, 25, false, 100, 20, 10},
        // 20 trains in 16 rows: 80 %, centred, the page made longer.
        {"many trains", h16, 1065, 20, 25, false, 80, (1065 / 0.8 - 1025) * 0.5, 10 - h16 * 0.25},
        // The limit counts, not the track's trains.
        {"limit", h16, 1065, 30, 20, false, 80, (1065 / 0.8 - 1025) * 0.5, 10 - h16 * 0.25},
        // The A4 control print: always the width, the page without end.
        {"control print", 210, 297, 10, 25, true, 297.0 / 1065 * 100, 20, -2000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TVLPrintOptions options = FreshCase(c.trains, c.height, c.width, c.limit);
        options.ControlPrint = c.control;
        options.LargeHeader = options.ShowLegend = !c.control;
        TPrintInterfaceForm job(Controller(), PostProcessor(), &pages);
        EXPECT_NEAR(Compute(job, options), c.scale, 1e-9);
        EXPECT_NEAR(job.Report()->qrMainReport.LeftMargin(), c.leftMargin, 1e-9);
        EXPECT_NEAR(job.Report()->qrMainReport.BottomMargin(), c.bottomMargin, 1e-9);
        EXPECT_EQ(job.PageHeight, c.height);
        EXPECT_EQ(job.PageWidth, c.width);
        EXPECT_TRUE(Ui().BoxLog().isEmpty());
    }
}

TEST_F(PrintScale, NoTrainsToPlaceGiveTheBoxAndNoScale) {
    struct Case {
        const char* what;
        int trains, limit;
    };
    // A showcase whose train table cannot be read has the limit -1.
    for (const Case& c : {Case{"empty track", 0, 6}, Case{"limit 0", 5, 0}, Case{"limit -1", 5, -1}}) {
        SCOPED_TRACE(c.what);
        TVLPrintOptions options = FreshCase(c.trains, 923, 1065, c.limit);
        TPrintInterfaceForm job(Controller(), PostProcessor(), &pages);
        EXPECT_EQ(Compute(job, options), 0);
        EXPECT_EQ(Ui().BoxLog(), QStringList({kScaleBox}));
        EXPECT_EQ(job.Report()->qrMainReport.BottomMargin(), 10) << "the margins stay as designed";
    }
}

TEST_F(PrintScale, AShowcaseOfATrackWithoutTrainsGivesItsPosterUnscaled) {
    AddTrack(QStringLiteral("Gleis 3"));
    pages.AddPage(QStringLiteral("Gleis 3"));
    AddVitrine(QStringLiteral("Leer"), QStringLiteral("3"));
    TFormPrintVitrines dialog(Controller(), PostProcessor(), &pages);
    dialog.FillForTrack(QStringLiteral("3"));
    dialog.frmListboxVitrines->item(0)->setCheckState(Qt::Checked);
    Ui().AnswerPath(output);
    dialog.buttonPrintPDF->click();
    EXPECT_EQ(
        Ui().BoxLog(),
        QStringList({kScaleBox, QStringLiteral("Information/Ok: Der Druck wurde abgeschlossen.\n\nDie "
                                               "PDF-Dateien wurden im  Ausgabeverzeichnis gespeichert.")}));
    EXPECT_EQ(PostProcessor().Scale, 100);
    // Not a blank page: the header shows where the report puts it.
    const QImage page = pdfprobe::Render(Pdf(QStringLiteral("Lumetra Sued_Leer.pdf")), 20);
    ASSERT_FALSE(page.isNull());
    const QRect ink = pdfprobe::InkBox(page);
    ASSERT_FALSE(ink.isNull());
    EXPECT_GT(ink.width(), page.width() / 2);
}

// The train table of the library gives every offered showcase as many trains
// per page as its poster holds train rows at 100 %: one more would not fit.
TEST_F(PrintScale, TheLibraryTrainTableMatchesTheTrainRowsOfThePoster) {
    kvx::IniFile types(TVLEPS::getTempPath() + QStringLiteral("Vitrines/Vitrines.INI"));
    const QStringList offered = types.ReadSectionValues(QStringLiteral("ACTIVE_VITRINES"));
    ASSERT_FALSE(offered.isEmpty());
    VLClassVitrineData showcase(QStringLiteral("Probe"));
    for (const QString& line : offered) {
        const QString type = line.section(u'=', 1);
        SCOPED_TRACE(type.toStdString());
        const int height = showcase.CalculateHeight(types.ReadInteger(type, QStringLiteral("heigh"), 0),
                                                    types.ReadInteger(type, QStringLiteral("width"), 0));
        const int perPage = showcase.getMaxTrainCountFromHeightAndWidth1065(height);
        ASSERT_GT(perPage, 0);
        EXPECT_LE(HeightForRows(perPage), height);
        EXPECT_GT(HeightForRows(perPage + 1), height);
        // A track with more trains than that prints its pages unscaled.
        TVLPrintOptions options = FreshCase(perPage + 3, height, 1065, perPage);
        options.LargeHeader = options.ShowLegend = true;
        TPrintInterfaceForm job(Controller(), PostProcessor(), &pages);
        EXPECT_NEAR(Compute(job, options), 100, 1e-9);
    }
}
