// The road from the imported sample station to an order, as the planner
// walks it in the main window: trains put on their tracks, one train without
// time, save, "Bestellen" with the wizard, the online release, and opening
// the saved file again.

#include <QCheckBox>
#include <QComboBox>
#include <QDirIterator>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTabBar>
#include <QTableWidget>
#include <QToolBar>

#include <algorithm>
#include <functional>

#include "common/FaultSweep.h"
#include "common/PdfProbe.h"
#include "platform/FileFaults.h"
#include "platform/PdfCheck.h"
#include "poster/PrintForm.h"
#include "poster/VLPrinterToolBox.h"
#include "shell/FormOrderingProcessVitrines.h"
#include "shell/MainGridTestSupport.h"

namespace kvxtest {
namespace {

using Wizard = TFormOrderingProcessVitrines;

// A step whose failure loses nothing the user asked for: a file of the
// program's own that could not be taken away afterwards.
bool Cleanup(const QString& struck) {
    return struck.startsWith(QStringLiteral("Remove "));
}

class OrderRoadTest : public MainGridTest {
protected:
    // The sample station imported, its first six trains put on tracks 1
    // and 2 through the first grid column (the others stay unplaced), the station named and its
    // validity set (as the showcase editor does), the library unpacked and
    // two showcases: one on track 1 and the collective one.
    void StartOnTheSampleStation() {
        Start();
        InstallLibrary();
        QFile::copy(Staged("REVIVoraza.pfa"), sandbox.ProgramFolder() + QStringLiteral("REVIVoraza.pfa"));
        kvx::Environment::SetClock([] { return QDateTime(QDate(2026, 12, 1), QTime(9, 30, 15)); });
        ImportSample();
        kvx::StringGrid* grid = form->PageControl->ActiveGrid();
        ASSERT_NE(grid, nullptr);
        const TVLTrack* imported = Controller().ImportTrack;
        ASSERT_GE(imported->Trains.size(), 6u);
        // The first column holds the trains' keys; a track number there
        // moves the train.
        for (size_t i = 0; i < imported->Trains.size(); ++i)
            grid->SetCell(0, imported->Trains[i]->GridRow, i < 6 ? QString::number(i % 2 + 1) : QString());
        form->MoveTrainDirectlyExecute();
        ASSERT_NE(Track(QStringLiteral("Gleis 1")), nullptr) << Pages().join(u',').toStdString();
        ASSERT_EQ(Track(QStringLiteral("Gleis 2"))->Trains.size(), 3u);
        GiveThePeriod();
        TVLShowCase* header = Station().OrderHeader.get();
        header->StationName = QStringLiteral("Lumetra Hbf");
        header->StationShortName = QStringLiteral("LUM");
        AddVitrine(QStringLiteral("Gleis 1, B"), QStringLiteral("1"));
        AddVitrine(VLClassVitrineData::CollectiveVitrineName, QString())->AUX = QStringLiteral("1,2,");
        Ui().Clear();
    }

    TVLTrack* Track(const QString& name) { return Controller().FindTrack(name); }

    void InstallLibrary() {
        const QString source = QStringLiteral(KORVANEX_SOURCE_DIR "/resources/library/");
        QDirIterator it(source, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            const QString target =
                sandbox.TempFolder() + QStringLiteral("VOD_TMP/") + file.mid(source.size());
            QDir().mkpath(QFileInfo(target).path());
            QFile::copy(file, target);
        }
    }

    // A showcase of the library's standard size, registered in the list.
    VLClassVitrineData* AddVitrine(const QString& name, const QString& track) {
        // The open document owns its showcases: opening another frees them.
        VLClassVitrineData* vitrine = Station().AdoptVitrine(std::make_unique<VLClassVitrineData>(name));
        vitrine->SetPrintHeight(960);
        vitrine->SetPrintWidth(1050);
        vitrine->SetPaperHeight(960);
        vitrine->SetPaperWidth(1050);
        vitrine->setVitrineStyle(1);
        vitrine->Track = track;
        vitrine->SectionLetter = QStringLiteral("B");
        vitrine->PositionLineColor = 255;
        vitrine->PositionLineWidth = 2;
        Station().AddToVitrineList(vitrine);
        return vitrine;
    }

    // The time dialog of a train's time cell, left with "Ohne Uhrzeit".
    void TakeTheTimeAway(const TVLTrain& train) {
        Ui().OnDialog([](QDialog& dialog) {
            dialog.findChild<QPushButton*>(QStringLiteral("bOhneZeit"))->click();
            return dialog.result();
        });
        form->PageControl->SetActivePageIndex(Pages().indexOf(QStringLiteral("Gleis 2")));
        form->CellEditors().EditCell(train.GridRow, 1, false, form->PageControl);
    }

    // Saves through the window's save flow into the export folder.
    QString Save(const QString& name) {
        const QString file = sandbox.ProgramFolder() + QStringLiteral("Transferdaten/") + name;
        Ui().AnswerPath(file);
        EXPECT_TRUE(form->SaveTransferData()) << Ui().BoxLog().join(u'\n').toStdString();
        return file;
    }
    // Opens through the window's open flow, not saving the open document.
    void Open(const QString& file) {
        Ui().Answer(kvx::MsgResult::No).AnswerPath(file);
        form->OpenXMLDataExecute();
    }

    QByteArray SettledFile();

    QString HandOverFolder() const { return sandbox.ProgramFolder() + QStringLiteral("Freigabe/"); }
    QString OutputFolder() const { return sandbox.TempFolder() + QStringLiteral("Bestellung"); }
};

// The wizard as the planner fills it: a reason, one copy of each showcase,
// the folder, save.
int RunWizard(QDialog& dialog) {
    auto& wizard = static_cast<Wizard&>(dialog);
    wizard.rgrpReasonItem[0]->click();
    wizard.AdvGlowButton1->click();
    for (int row = 0; row < wizard.StringGridVitrines->rowCount(); ++row)
        qobject_cast<QComboBox*>(wizard.StringGridVitrines->cellWidget(row, Wizard::ColCount))
            ->setCurrentText(QStringLiteral("1"));
    wizard.AdvGlowButton2->click();
    wizard.AdvGlowButton3->click();
    return wizard.result();
}

TEST_F(OrderRoadTest, AnOrderOfAStationWithAnUntimedTrainFinishes) {
    StartOnTheSampleStation();
    TVLTrain& untimed = *Track(QStringLiteral("Gleis 2"))->Trains[1];
    TakeTheTimeAway(untimed);
    ASSERT_EQ(untimed.Time, QString());
    Ui().Clear();

    const QString file = sandbox.ProgramFolder() + QStringLiteral("Transferdaten/Lumetra.xml");
    QDir().mkpath(OutputFolder());
    Ui().Answer(kvx::MsgResult::Yes).AnswerPath(file).AnswerPath(OutputFolder()).OnDialog(RunWizard);
    form->Bestellen1Click();

    EXPECT_EQ(Ui().BoxLog(),
              QStringList({QStringLiteral("Confirmation/YesNo: Die Änderungen werden dauerhaft gespeichert. "
                                          "Möchten Sie fortfahren?"),
                           QStringLiteral("Information/Ok: Die Bestelldateien wurden unter ") +
                               OutputFolder() + QStringLiteral(" gespeichert.")}));
    ASSERT_EQ(Ui().Dialogs().size(), 1u);
    EXPECT_EQ(Ui().Dialogs().front().result, QDialog::Accepted);

    // The save gave the train its "99.99", in the document and in the file.
    EXPECT_EQ(untimed.Time, QStringLiteral("99.99"));
    EXPECT_TRUE(sandbox.ReadFile(file).contains("<Time>99.99</Time>"));

    // The order form, the joined posters and the station file.
    EXPECT_TRUE(QFileInfo::exists(OutputFolder() + QStringLiteral("/Lumetra Hbf_BANF.html")));
    const QStringList pdfs = QDir(OutputFolder()).entryList({QStringLiteral("*.pdf")}, QDir::Files);
    EXPECT_EQ(pdfs, QStringList({QStringLiteral("Lumetra Hbf_Gleis_1_Sicht_1050_Papier_1050.pdf"),
                                 QStringLiteral("Lumetra Hbf_Gleis_SammelKVX_Sicht_1050_Papier_1050.pdf")}));
    EXPECT_GE(pdfprobe::PageCount(OutputFolder() + u'/' + pdfs.value(1)), 1);
    const QStringList exports = QDir(HandOverFolder()).entryList({QStringLiteral("*.xml")}, QDir::Files);
    ASSERT_EQ(exports, QStringList({QStringLiteral("LUM_2026-12-01_09-30-15.xml")}));
    const QString station = QString::fromUtf8(sandbox.ReadFile(HandOverFolder() + exports.front()));
    EXPECT_EQ(station.count(QStringLiteral("<time>99:99:00</time>")), 1) << station.toStdString();
    EXPECT_EQ(station.count(QStringLiteral("<train>")), 6) << Snapshot().join(u'\n').toStdString();

    // The saved station goes online as it is, its untimed train included.
    kvx::Environment::SetClock([] { return QDateTime(QDate(2026, 12, 1), QTime(9, 45, 0)); });
    Ui().Clear();
    form->ActionKVXCloudUpdateExecute();
    EXPECT_TRUE(Ui().Boxes().empty()) << Ui().BoxLog().join(u'\n').toStdString();
    EXPECT_TRUE(sandbox.ReadFile(HandOverFolder() + QStringLiteral("LUM_2026-12-01_09-45-00.xml"))
                    .contains("<time>99:99:00</time>"));
}

// The online release says why it writes nothing, in one box, and writes
// nothing; a release that works writes its file and says nothing.
TEST_F(OrderRoadTest, TheOnlineReleaseSaysWhyItWritesNothing) {
    StartOnTheSampleStation();
    TVLShowCase& header = *Station().OrderHeader;
    TVLTrain& train = *Track(QStringLiteral("Gleis 2"))->Trains[1];
    const QString trainTime = train.Time;
    const QString trainName = QStringLiteral("IC 2023 auf Gleis 2");
    ASSERT_EQ(QStringLiteral("%1 %2 auf Gleis 2").arg(train.Type, train.No), trainName);
    const QString nothing = QStringLiteral("\nDie Bahnhofsdaten wurden nicht geschrieben.");
    struct Case {
        const char* what;
        std::function<void()> change;
        QString box; // empty: the file is written
    };
    const Case cases[] = {
        {"a release that works", [] {}, QString()},
        {"no hand-over folder", [&] { QDir(HandOverFolder()).removeRecursively(); },
         QStringLiteral("Error/Ok: Der Ordner \"") + HandOverFolder() +
             QStringLiteral("\" für die Übergabe der Bahnhofsdaten existiert nicht.") + nothing},
        {"a validity that is no date", [&] { header.OrderRangeTo = QStringLiteral("31.02.2027"); },
         QStringLiteral("Error/Ok: Das Gültigkeitsende \"31.02.2027\" ist kein gültiges Datum.") + nothing},
        {"no station code", [&] { header.StationShortName.clear(); },
         QStringLiteral("Error/Ok: Der Bahnhof \"Lumetra Hbf\" hat kein Kürzel (RiL 100).") + nothing},
        {"a train without time, not yet saved", [&] { train.SetTime(QString()); },
         QStringLiteral("Error/Ok: Der Zug ") + trainName + QStringLiteral(" hat keine Uhrzeit.") + nothing},
        {"a time without a dot", [&] { train.SetTime(QStringLiteral("0705")); },
         QStringLiteral("Error/Ok: Die Zeit \"0705\" des Zuges ") + trainName +
             QStringLiteral(" ist keine gültige Uhrzeit.") + nothing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(HandOverFolder()).removeRecursively();
        QDir().mkpath(HandOverFolder());
        header.OrderRangeTo = QStringLiteral("11.12.2099");
        header.StationShortName = QStringLiteral("LUM");
        train.SetTime(trainTime);
        c.change();
        Ui().Clear();
        form->ActionKVXCloudUpdateExecute();
        const QStringList written = QDir(HandOverFolder()).entryList(QDir::Files);
        if (c.box.isEmpty()) {
            EXPECT_TRUE(Ui().Boxes().empty()) << Ui().BoxLog().join(u'\n').toStdString();
            EXPECT_EQ(written, QStringList({QStringLiteral("LUM_2026-12-01_09-30-15.xml")}));
        } else {
            EXPECT_EQ(Ui().BoxLog(), QStringList({c.box}));
            EXPECT_TRUE(written.isEmpty());
        }
    }
}

// The online release and an order write the station file without a box of
// success: a line over the status bar names the file written, so that the
// planner knows that it happened and where, until the planner goes on. Both
// write the same station, byte for byte; a release that fails names none.
TEST_F(OrderRoadTest, TheStatusBarNamesTheStationFileWritten) {
    StartOnTheSampleStation();
    const QString written = QStringLiteral("Bahnhofsdaten gespeichert: ");
    const auto line = [this] { return form->StatusBar1->currentMessage(); };
    const auto panelsShown = [this] {
        return form->StatusBar1->findChild<QLabel*>(QStringLiteral("StatusPanel2"))->isVisible();
    };
    EXPECT_EQ(line(), QString());
    EXPECT_TRUE(panelsShown());

    // "online Freigabe" from its tool button.
    auto* button = form->ToolBar2->findChild<QAction*>(QStringLiteral("ToolButtonActionKVXCloudUpdate"));
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(form->ToolBar2->widgetForAction(button), Qt::LeftButton);
    EXPECT_TRUE(Ui().Boxes().empty()) << Ui().BoxLog().join(u'\n').toStdString();
    const QString released = HandOverFolder() + QStringLiteral("LUM_2026-12-01_09-30-15.xml");
    ASSERT_TRUE(QFileInfo::exists(released));
    EXPECT_EQ(line(), written + released);
    EXPECT_FALSE(panelsShown());
    // Another page in front: the panels again.
    QTabBar* tabs = form->PageControl->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {},
                      tabs->tabRect(form->PageControl->IndexOfCaption(QStringLiteral("Gleis 2"))).center());
    EXPECT_EQ(line(), QString());
    EXPECT_TRUE(panelsShown());

    // "Bestellen" a quarter of an hour later, without print files.
    kvx::Environment::SetClock([] { return QDateTime(QDate(2026, 12, 1), QTime(9, 45, 0)); });
    QDir().mkpath(OutputFolder());
    Ui().Clear();
    Ui().Answer(kvx::MsgResult::Yes)
        .AnswerPath(sandbox.ProgramFolder() + QStringLiteral("Transferdaten/Lumetra.xml"))
        .AnswerPath(OutputFolder())
        .OnDialog([](QDialog& dialog) {
            static_cast<Wizard&>(dialog).cbPrintFiles->setChecked(false);
            return RunWizard(dialog);
        });
    form->menuItemKVXOut->findChild<QAction*>(QStringLiteral("Bestellen1"))->trigger();
    // The closing box names the order's folder, the line the station file.
    EXPECT_EQ(Ui().BoxLog().value(1), QStringLiteral("Information/Ok: Die Bestelldateien wurden unter ") +
                                          OutputFolder() + QStringLiteral(" gespeichert."));
    const QString ordered = HandOverFolder() + QStringLiteral("LUM_2026-12-01_09-45-00.xml");
    ASSERT_TRUE(QFileInfo::exists(ordered));
    EXPECT_EQ(line(), written + ordered);
    EXPECT_EQ(sandbox.ReadFile(ordered), sandbox.ReadFile(released));

    // A release into a folder that is gone says why and names no file.
    QDir(HandOverFolder()).removeRecursively();
    Ui().Clear();
    QTest::mouseClick(form->ToolBar2->widgetForAction(button), Qt::LeftButton);
    EXPECT_EQ(Ui().Boxes().size(), 1u);
    EXPECT_EQ(line(), QString());
    EXPECT_TRUE(panelsShown());
}

// The validity picked in the wizard stands on the order form: an end before
// the start is refused on "Weiter" and on "BANF speichern" (the tabs lead
// back to the dates past "Weiter"); the wizard stays open on the dates and
// writes nothing.
TEST_F(OrderRoadTest, TheWizardRefusesAPeriodEndingBeforeItStarts) {
    StartOnTheSampleStation();
    QDir().mkpath(OutputFolder());
    const QString file = sandbox.ProgramFolder() + QStringLiteral("Transferdaten/Lumetra.xml");
    const QString refused = ReversedPeriodBox(QStringLiteral("13.12.2026"), QStringLiteral("07.12.2026"));
    QByteArray saved;
    Ui().Answer(kvx::MsgResult::Yes)
        .AnswerPath(file)
        .AnswerPath(OutputFolder())
        .OnDialog([&](QDialog& dialog) {
            auto& wizard = static_cast<Wizard&>(dialog);
            saved = sandbox.ReadFile(file);
            QApplication::setActiveWindow(&wizard);
            const qsizetype boxes = Ui().Boxes().size();
            Tick(wizard.rgrpReasonItem[0]);
            QTest::mouseClick(wizard.AdvGlowButton1, Qt::LeftButton);
            EXPECT_EQ(wizard.AdvOfficePager1->currentIndex(), 1);
            EXPECT_EQ(wizard.dtFrom->date(), QDate(2026, 12, 13));
            qobject_cast<QComboBox*>(wizard.StringGridVitrines->cellWidget(0, Wizard::ColCount))
                ->setCurrentText(QStringLiteral("1"));

            TypeDate(wizard.dtTo, QStringLiteral("07.12.2026"));
            QTest::mouseClick(wizard.AdvGlowButton2, Qt::LeftButton);
            EXPECT_EQ(Ui().BoxLog().mid(boxes), QStringList({refused}));
            EXPECT_EQ(wizard.AdvOfficePager1->currentIndex(), 1);
            EXPECT_FALSE(wizard.AdvOfficePager1->isTabEnabled(2));
            EXPECT_EQ(wizard.dtTo->text(), QStringLiteral("07.12.2026"));

            // Set right, on to the last step; back by the tab, the end typed
            // wrong again, forward by the tab.
            TypeDate(wizard.dtTo, QStringLiteral("11.12.2099"));
            QTest::mouseClick(wizard.AdvGlowButton2, Qt::LeftButton);
            EXPECT_EQ(wizard.AdvOfficePager1->currentIndex(), 2);
            QTabBar* tabs = wizard.AdvOfficePager1->tabBar();
            QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
            TypeDate(wizard.dtTo, QStringLiteral("07.12.2026"));
            QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(2).center());
            EXPECT_EQ(wizard.AdvOfficePager1->currentIndex(), 2);
            QTest::mouseClick(wizard.AdvGlowButton3, Qt::LeftButton);
            EXPECT_EQ(Ui().BoxLog().mid(boxes), QStringList({refused, refused}));
            EXPECT_EQ(wizard.AdvOfficePager1->currentIndex(), 1);
            EXPECT_TRUE(wizard.isVisible());
            QTest::keyClick(&wizard, Qt::Key_Escape);
            return wizard.result();
        });
    form->menuItemKVXOut->findChild<QAction*>(QStringLiteral("Bestellen1"))->trigger();
    ASSERT_EQ(Ui().Dialogs().size(), 1u);
    EXPECT_EQ(Ui().Dialogs().front().result, QDialog::Rejected);
    // The save before the wizard, and no folder asked for the order.
    EXPECT_EQ(Ui().PathDialogs().size(), 1u);
    EXPECT_EQ(sandbox.ReadFile(file), saved);
    EXPECT_TRUE(QDir(OutputFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
    EXPECT_TRUE(QDir(HandOverFolder()).entryList(QDir::Files).isEmpty());
}

// The sample station with two order-sheet rows, saved, opened and saved
// again: a file as the program writes it, in the order it opens in.
QByteArray OrderRoadTest::SettledFile() {
    TVLShowCase& header = *Station().OrderHeader;
    for (const char* track : {"1", "2"}) {
        TVLShowCaseRows::Values row;
        row.Gleis = QString::fromLatin1(track);
        row.PaperFormat_Height = 84.1;
        row.PaperFormat_Width = 118.9;
        row.ShownPaperFormat_Height = 80;
        row.ShownPaperFormat_Width = 115;
        row.ShowCaseType = 1;
        row.CountTrackIndicator = 2;
        row.Order = true;
        TVLShowCaseRows::Create(header, row);
    }
    Open(Save(QStringLiteral("Erste.xml")));
    return sandbox.ReadFile(Save(QStringLiteral("Lumetra.xml")));
}

// One order-sheet row whose size cannot be read costs that row alone: it is
// named in one warning, the rest opens, and saving again gives the same
// file without it.
TEST_F(OrderRoadTest, ADamagedShowcaseRowIsLeftOutAndTheRestOpens) {
    StartOnTheSampleStation();
    const QByteArray settled = SettledFile();
    const qsizetype second = settled.indexOf("<ShowcaseRows>", settled.indexOf("<ShowcaseRows>") + 1);
    ASSERT_GT(second, 0);
    const qsizetype secondEnd =
        settled.indexOf("</ShowcaseRows>", second) + qsizetype(strlen("</ShowcaseRows>"));
    QByteArray damaged = settled;
    const qsizetype height = damaged.indexOf("<PaperFormat_Height>84,1<", second);
    ASSERT_GT(height, second);
    damaged.replace(height, qsizetype(strlen("<PaperFormat_Height>84,1")), "<PaperFormat_Height>8,4,1");
    const QString file = sandbox.WriteFile(QStringLiteral("Transferdaten/Beschaedigt.xml"), damaged);

    Ui().Clear();
    Open(file);
    EXPECT_EQ(
        Ui().BoxLog(),
        QStringList({QStringLiteral("Confirmation/YesNoCancel: Wollen Sie die aktuellen Daten speichern"),
                     QStringLiteral("Warning/Ok: Diese Vitrinenangaben enthalten ungültige Werte und wurden "
                                    "ausgelassen; alle anderen Daten wurden geladen:\nZeile 2 (Gleis \"2\"): "
                                    "Der Wert \"8,4,1\" des Elements PaperFormat_Height ist ungültig.")}));
    EXPECT_TRUE(Pages().contains(QStringLiteral("Gleis 1")));
    EXPECT_TRUE(Pages().contains(QStringLiteral("Gleis 2")));
    ASSERT_EQ(Station().OrderHeader->Rows.size(), 1u);
    EXPECT_EQ(Station().OrderHeader->Rows.front()->Gleis, QStringLiteral("1"));

    // Everything else is saved as it was; the bad row (with its line) is gone.
    QByteArray expected = settled;
    qsizetype lineStart = expected.lastIndexOf('\n', second) + 1;
    expected.remove(lineStart, secondEnd + 2 - lineStart); // the row and its CR LF
    Ui().Clear();
    EXPECT_EQ(sandbox.ReadFile(Save(QStringLiteral("Wieder.xml"))), expected);
}

// A showcase whose size cannot be read costs that showcase alone, as a
// damaged order-sheet row does: it is named in one warning, the station
// opens with its other showcases, and saving again gives the same file
// without it.
TEST_F(OrderRoadTest, ADamagedShowcaseIsLeftOutAndTheRestOpens) {
    StartOnTheSampleStation();
    const QByteArray settled = SettledFile();
    const qsizetype row = settled.indexOf("<VitrineName>Gleis 1, B</VitrineName>");
    ASSERT_GT(row, 0);
    const qsizetype rowStart = settled.lastIndexOf("<ShowcaseNewRows>", row);
    const qsizetype rowEnd =
        settled.indexOf("</ShowcaseNewRows>", row) + qsizetype(strlen("</ShowcaseNewRows>"));
    QByteArray damaged = settled;
    const qsizetype height = damaged.indexOf("<PrintHeight>960</PrintHeight>", row);
    ASSERT_GT(height, row);
    ASSERT_LT(height, rowEnd);
    damaged.replace(height, qsizetype(strlen("<PrintHeight>960")), "<PrintHeight>zehn");
    const QString file = sandbox.WriteFile(QStringLiteral("Transferdaten/Beschaedigt.xml"), damaged);

    Ui().Clear();
    Open(file);
    EXPECT_EQ(Ui().BoxLog(),
              QStringList(
                  {QStringLiteral("Confirmation/YesNoCancel: Wollen Sie die aktuellen Daten speichern"),
                   QStringLiteral("Warning/Ok: Diese Vitrinenangaben enthalten ungültige Werte und wurden "
                                  "ausgelassen; alle anderen Daten wurden geladen:\nVitrine \"Gleis 1, B\": "
                                  "Der Wert \"zehn\" des Elements PrintHeight ist ungültig.")}));
    EXPECT_TRUE(Pages().contains(QStringLiteral("Gleis 1")));
    EXPECT_TRUE(Pages().contains(QStringLiteral("Gleis 2")));
    ASSERT_EQ(Station().VitrineList.size(), 1);
    EXPECT_EQ(Station().VitrineList.front()->VitrineName, VLClassVitrineData::CollectiveVitrineName);
    EXPECT_EQ(Station().OrderHeader->Rows.size(), 2u);

    // Everything else is saved as it was; the bad showcase (with its line)
    // is gone.
    QByteArray expected = settled;
    const qsizetype lineStart = expected.lastIndexOf('\n', rowStart) + 1;
    expected.remove(lineStart, rowEnd + 2 - lineStart); // the showcase and its CR LF
    Ui().Clear();
    EXPECT_EQ(sandbox.ReadFile(Save(QStringLiteral("Wieder.xml"))), expected);
}

// Elements without text are absent: no time, no car, not ordered.
TEST_F(OrderRoadTest, EmptyElementsOpenAsEmptyAndFalse) {
    StartOnTheSampleStation();
    QByteArray file = SettledFile();
    for (const auto& [from, to] :
         {std::pair{QByteArray("<Time>05.42</Time>"), QByteArray("<Time/>")},
          std::pair{QByteArray("<IsWaggon>true</IsWaggon>"), QByteArray("<IsWaggon/>")},
          std::pair{QByteArray("<Order>1</Order>"), QByteArray("<Order/>")}}) {
        const qsizetype at = file.indexOf(from);
        ASSERT_GE(at, 0) << from.toStdString();
        file.replace(at, from.size(), to);
    }
    Ui().Clear();
    Open(sandbox.WriteFile(QStringLiteral("Transferdaten/Leer.xml"), file));
    EXPECT_EQ(
        Ui().BoxLog(),
        QStringList({QStringLiteral("Confirmation/YesNoCancel: Wollen Sie die aktuellen Daten speichern")}));
    const TVLTrain& train = *Track(QStringLiteral("Gleis 1"))->Trains.front();
    EXPECT_EQ(train.Time, QString());
    EXPECT_EQ(train.Type, QStringLiteral("ICE"));
    EXPECT_FALSE(train.Waggons.at(1)->IsWaggon) << "the first car";
    EXPECT_TRUE(train.Waggons.at(2)->IsWaggon);
    const TVLShowCase& header = *Station().OrderHeader;
    ASSERT_EQ(header.Rows.size(), 2u);
    EXPECT_FALSE(header.Rows[0]->Order);
    EXPECT_TRUE(header.Rows[1]->Order);
}

// An order under a failing disk: the transfer file and its backup, the
// station file in the hand-over folder, the order form and, with print
// files, the posters and their joined PDFs. One step on the disk after
// another fails (platform's FileFaults); each time every file under its
// name is the old one, none, or the whole new one, the order form lists only
// the PDFs that are there, the failure is told with its reason, and no
// message of success follows it: the last box says what was not done.
class OrderFaultTest : public OrderRoadTest {
protected:
    void TearDown() override {
        kvx::FileFaults::Off();
        OrderRoadTest::TearDown();
    }
    void SweepTheOrder(bool printFiles, long limit);
};

void OrderFaultTest::SweepTheOrder(bool printFiles, long limit) {
    StartOnTheSampleStation();
    const QString file = Save(QStringLiteral("Lumetra.xml"));
    const QByteArray old = "<Header>alter Stand</Header>";
    const QString success = QStringLiteral("Information/Ok: Die Bestelldateien wurden unter ") +
                            OutputFolder() + QStringLiteral(" gespeichert.");
    const auto arrange = [&](const Fault&) {
        kvx::TextFile::WriteBytes(file, old);
        QDir(OutputFolder()).removeRecursively();
        QDir().mkpath(OutputFolder());
        QDir(HandOverFolder()).removeRecursively();
        QDir().mkpath(HandOverFolder());
        Ui().Clear();
    };
    const auto order = [&] {
        Ui().Answer(kvx::MsgResult::Yes)
            .AnswerPath(file)
            .Answer(kvx::MsgResult::Yes)
            .AnswerPath(OutputFolder())
            .OnDialog([printFiles](QDialog& dialog) {
                static_cast<Wizard&>(dialog).cbPrintFiles->setChecked(printFiles);
                return RunWizard(dialog);
            });
        Find(QStringLiteral("Bestellen1"))->trigger();
    };
    const auto files = [](const QString& folder, const QString& pattern) {
        return QDir(folder).entryList({pattern}, QDir::Files);
    };
    arrange({});
    const long steps = CountSteps(order);
    ASSERT_EQ(Ui().BoxLog().last(), success) << Ui().BoxLog().join(u'\n').toStdString();
    const QByteArray saved = sandbox.ReadFile(file);
    const QStringList released = files(HandOverFolder(), QStringLiteral("*.xml"));
    ASSERT_EQ(released.size(), 1);
    const QByteArray station = sandbox.ReadFile(HandOverFolder() + released.front());
    const QString orderForm = OutputFolder() + QStringLiteral("/Lumetra Hbf_BANF.html");
    const QByteArray wholeForm = sandbox.ReadFile(orderForm);
    const QStringList allPdfs = files(OutputFolder(), QStringLiteral("*.pdf"));
    ASSERT_EQ(allPdfs.size(), printFiles ? 2 : 0);

    Sweep(Faults(steps, limit), arrange, order, [&](const Fault& fault, const QString& struck) {
        const QStringList boxes = Ui().BoxLog();
        const QString shown = boxes.join(u'\n');
        const QByteArray now = sandbox.ReadFile(file);
        EXPECT_TRUE(now == old || now == saved) << now.left(100).toStdString();
        for (const QString& name : files(HandOverFolder(), QStringLiteral("*"))) {
            EXPECT_EQ(sandbox.ReadFile(HandOverFolder() + name), station) << name.toStdString();
        }
        const QStringList pdfs = files(OutputFolder(), QStringLiteral("*.pdf"));
        for (const QString& pdf : pdfs) {
            EXPECT_GT(kvx::PdfCheck::Pages(OutputFolder() + u'/' + pdf), 0) << pdf.toStdString();
        }
        // The order form lists what is there.
        if (QFileInfo::exists(orderForm)) {
            const QString html = QString::fromLatin1(sandbox.ReadFile(orderForm));
            const QRegularExpression listed(QStringLiteral("\\*(_Gleis_[^<]*\\.pdf)"));
            for (auto it = listed.globalMatch(html); it.hasNext();) {
                const QString suffix = it.next().captured(1);
                const bool there = std::any_of(pdfs.begin(), pdfs.end(),
                                               [&](const QString& pdf) { return pdf.endsWith(suffix); });
                EXPECT_TRUE(there) << suffix.toStdString();
            }
            if (pdfs.size() == allPdfs.size()) {
                EXPECT_EQ(sandbox.ReadFile(orderForm), wholeForm);
            }
        }
        if (boxes.contains(success)) {
            // Success only where nothing the user asked for failed.
            EXPECT_TRUE(Cleanup(struck)) << shown.toStdString();
            EXPECT_EQ(boxes.last(), success);
            EXPECT_EQ(pdfs, allPdfs);
            return;
        }
        EXPECT_TRUE(Told(boxes, fault, struck) || shown.contains(QStringLiteral("Sicherheitsspeicherpfad")))
            << shown.toStdString();
        ASSERT_FALSE(boxes.isEmpty());
        EXPECT_TRUE(boxes.last().startsWith(QStringLiteral("Error/")) ||
                    boxes.last().startsWith(QStringLiteral("Warning/")))
            << shown.toStdString();
    });
}

TEST_F(OrderFaultTest, AnOrderWithoutPrintFilesUnderAFailingDisk) {
    SweepTheOrder(false, 60);
}

TEST_F(OrderFaultTest, AnOrderWithPrintFilesUnderAFailingDisk) {
    SweepTheOrder(true, 24);
}

// The online release: the station file in the hand-over folder is whole or
// not there, and a release that failed says why and names no file written.
TEST_F(OrderFaultTest, TheOnlineReleaseUnderAFailingDisk) {
    StartOnTheSampleStation();
    // From the menu, as the planner gives it: a command clears the line
    // that named the last file written.
    const auto release = [&] { Find(QStringLiteral("ActionKVXCloudUpdate"))->trigger(); };
    const auto arrange = [&](const Fault&) {
        QDir(HandOverFolder()).removeRecursively();
        QDir().mkpath(HandOverFolder());
        Ui().Clear();
    };
    arrange({});
    const long steps = CountSteps(release);
    ASSERT_TRUE(Ui().Boxes().empty());
    const QString released = HandOverFolder() + QStringLiteral("LUM_2026-12-01_09-30-15.xml");
    const QByteArray station = sandbox.ReadFile(released);
    ASSERT_FALSE(station.isEmpty());
    Sweep(Faults(steps), arrange, release, [&](const Fault& fault, const QString& struck) {
        const QStringList boxes = Ui().BoxLog();
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_TRUE(Told(boxes, fault, struck)) << boxes.join(u'\n').toStdString();
        EXPECT_EQ(form->StatusBar1->currentMessage(), QString());
        const QStringList written = QDir(HandOverFolder()).entryList(QDir::Files | QDir::Hidden);
        if (!written.isEmpty()) {
            EXPECT_EQ(written, QStringList{QFileInfo(released).fileName()});
            EXPECT_EQ(sandbox.ReadFile(released), station);
        }
    });
}

} // namespace
} // namespace kvxtest
