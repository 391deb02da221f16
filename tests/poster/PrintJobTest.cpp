/*
 * Checks poster printing end to end by comparing message boxes, recorded paints, finished PDFs and
 * leftover state with exact expectations. The StationTest fixture lends the tests the controller,
 * the post-processor, the page set, the settings and a Ui() that logs boxes and answers folder
 * dialogs. Most tests go through TFormPrintVitrines, and a few hand a TVLPrintOptions record
 * straight to TPrintInterfaceForm. Order matters on the dialog road: showcases are added before
 * the list is filled, items are ticked after it, and the folder answer is queued before the click,
 * because the whole run happens inside click().
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QWindow>

#include "common/PdfProbe.h"
#include "platform/IniFile.h"
#include "platform/TextFile.h"
#include "poster/FormPrintVitrines.h"
#include "poster/PrintInterfaceForm.h"
#include "poster/PrintJobTestSupport.h"
#include "poster/SafeFileName.h"
#include "poster/VLPrintOptions.h"

using printjobtest::ScreenWatch;
using printjobtest::StationTest;

// The poster road as the user takes it: the print dialog of a track or of
// the station, showcases ticked, a folder picked, one poster job per
// showcase through report, PostScript printer and post-processor to a PDF.

namespace {

// Box texts are compared whole with the entries of Ui().BoxLog(), prefix, line breaks and the
// double space after "im" included. A change of wording in the program has to be repeated here to
// the letter.
const QString kDone =
    QStringLiteral("Information/Ok: Der Druck wurde abgeschlossen.\n\nDie PDF-Dateien wurden im  "
                   "Ausgabeverzeichnis gespeichert.");
// Serves as the beginning of a longer text: the port file case appends the cause to it.
const QString kPsFailure = QStringLiteral(
    "Error/Ok: Fehler bei Postscript-Ausgabe. Möglicherweise ist der Drucker nicht richtig eingerichtet.");
// Follows the box that names the error. A dialog run that fails is therefore expected to log two
// boxes, and no kDone.
const QString kAborted = QStringLiteral("Error/Ok: Der Druck wurde abgebrochen.");

class PrintJob : public StationTest {
protected:
    // Ticks the named items of the dialog's list.
    static void Tick(TFormPrintVitrines& dialog, const QStringList& names) {
        // An ASSERT in a helper leaves only the helper. If a name is missing or listed twice, the
        // test is marked as failed but goes on after Tick, with the remaining names unticked.
        // MatchExactly keeps "Nord" from also finding "Nordost".
        for (const QString& name : names) {
            const auto found = dialog.frmListboxVitrines->findItems(name, Qt::MatchExactly);
            ASSERT_EQ(found.size(), 1) << name.toStdString();
            found.front()->setCheckState(Qt::Checked);
        }
    }
    // Keeps a PDF for a look when KVX_KEEP_OUTPUT names a folder.
    static void Keep(const QString& pdf, const QString& name) {
        // An unset variable reads as an empty string, so a normal run keeps nothing.
        const QString folder = qEnvironmentVariable("KVX_KEEP_OUTPUT");
        if (folder.isEmpty())
            return;
        // QFile::copy does not overwrite an existing file, so the copy of an earlier run has to go
        // first. Neither result is checked: a folder that cannot be written does not fail the
        // test.
        QFile::remove(folder + u'/' + name);
        QFile::copy(pdf, folder + u'/' + name);
    }
    // Returns the texts in row order, so comparing the result checks the order of the list as well
    // as its content.
    static QStringList Items(const TFormPrintVitrines& dialog) {
        QStringList items;
        for (int i = 0; i < dialog.frmListboxVitrines->count(); ++i)
            items << dialog.frmListboxVitrines->item(i)->text();
        return items;
    }
};

} // namespace

// The job's window is on the screen before its first stage and every stage's
// status is painted in order while the job runs; the windows beneath it
// (here one with a paint pending, as the main window has where the folder
// dialog closed) are drawn before the long work starts.
TEST_F(PrintJob, EveryStageShowsItsStatusOnTheScreenWhileTheJobRuns) {
    QWidget mainWindow;
    mainWindow.resize(400, 300);
    mainWindow.show();
    // Uses up the paints caused by show(). The update() below only schedules a paint, so exactly
    // that one is pending when the job starts; another processEvents() after it would paint too
    // early and leave nothing for the watch to see.
    QCoreApplication::processEvents();
    mainWindow.update(); // the ghost of a closed dialog, waiting for its paint

    // Created after the first paints, so watch.seen starts with what the job causes.
    ScreenWatch watch(&mainWindow);
    TVLPrintOptions options;
    options.Track = QStringLiteral("1");
    options.PosterHeight = 923;
    options.PosterWidth = 1065;
    options.MaxTrainCount = 6;
    options.PdfFileName = QStringLiteral("Gleis 1.pdf");
    options.OutputFolder = output;
    // Used without the dialog, the job takes its folder from the options, and no folder answer has
    // to be queued.
    TPrintInterfaceForm job(Controller(), PostProcessor(), &pages);
    ASSERT_TRUE(job.PrintVitrine(options)) << Ui().BoxLog().join(u'\n').toStdString();

    // The comparison covers the whole list: one paint of the main window before the first status,
    // each status once, and no lbProgress entry for a job started on its own.
    EXPECT_EQ(watch.seen,
              QStringList({QStringLiteral("main window"), QStringLiteral("lbStatus: Druckkonfiguration..."),
                           QStringLiteral("lbStatus: Druck wird ausgeführt..."),
                           QStringLiteral("lbStatus: Nachbereitung wird gestartet..."),
                           QStringLiteral("lbStatus: Nachbereitung..."),
                           QStringLiteral("lbStatus: Druck wird abgeschlossen...")}));
    EXPECT_TRUE(watch.shownBeforeStatus);
    EXPECT_FALSE(job.isVisible());
}

// A print of several posters tells on the screen which poster it is at; a
// failing report print stops after its second status.
TEST_F(PrintJob, AStationPrintShowsWhichPosterItIsAt) {
    AddVitrine(QStringLiteral("Nord"), QStringLiteral("1"));
    AddVitrine(QStringLiteral("Süd"), QStringLiteral("2"));
    AddVitrine(QStringLiteral("Ost"), QStringLiteral("2"));
    TFormPrintVitrines dialog(Controller(), PostProcessor(), &pages);
    dialog.FillForStation();
    Tick(dialog, {QStringLiteral("Nord"), QStringLiteral("Süd"), QStringLiteral("Ost")});
    // This window is never shown, which is why the full comparison at the end of the test expects
    // no "main window" entry.
    QWidget mainWindow;
    ScreenWatch watch(&mainWindow);
    Ui().AnswerPath(output);
    dialog.buttonPrintPDF->click();
    EXPECT_EQ(Ui().BoxLog(), QStringList({kDone}));
    // The watch records all labels in one list. filter() keeps the entries that contain the given
    // text, in their original order.
    const QStringList progress = watch.seen.filter(QStringLiteral("lbProgress"));
    EXPECT_EQ(progress, QStringList({QStringLiteral("lbProgress: Plakat 1 von 3"),
                                     QStringLiteral("lbProgress: Plakat 2 von 3"),
                                     QStringLiteral("lbProgress: Plakat 3 von 3")}));
    // Each poster shows the five stages, in order.
    QStringList stages;
    // Folds neighbouring repeats into one, so a status painted twice in a row counts once: A A B A
    // becomes A B A. No border between posters is lost, because one poster ends with a different
    // status from the one the next begins with.
    for (const QString& status : watch.seen.filter(QStringLiteral("lbStatus: ")))
        if (stages.isEmpty() || stages.back() != status)
            stages << status;
    const QStringList five = {QStringLiteral("lbStatus: Druckkonfiguration..."),
                              QStringLiteral("lbStatus: Druck wird ausgeführt..."),
                              QStringLiteral("lbStatus: Nachbereitung wird gestartet..."),
                              QStringLiteral("lbStatus: Nachbereitung..."),
                              QStringLiteral("lbStatus: Druck wird abgeschlossen...")};
    // Adding string lists joins them end to end, so this expects 15 entries, five for each of the
    // three posters.
    EXPECT_EQ(stages, five + five + five);
    EXPECT_TRUE(watch.shownBeforeStatus);

    // One poster alone shows no count.
    for (int i = 0; i < dialog.frmListboxVitrines->count(); ++i)
        dialog.frmListboxVitrines->item(i)->setCheckState(Qt::Unchecked);
    // The loop above clears every row, so this run holds exactly one poster, whatever the first
    // run left ticked.
    Tick(dialog, {QStringLiteral("Nord")});
    // The watch goes on collecting over several runs. Without clearing, the "Plakat 1 von 3"
    // entries of the first run would fail the check below.
    watch.seen.clear();
    Ui().AnswerPath(output);
    dialog.buttonPrintPDF->click();
    EXPECT_TRUE(watch.seen.filter(QStringLiteral("lbProgress")).isEmpty())
        << watch.seen.join(u'|').toStdString();
    EXPECT_TRUE(watch.seen.contains(QStringLiteral("lbStatus: Druck wird abgeschlossen...")));

    // A job whose report cannot be printed shows the first two stages only.
    TVLPrintOptions missing;
    // The station has no track 9, so the job gets as far as printing the report and then returns
    // false, before any post-processing status appears.
    missing.Track = QStringLiteral("9");
    missing.PosterHeight = 923;
    missing.PosterWidth = 1065;
    missing.MaxTrainCount = 6;
    missing.PdfFileName = QStringLiteral("Gleis 9.pdf");
    missing.OutputFolder = output;
    watch.seen.clear();
    TPrintInterfaceForm job(Controller(), PostProcessor(), &pages);
    EXPECT_FALSE(job.PrintVitrine(missing));
    EXPECT_EQ(watch.seen, QStringList({QStringLiteral("lbStatus: Druckkonfiguration..."),
                                       QStringLiteral("lbStatus: Druck wird ausgeführt...")}));
}

// Follows one showcase through the full-size button and then inspects everything the run leaves
// behind: the box, the remembered folder, the PDF's text, picture and size, and the state of the
// program.
TEST_F(PrintJob, ATickedShowcaseOfATrackBecomesItsPosterPdf) {
    AddVitrine(QStringLiteral("Nord"), QStringLiteral("1"), 960, QStringLiteral("DE/EN"));
    // There to be left out: it hangs on track 2, so filling the dialog for track 1 must list
    // "Nord" alone.
    AddVitrine(QStringLiteral("Süd"), QStringLiteral("2"));
    TFormPrintVitrines dialog(Controller(), PostProcessor(), &pages);
    dialog.FillForTrack(QStringLiteral("1"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Vitrinen drucken für Gleis 1"));
    ASSERT_EQ(Items(dialog), QStringList({QStringLiteral("Nord")}));
    Tick(dialog, {QStringLiteral("Nord")});

    Ui().AnswerPath(output);
    dialog.buttonPrintPDF->click();

    EXPECT_EQ(Ui().BoxLog(), QStringList({kDone}));
    // Has to be an ASSERT, because front() on an empty container is undefined.
    ASSERT_EQ(Ui().PathDialogs().size(), 1u);
    EXPECT_EQ(Ui().PathDialogs().front().request.caption, QStringLiteral("Speicherort für PDF-Dateien"));
    EXPECT_EQ(Ui().PathDialogs().front().request.prompt, QStringLiteral("Wählen Sie einen Speicherort:"));
    // The chosen folder is the next start folder.
    EXPECT_EQ(S().PDFOutPath, output + u'/');

    // Station + "_" + showcase, the umlaut spelled out.
    const QString pdf = Pdf(QStringLiteral("Lumetra Sued_Nord.pdf"));
    ASSERT_TRUE(QFileInfo::exists(pdf));
    Keep(pdf, QStringLiteral("printjob-track.pdf"));
    EXPECT_EQ(pdfprobe::PageCount(pdf), 1);
    const QString text = pdfprobe::Text(pdf);
    // The words come from different parts of the poster, so a page that lost its heading, its
    // second language or its train rows fails on the missing word. The whole extracted text is
    // printed on failure.
    for (const char* expected :
         {"Wagenreihungsplan", "Gleis 1", "Platform", "Nordhafen", "Westend", "2012", "4711"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Südstadt"))) << "only the showcase's track";
    // The red position line of the showcase crosses the train rows.
    const QImage page = pdfprobe::Render(pdf, 20);
    const QRect marker = pdfprobe::BoxOf(page, qRgb(255, 0, 0), 60);
    // Measured against the page height, so the check does not depend on the resolution given to
    // Render.
    EXPECT_GT(marker.height(), page.height() / 10) << "position marker";
    // The poster is 1065 mm wide and as high as the showcase's poster.
    const QSizeF size = pdfprobe::PageSizePoints(pdf);
    // A PDF measures in points, 72 to the inch of 25.4 mm. A width of 1065 mm is about 3018.9
    // points; dividing by 72 and multiplying by 25.4 leads back to 1065, with 1 mm allowed for
    // rounding.
    EXPECT_NEAR(size.width() / 72 * 25.4, 1065, 1);
    EXPECT_NEAR(size.height() / 72 * 25.4, 923, 1);

    // The job tidied up: the printed file is gone, the merged one stays, the
    // car symbols are freed, the page is as it was.
    EXPECT_FALSE(QFileInfo::exists(S().PostScriptPath));
    EXPECT_TRUE(QFileInfo::exists(S().OutputPath));
    EXPECT_FALSE(AnyGraphicContainer());
    EXPECT_EQ(pages.ActivePageIndex(), 3);
    EXPECT_TRUE(dialog.buttonPrintPDF->isEnabled());
    EXPECT_TRUE(dialog.buttonPrintDINA4->isEnabled());
    // The post-processor belongs to the fixture and outlives the job, so its fields still hold the
    // values of the last poster.
    EXPECT_EQ(PostProcessor().PageCount, 1);
    EXPECT_EQ(PostProcessor().PositionLineWidth, 2);
    EXPECT_EQ(PostProcessor().SectionLetter, QStringLiteral("B"));
    EXPECT_TRUE(PostProcessor().PositionMarker);
}

// Takes the same steps as the full-size test but presses the other button. The differences are the
// file name's "_Kontrolldruck" ending, the landscape A4 page and the small header.
TEST_F(PrintJob, TheControlPrintIsAnA4PageOfTheSameTrack) {
    AddVitrine(QStringLiteral("Nord"), QStringLiteral("1"));
    TFormPrintVitrines dialog(Controller(), PostProcessor(), &pages);
    dialog.FillForTrack(QStringLiteral("1"));
    Tick(dialog, {QStringLiteral("Nord")});
    Ui().AnswerPath(output);
    dialog.buttonPrintDINA4->click();

    EXPECT_EQ(Ui().BoxLog(), QStringList({kDone}));
    const QString pdf = Pdf(QStringLiteral("Lumetra Sued_Nord_Kontrolldruck.pdf"));
    ASSERT_TRUE(QFileInfo::exists(pdf));
    Keep(pdf, QStringLiteral("printjob-control.pdf"));
    EXPECT_EQ(pdfprobe::PageCount(pdf), 1);
    const QSizeF size = pdfprobe::PageSizePoints(pdf);
    EXPECT_NEAR(size.width() / 72 * 25.4, 297, 1);
    EXPECT_NEAR(size.height() / 72 * 25.4, 210, 1);
    const QString text = pdfprobe::Text(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("Nordhafen"))) << text.toStdString();
    // The narrow header has no other language and no legend.
    EXPECT_FALSE(text.contains(QStringLiteral("Platform")));
    EXPECT_FALSE(PostProcessor().LargeHeader);
    // The scale is a percentage of the full poster width: 297 / 1065 * 100 is about 27.89. The
    // literal 297.0 forces a floating-point division; with two integers the result would be 0.
    EXPECT_NEAR(PostProcessor().Scale, 297.0 / 1065 * 100, 1e-9);
}

TEST_F(PrintJob, TheCollectiveShowcaseIsTheCollectivePosterWhicheverButton) {
    AddVitrine(QStringLiteral("Nord"), QStringLiteral("1"));
    // Track 2 first, track 1 listed twice, an empty last entry.
    AddCollective(QStringLiteral("2,1,2,"));
    TFormPrintVitrines dialog(Controller(), PostProcessor(), &pages);
    dialog.FillForStation();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Bahnhof drucken"));
    EXPECT_EQ(Items(dialog), QStringList({QStringLiteral("Nord"), QStringLiteral("Sammel-KVX")}));
    // Only the collective entry is ticked, so the control print button is pressed without an
    // ordinary showcase in the run. The file then carries the collective name and the full size,
    // not the A4 form.
    Tick(dialog, {QStringLiteral("Sammel-KVX")});
    Ui().AnswerPath(output);
    dialog.buttonPrintDINA4->click();

    EXPECT_EQ(Ui().BoxLog(), QStringList({kDone}));
    const QString pdf = Pdf(QStringLiteral("Lumetra Sued_Sammel.pdf"));
    ASSERT_TRUE(QFileInfo::exists(pdf));
    Keep(pdf, QStringLiteral("printjob-collective.pdf"));
    // This is the name an ordinary showcase would get from this button, so its absence shows that
    // no control print was made beside the collective poster.
    EXPECT_FALSE(QFileInfo::exists(Pdf(QStringLiteral("Lumetra Sued_Sammel-KVX_Kontrolldruck.pdf"))));
    const QString text = pdfprobe::Text(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("Südstadt"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Nordhafen"))) << text.toStdString();
    // indexOf returns -1 for a missing text, and -1 is less than any position found. The two
    // contains() checks above are what keep this comparison from passing on a poster without
    // "Südstadt".
    EXPECT_LT(text.indexOf(QStringLiteral("Südstadt")), text.indexOf(QStringLiteral("Nordhafen")))
        << "the tracks in the order of the list";
    // Full size, the large header.
    EXPECT_NEAR(pdfprobe::PageSizePoints(pdf).width() / 72 * 25.4, 1065, 1);
    EXPECT_TRUE(PostProcessor().LargeHeader);
    EXPECT_TRUE(PostProcessor().Collective);
    EXPECT_FALSE(PostProcessor().PositionMarker);
    // The list "2,1,2," gives two tracks: the second 2 and the empty last entry add nothing, and
    // the first mention decides the order. The ASSERT protects the at(0) and at(1) below.
    ASSERT_EQ(PostProcessor().PrintedReport.PrintTracks.size(), 2u);
    EXPECT_EQ(PostProcessor().PrintedReport.PrintTracks.at(0)->No, QStringLiteral("Gleis 2"));
    EXPECT_EQ(PostProcessor().PrintedReport.PrintTracks.at(1)->No, QStringLiteral("Gleis 1"));
}

// Runs one showcase through a table of set-ups that each break a single step, and expects for each
// the exact boxes, no PDF and a program state as after a successful run.
TEST_F(PrintJob, FailuresShowTheirBoxesAndStopTheRun) {
    const QString portBox = QStringLiteral(
        "Error/Ok: Es ist während der Druckerkonfiguration ein Fehler (123) aufgetreten:\n\nDruckerport "
        "existiert nicht und kann nicht angelegt werden");
    const QString printerBox = QStringLiteral(
        "Error/Ok: Es ist während der Druckerkonfiguration ein Fehler (1801) aufgetreten:\n\nDrucker "
        "existiert nicht und kann nicht angelegt werden");
    const QString epsBox =
        QStringLiteral("Error/Ok: Fehler bei EPS Nachbearbeitung. Möglicherweise ist Ghostscript nicht "
                       "installiert oder die Zieldatei ist geöffnet.");
    // "what" labels the failure output, "arrange" spoils the fresh fixture just before printing,
    // and "boxes" is the complete expected log.
    struct Case {
        const char* what;
        std::function<void()> arrange;
        QStringList boxes;
    };
    // The PDF is made, but cannot take the place of a folder of its name;
    // it stays in the temporary folder, and the box says where.
    const QString pdf = Pdf(QStringLiteral("Lumetra Sued_Nord.pdf"));
    // Built once, before the loop sets the fixture up again, so the output and temporary folders
    // must have the same paths after every SetUp() for the text to match.
    const QString pdfCause =
        QStringLiteral(
            "\n\nDie Datei \"%1\" kann nicht geschrieben werden. Unter diesem Namen gibt es bereits "
            "einen Ordner. Die fertige PDF-Datei liegt unter \"%2\".")
            .arg(pdf, QDir::toNativeSeparators(kvx::Environment::TempFolder() +
                                               QStringLiteral("Lumetra Sued_Nord.pdf")));
    // A box that names the cause is followed by no guess at another one.
    const std::vector<Case> cases = {
        {"port", [this] { S().PostScriptPath = QStringLiteral("Druck/poster.ps"); }, {portBox, kAborted}},
        {"printer", [this] { S().PostScriptPrinterName.clear(); }, {printerBox, kAborted}},
        {"ghostscript", [&] { QDir().mkpath(pdf + "/x"); }, {epsBox + pdfCause, kAborted}},
        // The printer cannot write its file.
        {"port file",
         [&] {
             // Clears away the folder that the ghostscript case puts in the PDF's place, so that
             // this case fails at the printer's file and at nothing else.
             QDir(pdf).removeRecursively();
             QFile::remove(S().PostScriptPath); // the file a failed job left
             // Makes a directory of the printer file's own path, so it cannot be opened for
             // writing. A plain file of that name would keep mkpath from creating it, hence the
             // removal before.
             QDir().mkpath(S().PostScriptPath);
         },
         {kPsFailure +
              QStringLiteral("\n\nDie Datei \"%1\" kann nicht geschrieben werden. Unter diesem Namen "
                             "gibt es bereits einen Ordner.")
                  .arg(S().PostScriptPath),
          kAborted}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // GoogleTest calls SetUp before the body and TearDown after it. Starting each pass with
        // TearDown and SetUp keeps the calls paired: four cases make five of each, and the
        // framework's last TearDown closes the last pass.
        TearDown();
        SetUp();
        Ui().Clear();
        AddVitrine(QStringLiteral("Nord"), QStringLiteral("1"));
        // Must come after SetUp(), which would otherwise undo the changed settings, and before the
        // click that runs into them.
        c.arrange();
        // Lives inside the loop, so it is destroyed before the next pass tears down the controller
        // and post-processor it was given.
        TFormPrintVitrines dialog(Controller(), PostProcessor(), &pages);
        dialog.FillForTrack(QStringLiteral("1"));
        Tick(dialog, {QStringLiteral("Nord")});
        Ui().AnswerPath(output);
        dialog.buttonPrintPDF->click();
        EXPECT_EQ(Ui().BoxLog(), c.boxes);
        // Asks for a file and not for mere existence, because in the ghostscript case a folder
        // rightly bears this name.
        EXPECT_FALSE(QFileInfo(Pdf(QStringLiteral("Lumetra Sued_Nord.pdf"))).isFile());
        EXPECT_FALSE(AnyGraphicContainer());
        EXPECT_EQ(pages.ActivePageIndex(), 3);
        EXPECT_TRUE(dialog.buttonPrintPDF->isEnabled());
    }
}

TEST_F(PrintJob, AnUnreadableCategoryColourIsToldOnceNotOncePerTrainAndPrint) {
    // As a planner's settings file has it after storing letters for a colour.
    const QString ini = sandbox.ProgramFolder() + QStringLiteral("Lumetra.ini");
    // The first of the four parts is not a number, so the colour cannot be worked out. The entry
    // has to be in the file before the first print reads it.
    kvx::IniFile(ini).WriteString("CMYK_RGB_COLORS", "CMYK_TRAINTYPE_IC", "abc-100-100-0");
    const QString colourBox =
        QStringLiteral("Information/Ok: Funktion:\nloadColor(UnicodeString CMYK_Color_Description, int "
                       "ValueNo)\n\nFehler:\nCMYK-Farbe \"CMYK_TRAINTYPE_IC\" konnte nicht aus \"") +
        ini + QStringLiteral("\" ausgelesen oder berechnet werden");
    AddVitrine(QStringLiteral("Nord"), QStringLiteral("1"));
    TFormPrintVitrines dialog(Controller(), PostProcessor(), &pages);
    dialog.FillForTrack(QStringLiteral("1"));
    Tick(dialog, {QStringLiteral("Nord")});
    // Track 1 holds two IC trains; it is printed three times.
    for (int print = 0; print < 3; ++print) {
        // Each click opens its own folder dialog, so an answer is queued in every pass.
        Ui().AnswerPath(output);
        dialog.buttonPrintPDF->click();
    }
    // Two IC trains in three prints would make six colour boxes if each use reported it. One is
    // expected, ahead of the first completion box, and all three prints still finish.
    EXPECT_EQ(Ui().BoxLog(), QStringList({colourBox, kDone, kDone, kDone}));
    EXPECT_TRUE(QFileInfo::exists(Pdf(QStringLiteral("Lumetra Sued_Nord.pdf"))));
}

TEST_F(PrintJob, NothingTickedOrNoFolderPrintsNothing) {
    AddVitrine(QStringLiteral("Nord"), QStringLiteral("1"));
    TFormPrintVitrines dialog(Controller(), PostProcessor(), &pages);
    dialog.FillForTrack(QStringLiteral("1"));
    dialog.buttonPrintPDF->click();
    EXPECT_EQ(Ui().BoxLog(), QStringList({QStringLiteral(
                                 "Error/Ok: Wählen Sie eine oder mehrere Vitrinen aus, bevor Sie den "
                                 "Druck auslösen.")}));
    // The selection is checked before the folder is asked for, so no folder dialog may have
    // opened.
    EXPECT_TRUE(Ui().PathDialogs().empty());

    Ui().Clear();
    Tick(dialog, {QStringLiteral("Nord")});
    Ui().AnswerPath(QString()); // cancelled
    dialog.buttonPrintDINA4->click();
    // Cancelling is the user's own choice and stays silent: neither the completion box nor
    // kAborted appears.
    EXPECT_TRUE(Ui().BoxLog().isEmpty());
    EXPECT_EQ(Ui().PathDialogs().size(), 1u);
    EXPECT_TRUE(QDir(output).isEmpty());
}

TEST_F(PrintJob, AFailingJobInTheMiddleStopsTheRun) {
    AddVitrine(QStringLiteral("Nord"), QStringLiteral("1"));
    AddVitrine(QStringLiteral("Ost"), QStringLiteral("9")); // the document has no track 9
    AddVitrine(QStringLiteral("Süd"), QStringLiteral("2"));
    TFormPrintVitrines dialog(Controller(), PostProcessor(), &pages);
    dialog.FillForStation();
    // The test depends on this order: "Ost" has to stand between the other two for its failure to
    // hit the middle of the run.
    ASSERT_EQ(Items(dialog),
              QStringList({QStringLiteral("Nord"), QStringLiteral("Ost"), QStringLiteral("Süd")}));
    Tick(dialog, {QStringLiteral("Nord"), QStringLiteral("Ost"), QStringLiteral("Süd")});
    Ui().AnswerPath(output);
    dialog.buttonPrintPDF->click();
    EXPECT_EQ(Ui().BoxLog(),
              QStringList({QStringLiteral("Error/Ok: ERROR: Gleis nicht gefunden !"), kAborted}));
    // Posters finished before the failure stay on disk; the run does not take them back.
    EXPECT_TRUE(QFileInfo::exists(Pdf(QStringLiteral("Lumetra Sued_Nord.pdf"))));
    // The name is spelled "Sued" because umlauts are written out in file names. With "Süd" the
    // check would pass even if the poster had been printed.
    EXPECT_FALSE(QFileInfo::exists(Pdf(QStringLiteral("Lumetra Sued_Sued.pdf"))));
}

TEST_F(PrintJob, ACollectiveShowcaseWithoutItsTracksPrintsNothing) {
    // Neither track is in the station, so both drop out of the selection. What remains is empty,
    // which counts as an error and not as an empty poster.
    AddCollective(QStringLiteral("7,8,"));
    TFormPrintVitrines dialog(Controller(), PostProcessor(), &pages);
    dialog.FillForStation();
    Tick(dialog, {QStringLiteral("Sammel-KVX")});
    Ui().AnswerPath(output);
    dialog.buttonPrintPDF->click();
    EXPECT_EQ(Ui().BoxLog(),
              QStringList({QStringLiteral(
                               "Error/Ok: ERROR: Keine Gleise für den Sammel-Wagenreihungsplan ausgewählt!"),
                           kAborted}));
    EXPECT_TRUE(QDir(output).isEmpty());
}

TEST_F(PrintJob, JoinedPdfsHoldThePostersOfOneTrackAndSize) {
    AddVitrine(QStringLiteral("Nord"), QStringLiteral("1"));
    AddVitrine(QStringLiteral("Nordost"), QStringLiteral("1"));
    AddVitrine(QStringLiteral("Süd"), QStringLiteral("2"));
    TFormPrintVitrines dialog(Controller(), PostProcessor(), &pages);
    dialog.FillForStation();
    Tick(dialog, {QStringLiteral("Nord"), QStringLiteral("Nordost"), QStringLiteral("Süd")});
    // With this box ticked the posters are grouped by track and size: Nord and Nordost share track
    // 1 and become one file of two pages, Süd on track 2 becomes a file of one page.
    dialog.frmCheckMergePDF->setChecked(true);
    Ui().AnswerPath(output);
    dialog.buttonPrintPDF->click();

    EXPECT_EQ(Ui().BoxLog(), QStringList({kDone}));
    // The complete listing also shows that no PDF for a single poster is left beside the joined
    // ones. entryList sorts by name, which makes the order dependable.
    EXPECT_EQ(QDir(output).entryList(QDir::Files),
              QStringList({QStringLiteral("Lumetra Sued_Gleis_1_Sicht_1050_Papier_1050.pdf"),
                           QStringLiteral("Lumetra Sued_Gleis_2_Sicht_1050_Papier_1050.pdf")}));
    EXPECT_EQ(pdfprobe::PageCount(Pdf(QStringLiteral("Lumetra Sued_Gleis_1_Sicht_1050_Papier_1050.pdf"))), 2);
    EXPECT_EQ(pdfprobe::PageCount(Pdf(QStringLiteral("Lumetra Sued_Gleis_2_Sicht_1050_Papier_1050.pdf"))), 1);
    // A joined PDF is titled with its own name, not with its last poster's.
    for (const QString& name : QDir(output).entryList(QDir::Files))
        EXPECT_EQ(pdfprobe::Title(Pdf(name)), name);
    // The kept PostScript files were joined and removed.
    EXPECT_TRUE(
        QDir(QFileInfo(S().OutputPath).path()).entryList({QStringLiteral("*.ps")}, QDir::Files).isEmpty());
}

TEST_F(PrintJob, AJobWithoutOutputFolderWritesIntoTheSettingsPdfFolder) {
    // Creates the folder the settings point to, since the options below leave OutputFolder empty
    // and the job falls back on this one.
    QDir().mkpath(QFileInfo(S().PDFPath).path());
    TVLPrintOptions options;
    options.Track = QStringLiteral("2");
    options.PosterHeight = 923;
    options.PosterWidth = 1065;
    options.MaxTrainCount = 6;
    // The colon and angle brackets are not allowed in Windows file names. Each becomes an
    // underscore while spaces stay, which gives "Bonn_ Gleis _2_.pdf".
    options.PdfFileName = QStringLiteral("Bonn: Gleis <2>.pdf");
    TPrintInterfaceForm job(Controller(), PostProcessor(), &pages);
    ASSERT_TRUE(job.PrintVitrine(options));
    // A job run without the dialog reports success by its return value alone; no completion box is
    // logged.
    EXPECT_TRUE(Ui().BoxLog().isEmpty()) << Ui().BoxLog().join(u'\n').toStdString();
    // The record carries the cleaned name and the page count back.
    EXPECT_EQ(options.PdfFileName, QStringLiteral("Bonn_ Gleis _2_.pdf"));
    EXPECT_EQ(options.PageCount, 1);
    EXPECT_TRUE(QFileInfo::exists(QFileInfo(S().PDFPath).path() + QStringLiteral("/Bonn_ Gleis _2_.pdf")));
    EXPECT_EQ(job.windowTitle(), options.PdfFileName);
    EXPECT_FALSE(job.isVisible());
    // The label keeps its last status after the window is hidden, so it can still be read here.
    EXPECT_EQ(job.lbStatus->text(), QStringLiteral("Druck wird abgeschlossen..."));
}

// The sample station's raw data as the planner imports it: its track named
// "Gleis 5" and printed for a showcase.
TEST_F(PrintJob, TheSampleStationPrintsItsPoster) {
    Controller().SetStationCodes(
        kvx::TextFile::ReadLines(QStringLiteral(KORVANEX_SOURCE_DIR "/resources/sample/DS100.csv")));
    // Empties the page set the fixture filled, so that page 0 below is the sample's track.
    pages.Clear();
    ASSERT_TRUE(Controller().OpenRawData(
        QStringLiteral(KORVANEX_SOURCE_DIR "/resources/sample/Rohdaten/Lumetra_Rohdaten.csv")));
    TVLTrack* track = Controller().ImportTrack;
    ASSERT_NE(track, nullptr);
    // Named before BuildPages, because the page caption is taken from it. The showcase below
    // refers to the same track by the bare "5".
    track->No = QStringLiteral("Gleis 5");
    ASSERT_TRUE(Renderer().BuildPages(&pages, 1));
    ASSERT_EQ(pages.Caption(0), QStringLiteral("Gleis 5"));
    AddVitrine(QStringLiteral("Mitte"), QStringLiteral("5"), 1690, QStringLiteral("DE/EN/FR"));

    TFormPrintVitrines dialog(Controller(), PostProcessor(), &pages);
    dialog.FillForTrack(QStringLiteral("5"));
    Tick(dialog, {QStringLiteral("Mitte")});
    // Drops whatever was logged while importing, so the log compared below holds only the print's
    // boxes.
    Ui().Clear();
    Ui().AnswerPath(output);
    dialog.buttonPrintPDF->click();
    EXPECT_EQ(Ui().BoxLog(), QStringList({kDone}));
    // The station name comes from the imported data, so the expected file name is built with the
    // same cleaning function and not written out.
    const QString station = MakeSafeFileName(Station().OrderHeader->StationName);
    const QString pdf = Pdf(station + QStringLiteral("_Mitte.pdf"));
    ASSERT_TRUE(QFileInfo::exists(pdf));
    Keep(pdf, QStringLiteral("printjob-sample.pdf"));
    EXPECT_GE(pdfprobe::PageCount(pdf), 1);
    EXPECT_TRUE(pdfprobe::Text(pdf).contains(QStringLiteral("Lumetra-Sprinter")));
}
