// The sample station that the build stages in the program folder's
// Transferdaten/: a new planner opens it with "Transferdaten öffnen" and
// prints a poster of one of its tracks with "Gleis drucken".

#include <QCheckBox>
#include <QDirIterator>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

#include <map>
#include <set>

#include "SampleStationTestSupport.h"
#include "common/PdfProbe.h"
#include "document/TextFitFonts.h"
#include "platform/Format.h"
#include "platform/IniFile.h"
#include "platform/TextFile.h"
#include "platform/TextMeasure.h"
#include "platform/report/ReportUnits.h"
#include "poster/FormPrintVitrines.h"
#include "poster/PrintForm.h"
#include "poster/VLEPS.h"
#include "poster/VLPrinterToolBox.h"
#include "shell/ProgramStart.h"

namespace kvxtest {
namespace {

TEST_F(SampleStationTest, OpensWithoutAnyMessageAsAStationWithTracksShowcasesAndAnOrderHeader) {
    StartInTheStagedProgramFolder();
    OpenTheSample();
    EXPECT_TRUE(Ui().Boxes().empty()) << Ui().BoxLog().join(u'\n').toStdString();
    EXPECT_TRUE(form->menuItemKVXOut->menuAction()->isEnabled());

    // Platform tracks with trains, each a page.
    QStringList platformTracks;
    for (const QString& page : Pages()) {
        if (!page.startsWith(QStringLiteral("Gleis ")))
            continue;
        const TVLTrack* track = Track(page);
        ASSERT_NE(track, nullptr) << page.toStdString();
        EXPECT_FALSE(track->Trains.empty()) << page.toStdString();
        platformTracks << page;
    }
    EXPECT_GE(platformTracks.size(), 2) << Pages().join(u'|').toStdString();
    EXPECT_TRUE(Pages().contains(QStringLiteral("Vitrinenangabe")));

    // Showcases of several kinds and languages, each at one of those tracks.
    ASSERT_GE(Station().VitrineList.size(), 3);
    std::set<std::pair<int, int>> kinds; // style and print height
    std::set<QString> languages;
    for (VLClassVitrineData* showcase : Station().VitrineList) {
        const std::string name = showcase->VitrineName.toStdString();
        EXPECT_TRUE(platformTracks.contains(QStringLiteral("Gleis ") + showcase->Track)) << name;
        EXPECT_FALSE(showcase->SectionLetter.isEmpty()) << name;
        EXPECT_GT(showcase->getMaxTrainCount(), 0) << name;
        kinds.insert({showcase->VitrineStyle, showcase->PrintHeight});
        languages.insert(showcase->Language);
    }
    EXPECT_GE(kinds.size(), 2u);
    EXPECT_GE(languages.size(), 2u);

    // The order header: the station and a validity period of real dates.
    const TVLShowCase* header = Station().OrderHeader.get();
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->StationName, QStringLiteral("Lumetra Hbf"));
    EXPECT_EQ(form->PanelText(1), QStringLiteral("Bahnhof: Lumetra Hbf"));
    QDate from, to;
    ASSERT_TRUE(kvx::Format::TryStrToDate(header->OrderRangeFrom, from))
        << header->OrderRangeFrom.toStdString();
    ASSERT_TRUE(kvx::Format::TryStrToDate(header->OrderRangeTo, to)) << header->OrderRangeTo.toStdString();
    EXPECT_LT(from, to);
}

// A transfer file names the graphic library it was made with; the window's
// post-processor unpacked the sample library at the start, and a file of
// another library says so when it is opened (two boxes, the one in use
// first), a file of the same library says nothing.
TEST_F(SampleStationTest, AFileOfAnotherGraphicLibrarySaysSoAgainstTheOneTheStartUnpacked) {
    StartInTheStagedProgramFolder();
    const QString unpacked =
        kvx::IniFile(QStringLiteral(KORVANEX_SOURCE_DIR "/resources/library/Certificate.INI"))
            .ReadString(QStringLiteral("IDENT"), QStringLiteral("version"));
    ASSERT_FALSE(unpacked.isEmpty());
    ASSERT_EQ(form->Eps().LibraryVersion, unpacked);

    const QByteArray sample = kvx::TextFile::ReadBytes(sandbox.ProgramFolder() + kSampleStationFile);
    const QByteArray version = QByteArrayLiteral("<Version>3.0.0.1</Version>");
    ASSERT_TRUE(sample.contains(version));
    const struct {
        QString library;
        QStringList boxes;
    } cases[] = {
        {unpacked, {}},
        {QStringLiteral("99"),
         {QStringLiteral("Information/Ok: Aktuellste KVX-Bibliothek: [ %1 ]").arg(unpacked),
          QStringLiteral("Information/Ok: Verwendete KVX-Bibliothek: [ 99 ]")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.library.toStdString());
        QByteArray text = sample;
        text.replace(version, version + "<GrafikBiblio>" + c.library.toLatin1() + "</GrafikBiblio>");
        const QString file = sandbox.WriteFile(QStringLiteral("Transferdaten/Bibliothek.xml"), text);
        Ui().Clear();
        if (form->Document().TrackCount() >= 2)
            Ui().Answer(kvx::MsgResult::No); // the open station is not saved
        Ui().AnswerPath(file);
        form->OpenXMLDataExecute();
        QStringList boxes = Ui().BoxLog();
        boxes.removeIf([](const QString& box) { return !box.contains(QStringLiteral("KVX-Bibliothek")); });
        EXPECT_EQ(boxes, c.boxes) << Ui().BoxLog().join(u'\n').toStdString();
        EXPECT_EQ(form->PanelText(0), QStringLiteral("Bibliothek.xml"));
    }
}

// The road from raw data that the README tells: "Rohdaten importieren"
// shows in the first column of every train its record key, which the
// sample's raw data gives as the number of the train's platform track, and
// "Züge direkt auf Gleis verschieben (Eintrag 1.Spalte)" then puts every
// train onto its track: the tracks "Gleis 1" to "Gleis 3" of the sample
// station, each with the trains it has there.
TEST_F(SampleStationTest, TheRawDataRoadPutsEveryTrainOntoItsTrackOfTheSampleStation) {
    StartInTheStagedProgramFolder();
    OpenTheSample();
    const auto trainKey = [](const TVLTrain& train) {
        return train.Time + u' ' + train.Type + u' ' + train.No;
    };
    std::map<QString, QString> trackOf;
    for (const auto& track : *Station().Tracks)
        if (track->No.startsWith(QStringLiteral("Gleis ")))
            for (const auto& train : track->Trains)
                trackOf[trainKey(*train)] = track->No;
    ASSERT_EQ(trackOf.size(), 30u);

    ImportSample(QStringLiteral(KORVANEX_PROGRAM_DIR "/Rohdaten/Lumetra_Rohdaten.csv"));
    TVLTrack* imported = Controller().ImportTrack;
    ASSERT_NE(imported, nullptr);
    ASSERT_EQ(imported->Trains.size(), 30u);
    EXPECT_EQ(Pages(), QStringList({"ohne Gleisnummer", "Vitrinenangabe", "Zugspeicher"}));
    for (const auto& train : imported->Trains)
        EXPECT_EQ(QStringLiteral("Gleis ") + imported->Grid->Cell(0, train->GridRow),
                  trackOf[trainKey(*train)])
            << trainKey(*train).toStdString();

    QAction* move = form->findChild<QAction*>(QStringLiteral("MoveTrainDirectly"));
    ASSERT_NE(move, nullptr);
    EXPECT_EQ(move->text(), QStringLiteral("Züge direkt auf Gleis verschieben (Eintrag 1.Spalte)"));
    move->trigger();
    EXPECT_TRUE(Ui().Boxes().empty()) << Ui().BoxLog().join(u'\n').toStdString();
    EXPECT_TRUE(imported->Trains.empty());
    QStringList tracks;
    int moved = 0;
    for (const QString& page : Pages()) {
        if (!page.startsWith(QStringLiteral("Gleis ")))
            continue;
        tracks << page;
        for (const auto& train : Track(page)->Trains) {
            ++moved;
            EXPECT_EQ(page, trackOf[trainKey(*train)]) << trainKey(*train).toStdString();
        }
    }
    // The tabs stand in the order the tracks were made until "Gleise
    // sortieren" (F4) puts them in order, as the README says.
    EXPECT_EQ(tracks, QStringList({"Gleis 3", "Gleis 2", "Gleis 1"}));
    EXPECT_EQ(moved, 30);
    QTest::keyClick(form.get(), Qt::Key_F4);
    EXPECT_TRUE(Ui().Boxes().empty()) << Ui().BoxLog().join(u'\n').toStdString();
    QStringList sorted;
    for (const QString& page : Pages())
        if (page.startsWith(QStringLiteral("Gleis ")))
            sorted << page;
    EXPECT_EQ(sorted, QStringList({"Gleis 1", "Gleis 2", "Gleis 3"}));
}

// The status bar names the file, the station and its train categories: with
// a station open, and with long texts there, the window keeps its designed
// size on the laptop screen, every panel within it.
TEST_F(SampleStationTest, TheWindowKeepsItsDesignedSizeWithAStationOpen) {
    StartInTheStagedProgramFolder();
    const QSize designed(982, 629);
    ASSERT_EQ(form->size(), designed);
    const auto fitsItsSize = [&](const char* what) {
        SCOPED_TRACE(what);
        QCoreApplication::processEvents();
        EXPECT_LE(form->minimumSizeHint().width(), designed.width());
        EXPECT_LE(form->minimumWidth(), designed.width());
        form->resize(designed);
        QCoreApplication::processEvents();
        EXPECT_EQ(form->size(), designed);
        // The six panels and the train line beside them; a panel without a
        // text gives its room to those with one.
        for (int panel = 0; panel < 7; ++panel) {
            auto* label = form->StatusBar1->findChild<QLabel*>(
                panel < 6 ? QStringLiteral("StatusPanel%1").arg(panel) : QStringLiteral("StatusSimpleText"));
            ASSERT_NE(label, nullptr);
            EXPECT_TRUE(form->rect().contains(QRect(label->mapTo(form.get(), QPoint()), label->size())))
                << panel << " " << label->text().toStdString();
            if (!label->text().isEmpty()) {
                EXPECT_GE(label->width(), 40) << panel;
            }
        }
    };
    OpenTheSample();
    fitsItsSize("the sample station");
    // The raw data of the sample: eight categories counted in the bar.
    ImportSample(QStringLiteral(KORVANEX_PROGRAM_DIR "/Rohdaten/Lumetra_Rohdaten.csv"));
    ASSERT_TRUE(form->PanelText(2).contains(QStringLiteral("RB:"))) << form->PanelText(2).toStdString();
    fitsItsSize("the raw data");
    // A long file name, a long station name.
    form->SetPanelText(0, QStringLiteral("Lumetra Hauptbahnhof Fahrplanwechsel Dezember 2026.xml"));
    form->SetPanelText(1, QStringLiteral("Bahnhof: Lumetra Hauptbahnhof (oberer Bahnsteig)"));
    fitsItsSize("long texts");
    // A train selected: its line beside the panels.
    form->ShowTrainLine(QStringLiteral("Uhrzeit: 07.47  Zugnummer: 1009"));
    fitsItsSize("the train line");
}

TEST_F(SampleStationTest, GleisDruckenListsTheShowcasesOfTheTrackAndPrintsTheirPoster) {
    StartInTheStagedProgramFolder();
    OpenTheSample();
    ASSERT_TRUE(Ui().Boxes().empty()) << Ui().BoxLog().join(u'\n').toStdString();
    const int page = int(Pages().indexOf(QStringLiteral("Gleis 1")));
    ASSERT_GE(page, 0);
    form->PageControl->SetActivePageIndex(page);

    const QString output = sandbox.ProgramFolder() + QStringLiteral("PDF/Plakate");
    QDir().mkpath(output);
    QStringList listed;
    QString caption;
    Ui().OnDialog([&](QDialog& dialog) {
        auto* print = qobject_cast<TFormPrintVitrines*>(&dialog);
        if (!print)
            return int(QDialog::Rejected);
        caption = dialog.windowTitle();
        for (int i = 0; i < print->frmListboxVitrines->count(); ++i)
            listed << print->frmListboxVitrines->item(i)->text();
        // The first showcase ticked, "als PDF drucken", the folder picked.
        print->frmListboxVitrines->item(0)->setCheckState(Qt::Checked);
        Ui().AnswerPath(output);
        print->buttonPrintPDF->click();
        return int(QDialog::Accepted);
    });
    QAction* item = form->menuItemKVXOut->findChild<QAction*>(QStringLiteral("Gleisdrucken1"));
    ASSERT_NE(item, nullptr);
    item->trigger();

    EXPECT_EQ(caption, QStringLiteral("Vitrinen drucken für Gleis 1"));
    QStringList expected;
    for (VLClassVitrineData* showcase : Station().VitrineList) {
        if (showcase->Track == QStringLiteral("1"))
            expected << showcase->VitrineName;
    }
    expected.sort();
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(listed, expected);
    // The print ends with its closing message only.
    EXPECT_EQ(Ui().BoxLog(),
              QStringList({QStringLiteral("Information/Ok: Der Druck wurde abgeschlossen.\n\nDie PDF-Dateien "
                                          "wurden im  Ausgabeverzeichnis gespeichert.")}));
    const QStringList pdfs = QDir(output).entryList({QStringLiteral("*.pdf")}, QDir::Files);
    ASSERT_EQ(pdfs.size(), 1) << pdfs.join(u'|').toStdString();
    const QString pdf = output + u'/' + pdfs.front();
    EXPECT_TRUE(pdfs.front().startsWith(QStringLiteral("Lumetra Hbf_"))) << pdfs.front().toStdString();
    // A PDF reader names it as the file is named.
    EXPECT_EQ(pdfprobe::Title(pdf), pdfs.front());
    EXPECT_GE(pdfprobe::PageCount(pdf), 1);
    // The poster shows the track and its trains.
    const QString text = pdfprobe::Text(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("Wagenreihungsplan"))) << text.left(400).toStdString();
    const TVLTrack* track = Track(QStringLiteral("Gleis 1"));
    ASSERT_NE(track, nullptr);
    for (const auto& train : track->Trains)
        EXPECT_TRUE(text.contains(train->No)) << train->Type.toStdString() << " " << train->No.toStdString();

    // The platform's sections A to F span the poster's train area (44 grid
    // columns from the formation's start): the section-letter boxes of
    // header and footer (night blue) reach from its start to its last part,
    // measured against the grey bars of the rows (1025,1 mm of the report).
    const VLConfigurationData& settings = *VLConfigurationData::Instance();
    const QImage page1 = pdfprobe::Render(pdf, 50);
    ASSERT_FALSE(page1.isNull());
    const auto rgb = [](WinColor c) {
        return qRgb(int(c & 255u), int((c >> 8) & 255u), int((c >> 16) & 255u));
    };
    const QRect letters = pdfprobe::BoxOf(page1, rgb(settings.CMYK_NIGHTBLUE), 30);
    const QRect bars = pdfprobe::BoxOf(page1, rgb(settings.CMYK_LIGHTGREY), 8);
    ASSERT_FALSE(letters.isNull());
    ASSERT_FALSE(bars.isNull());
    const double perMm = bars.width() / 1025.1;
    const double areaLeft =
        bars.left() + kvx::units::ReportPixelsToMm(settings.POSITION_StartTrain_LEFT) * perMm;
    const double area = 44 * settings.TRAINSPLITTER_SHORT * perMm;
    EXPECT_LT(letters.left(), areaLeft + 2 * settings.TRAINSPLITTER_SHORT * perMm) << "A at the start";
    EXPECT_GT(letters.right(), areaLeft + 0.8 * area) << "F in the last part of the train area";
}

// The collective showcase of the sample station with its three tracks on
// a sheet of 1050 x 1350: the three track blocks, each with its header and
// every train of its track, on the one sheet the showcase holds (printed
// smaller where they need more room than the sheet gives at full size).
TEST_F(SampleStationTest, TheCollectivePosterOfAllTracksIsOneSheet) {
    StartInTheStagedProgramFolder();
    OpenTheSample();
    ASSERT_TRUE(Ui().Boxes().empty()) << Ui().BoxLog().join(u'\n').toStdString();
    VLClassVitrineData* collective = Station().AdoptVitrine(
        std::make_unique<VLClassVitrineData>(VLClassVitrineData::CollectiveVitrineName));
    collective->SetPrintWidth(1050);
    collective->SetPrintHeight(1350);
    collective->SetPaperWidth(1050);
    collective->SetPaperHeight(1350);
    collective->Language = QStringLiteral("DE/EN/FR");
    collective->AUX = QStringLiteral("1,2,3,");
    Station().AddToVitrineList(collective);

    const QString output = sandbox.ProgramFolder() + QStringLiteral("PDF/Sammel");
    QDir().mkpath(output);
    Ui().OnDialog([&](QDialog& dialog) {
        auto* print = qobject_cast<TFormPrintVitrines*>(&dialog);
        if (!print)
            return int(QDialog::Rejected);
        const auto found =
            print->frmListboxVitrines->findItems(VLClassVitrineData::CollectiveVitrineName, Qt::MatchExactly);
        if (found.size() == 1)
            found.front()->setCheckState(Qt::Checked);
        Ui().AnswerPath(output);
        print->buttonPrintPDF->click();
        return int(QDialog::Accepted);
    });
    QAction* item = form->menuItemKVXOut->findChild<QAction*>(QStringLiteral("SammelWSAdrucken1"));
    ASSERT_NE(item, nullptr);
    item->trigger();
    EXPECT_EQ(Ui().BoxLog(),
              QStringList({QStringLiteral("Information/Ok: Der Druck wurde abgeschlossen.\n\nDie PDF-Dateien "
                                          "wurden im  Ausgabeverzeichnis gespeichert.")}));
    const QString pdf = output + QStringLiteral("/Lumetra Hbf_Sammel.pdf");
    ASSERT_TRUE(QFileInfo::exists(pdf));
    EXPECT_EQ(pdfprobe::PageCount(pdf), 1);
    const QString text = pdfprobe::Text(pdf);
    EXPECT_EQ(text.count(QStringLiteral("Wagenreihungsplan")), 3);
    int trains = 0;
    for (const char* name : {"Gleis 1", "Gleis 2", "Gleis 3"}) {
        const TVLTrack* track = Track(QString::fromLatin1(name));
        ASSERT_NE(track, nullptr);
        for (const auto& train : track->Trains) {
            ++trains;
            EXPECT_EQ(text.count(QString(train->Time).replace(u'.', u':')), 1) << train->Time.toStdString();
        }
    }
    EXPECT_EQ(trains, 30);
}

} // namespace
} // namespace kvxtest
