/*
 * Runs the joiner on real PostScript posters and looks at the PDFs, the leftover files, the
 * progress calls and the failure text. The joiner reads visible width, paper width and track from
 * each file name, collects posters with equal values in one group file in the join folder, and
 * then converts every group to a PDF in the output folder. Posters are single-coloured, so the
 * colour of a rendered page tells which poster it came from. The fixture's log and folders are
 * shared by all runs within a test.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include "common/PdfProbe.h"
#include "poster/PostScriptJoiner.h"
#include "poster/PostScriptTestSupport.h"

using namespace kvxtest;

// Joining the finished PostScript files of several posters into one PDF per
// visible width, paper width and track.

class Join : public PostScriptTest {
protected:
    void SetUp() override {
        PostScriptTest::SetUp();
        // A folder with "_" in its name must not shift the name fields.
        input = sandbox.TempFolder() + QStringLiteral("print_copies/");
        // The output folder is made here because the joiner is not expected to make it; the
        // failure test depends on that by naming one that does not exist.
        output = sandbox.TempFolder() + QStringLiteral("pdf_out/");
        QDir().mkpath(output);
        // All four callbacks write into one list, so the log shows the order across window,
        // caption and status and not just the calls of each.
        progress.Show = [this] { log << QStringLiteral("show"); };
        progress.Hide = [this] { log << QStringLiteral("hide"); };
        progress.SetCaption = [this](const QString& t) { log << QStringLiteral("caption: ") + t; };
        progress.SetStatus = [this](const QString& t) { log << QStringLiteral("status: ") + t; };
    }
    // A finished poster of one page in the given colour.
    QString Poster(const QString& name, QColor colour, int pages = 1) {
        return WriteFileBytes(input + name, PrintedText(pages, QSizeF(300, 200), colour).toLatin1());
    }
    // Clears the failure text so that a message from an earlier run cannot pass for a new one. The
    // log is not cleared and grows over several runs.
    bool Run(const QStringList& files, const QString& station = QStringLiteral("Süd")) {
        failure.clear();
        return TVLPostScriptJoiner::MergePostScriptToPdf(Printers(), files, output, station, progress,
                                                         &failure);
    }
    // The colour of the rectangle on each page of a PDF.
    static QList<QRgb> PageColours(const QString& pdf) {
        QList<QRgb> colours;
        for (int page = 1; page <= pdfprobe::PageCount(pdf); ++page) {
            // At 30 dots per inch the point 20 mm from the left and top is 20 / 25.4 * 30 = 23.6,
            // cut to pixel 23, which lies inside the coloured rectangle. Pages count from 1.
            const QImage image = pdfprobe::Render(pdf, 30, page);
            colours << image.pixel(int(20 / 25.4 * 30), int(20 / 25.4 * 30));
        }
        return colours;
    }
    QString input, output;
    QString failure; // why the last run failed
    TVLPostScriptJoiner::Progress progress;
    QStringList log;
};

TEST_F(Join, PostersOfOneTrackAndSizeBecomeOnePdfInInputOrder) {
    // The first number only tells the files apart; then come visible width 1000, paper width 1050
    // and the track. Files 1 and 3 belong together although the one for track 7 stands between
    // them.
    const QStringList files = {Poster("final_1_1000_1050_5_.ps", Qt::red),
                               Poster("final_2_1000_1050_7_.ps", Qt::green),
                               Poster("final_3_1000_1050_5_.ps", Qt::blue)};
    ASSERT_TRUE(Run(files));
    // The station "Süd" appears as "Sued" in the file name, so the umlaut is spelled out there.
    const QString five = output + QStringLiteral("Sued_Gleis_5_Sicht_1000_Papier_1050.pdf");
    const QString seven = output + QStringLiteral("Sued_Gleis_7_Sicht_1000_Papier_1050.pdf");
    EXPECT_EQ(PageColours(five), QList<QRgb>({qRgb(255, 0, 0), qRgb(0, 0, 255)}));
    EXPECT_EQ(PageColours(seven), QList<QRgb>({qRgb(0, 255, 0)}));
    EXPECT_EQ(QDir(output).entryList(QDir::Files).size(), 2);
    // Inputs and group files are gone.
    EXPECT_TRUE(QDir(input).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(QDir(TVLPostScriptJoiner::JoinFolder()).entryList(QDir::Files).isEmpty());
    // One "Verarbeite..." for each of the three inputs in list order, then one "Speichere..." for
    // each of the two groups. Window calls come first and last.
    EXPECT_EQ(log, QStringList({"show", "status: Vorbereitung Zusammenführung...", "caption: Verarbeite...",
                                "status: Gleis 5 (Sicht: 1000, Papier: 1050)", "caption: Verarbeite...",
                                "status: Gleis 7 (Sicht: 1000, Papier: 1050)", "caption: Verarbeite...",
                                "status: Gleis 5 (Sicht: 1000, Papier: 1050)", "caption: Speichere...",
                                "status: Gleis 5 (Sicht: 1000, Papier: 1050)", "caption: Speichere...",
                                "status: Gleis 7 (Sicht: 1000, Papier: 1050)", "hide"}));
}

TEST_F(Join, OtherVisibleWidthOrOrderCopyNumberMakeTheirOwnGroups) {
    // The order wizard adds a copy number before ".ps".
    const QStringList files = {Poster("final_1_1000_1050_5_1.ps", Qt::red),
                               Poster("final_2_900_1050_5_1.ps", Qt::green),
                               Poster("final_3_1000_1050_SammelKVX_2.ps", Qt::blue)};
    ASSERT_TRUE(Run(files, QStringLiteral("Bonn")));
    // The listing is sorted by name as text, which puts 1000 before 900.
    EXPECT_EQ(
        QDir(output).entryList(QDir::Files),
        QStringList({"Bonn_Gleis_5_Sicht_1000_Papier_1050.pdf", "Bonn_Gleis_5_Sicht_900_Papier_1050.pdf",
                     "Bonn_Gleis_SammelKVX_Sicht_1000_Papier_1050.pdf"}));
}

TEST_F(Join, EmptyListMakesNoPdf) {
    // Nothing to join counts as success, and the window is still shown and hidden.
    EXPECT_TRUE(Run({}));
    EXPECT_EQ(log, QStringList({"show", "status: Vorbereitung Zusammenführung...", "hide"}));
    EXPECT_TRUE(QDir(output).entryList(QDir::Files).isEmpty());
}

TEST_F(Join, GroupFileLeftByAnEarlierRunDoesNotAddItsPages) {
    // Exactly the name that this run's group gets. If the run appended to the old file, the PDF
    // would start with a black page.
    WriteFileBytes(TVLPostScriptJoiner::JoinFolder() + QStringLiteral("merged_1000_1050_5_final.ps"),
                   PrintedText(1, QSizeF(300, 200), Qt::black).toLatin1());
    ASSERT_TRUE(Run({Poster("final_1_1000_1050_5_.ps", Qt::red)}));
    EXPECT_EQ(PageColours(output + QStringLiteral("Sued_Gleis_5_Sicht_1000_Papier_1050.pdf")),
              QList<QRgb>({qRgb(255, 0, 0)}));
}

TEST_F(Join, FailuresAreReportedAndNoPosterIsLost) {
    // A missing input file, a name with too few fields: each says which file
    // and why.
    const QString missing = input + QStringLiteral("final_1_1000_1050_5_.ps");
    // This has to be the first case: no poster has been written yet, so the input folder is
    // missing too, and the expected message names it without its final slash.
    EXPECT_FALSE(Run({missing}));
    // The progress window must close after a failure as well, or it would stay open over the
    // message.
    EXPECT_EQ(log.last(), QStringLiteral("hide"));
    EXPECT_EQ(failure,
              QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden. Der Ordner \"%2\" existiert "
                             "nicht.")
                  .arg(missing, input.chopped(1)));
    EXPECT_FALSE(Run({Poster("final.ps", Qt::red)}));
    // A name that cannot be read stops the run before the poster is removed.
    EXPECT_TRUE(QFileInfo::exists(input + QStringLiteral("final.ps")));
    EXPECT_EQ(failure,
              QStringLiteral("Der Dateiname \"%1\" enthält nicht Sichtbreite, Papierbreite und Gleis.")
                  .arg(input + QStringLiteral("final.ps")));

    // The conversion fails (the output folder is missing): the group file
    // stays with the poster in it.
    output = sandbox.TempFolder() + QStringLiteral("nowhere/");
    EXPECT_FALSE(Run({Poster("final_1_1000_1050_5_.ps", Qt::red)}));
    EXPECT_TRUE(failure.contains(output.chopped(1))) << failure.toStdString();
    const QString group = TVLPostScriptJoiner::JoinFolder() + QStringLiteral("merged_1000_1050_5_final.ps");
    // The poster's page has already moved into the group file, so that file is the copy that must
    // survive the failed conversion.
    EXPECT_EQ(TVLEPS::countPSPages(QString::fromLatin1(sandbox.ReadFile(group))), 1);
}
