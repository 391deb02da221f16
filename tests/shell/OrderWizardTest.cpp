/*
 * Drives the order wizard through its own widgets on a test station and checks what comes out:
 * message boxes, the step shown, the station's order header and the files on disk. The fixture
 * supplies the station and the helpers that click, type and read back results. A test adds
 * showcases and sets the header first, then builds the wizard, then walks steps 1 to 3 in order.
 * Dialog answers are queued with AnswerPath before the click that opens the dialog, because that
 * click runs the whole step before it returns. The box log accumulates, so tests call Clear before
 * checking the boxes of a later action alone.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include "common/PdfProbe.h"
#include "poster/PrintJobTestSupport.h"
#include "shell/FormOrderingProcessVitrines.h"
#include "shell/ShellDocument.h"

// The order wizard as the planner goes through it: a reason, the showcases
// and their copies, the folder - and the order form, the station file and
// the joined poster PDFs on disk.

namespace {

using Wizard = TFormOrderingProcessVitrines;

// Several wizards may be built on the same station within one test. What one of them writes into
// the order header is what the next one starts from.
class OrderWizard : public printjobtest::StationTest {
protected:
    // The base set-up has to run first, since the controller and the configured paths are used
    // right after it. Two stations are made known, so lookups can be tried in both directions and
    // against a code that is in neither entry. The hand-over folder is created here because
    // ExportFiles lists it and the wizard writes the station file there.
    void SetUp() override {
        StationTest::SetUp();
        Controller().SetStationCodes({QStringLiteral("XLS;Lumetra Süd"), QStringLiteral("XNH;Nordhafen")});
        QDir().mkpath(S().RodedorIzavOutputPath);
    }

    // Step 1 with a reason, to step 2.
    static void Step1(Wizard& wizard, int reason = 0, const QString& description = {}) {
        // Picks the reason by index. Index 0 passes with an empty description, while 1 and 2 need
        // one, so the defaults lead straight to step 2. With reason 1 and no description the click
        // on the button leaves the wizard on step 1.
        wizard.rgrpReasonItem[reason]->click();
        wizard.eReason->setPlainText(description);
        wizard.AdvGlowButton1->click();
    }
    // Sets the copies of the grid row of a showcase.
    static void Order(Wizard& wizard, const QString& name, int copies) {
        // Rows are found by name and not by index, because the grid is sorted and its order
        // differs from the order in which a test added the showcases.
        for (int row = 0; row < wizard.StringGridVitrines->rowCount(); ++row)
            if (wizard.StringGridVitrines->item(row, Wizard::ColName)->text() == name) {
                // The count is a combo box set as cell widget, so it is not reachable through the
                // item's text. The number goes in as text, 2 as "2".
                qobject_cast<QComboBox*>(wizard.StringGridVitrines->cellWidget(row, Wizard::ColCount))
                    ->setCurrentText(QString::number(copies));
                return;
            }
        // Records a failure without ending the test, so a misspelt name shows up by name instead
        // of as a puzzling count later on.
        ADD_FAILURE() << "no row " << name.toStdString();
    }
    static QStringList GridNames(const Wizard& wizard) {
        QStringList names;
        for (int row = 0; row < wizard.StringGridVitrines->rowCount(); ++row)
            names << wizard.StringGridVitrines->item(row, Wizard::ColName)->text();
        return names;
    }
    // Replaces the text of an edit by typing, as the user does.
    static void Type(QLineEdit* edit, const QString& text) {
        // Selecting the old text first makes the first key replace it. Key events mark a QLineEdit
        // as edited, which setText does not, and the difference matters here: fields left without
        // typing must not be checked. Empty text needs the Delete key, since typing zero
        // characters would leave the old text standing.
        edit->selectAll();
        if (text.isEmpty())
            QTest::keyClick(edit, Qt::Key_Delete);
        else
            QTest::keyClicks(edit, text);
    }
    // Sends the focus-out event directly, so the field's leave handling runs without a shown
    // window or real focus. sendEvent is synchronous: the handler has finished, and any box is
    // logged, when this returns.
    static void Leave(QWidget* edit) {
        QFocusEvent out(QEvent::FocusOut);
        QCoreApplication::sendEvent(edit, &out);
    }
    // Reads the order form by the name it gets for station "Lumetra Süd", so it suits tests that
    // keep that name. The file is opened without text mode, which keeps the "\r\n" line ends the
    // row check compares. A file that cannot be opened gives an empty string, so a test looking
    // for absent text should also be sure the form exists.
    QString OrderFormText() const {
        QFile file(output + QStringLiteral("/Lumetra Süd_BANF.html"));
        return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()) : QString();
    }
    // Matches station files by the code XLS at the start of their name. An order saved under
    // another code would not be counted.
    QStringList ExportFiles() const {
        return QDir(S().RodedorIzavOutputPath).entryList({QStringLiteral("XLS_*.xml")}, QDir::Files);
    }
    const VLConfigurationData& S() const { return *VLConfigurationData::Instance(); }
};

// Box log entries read kind, slash, buttons, colon, text. They are compared whole, so a change of
// icon or buttons fails a test just as a change of wording does.
const QString kNoReason =
    QStringLiteral("Information/Ok: Bitte wählen Sie einen Bestellgrund aus, bevor Sie fortfahren.");
const QString kNoDescription =
    QStringLiteral("Information/Ok: Bitte beschreiben Sie den Bestellgrund näher, bevor Sie fortfahren.");
// One text covers both dates: the notice comes once, whether one or both of them were unusable.
const QString kReset = QStringLiteral(
    "Information/Ok: Mindestens eine Datumsangabe in den Vitrinenangaben für das Gültigkeitszeitraum war "
    "ungültig und wurde daher auf den heutigen Tag zurückgesetzt.\n\nBitte prüfen und korrigieren Sie die "
    "Angaben zum Gültigkeitszeitraum auf dieser Maske.");

} // namespace

// The full road in one run. Nord is ordered twice, the collective showcase once and Süd not at
// all, so the results must show copies, grouping and omission at the same time.
TEST_F(OrderWizard, ThreeStepsGiveOrderFormStationFileAndJoinedPosters) {
    AddVitrine(QStringLiteral("Süd"), QStringLiteral("2"));
    AddVitrine(QStringLiteral("Nord"), QStringLiteral("1"));
    AddCollective(QStringLiteral("1,2,"));
    // The grid is filled as soon as the wizard is built, so the showcases have to be added before
    // this line.
    Wizard wizard(Controller(), PostProcessor(), &pages);
    EXPECT_EQ(wizard.windowTitle(), QStringLiteral("Aushänge bestellen"));
    EXPECT_EQ(wizard.AdvOfficePager1->currentIndex(), 0);
    // The later tabs start disabled, so the planner cannot skip the checks that guard each step.
    EXPECT_FALSE(wizard.AdvOfficePager1->isTabEnabled(1));
    EXPECT_FALSE(wizard.AdvOfficePager1->isTabEnabled(2));
    // Sorted by name; the collective showcase has no position-marker box.
    ASSERT_EQ(GridNames(wizard),
              QStringList({QStringLiteral("Nord"), QStringLiteral("Sammel-KVX"), QStringLiteral("Süd")}));
    EXPECT_TRUE(wizard.MarkerTicked(0));
    // An invalid value means the cell has no check box at all. An unticked box would hold the
    // valid value Qt::Unchecked, so testing for "not ticked" would not tell the two apart.
    EXPECT_FALSE(wizard.StringGridVitrines->item(1, Wizard::ColMarker)->data(Qt::CheckStateRole).isValid());
    EXPECT_TRUE(wizard.MarkerTicked(2));
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(wizard.CountText(row), QStringLiteral("0"));

    // Step 1: a reason is needed; the other two reasons need a description.
    wizard.AdvGlowButton1->click();
    // Reason 1 without a description. Together with the click before it, made with no reason at
    // all, this gives two boxes, and the log shows them in that order.
    Step1(wizard, 1);
    EXPECT_EQ(Ui().BoxLog(), QStringList({kNoReason, kNoDescription}));
    EXPECT_EQ(wizard.AdvOfficePager1->currentIndex(), 0);
    Ui().Clear();
    Step1(wizard, 2, QStringLiteral("Neue Vitrine\nam Aufgang"));
    EXPECT_TRUE(Ui().BoxLog().isEmpty());
    EXPECT_EQ(wizard.AdvOfficePager1->currentIndex(), 1);
    // The pickers take these days from the station's order header, which holds a readable validity
    // here, so no notice appears.
    EXPECT_EQ(wizard.dtFrom->date(), QDate(2026, 12, 13));
    EXPECT_EQ(wizard.dtTo->date(), QDate(2027, 12, 11));
    EXPECT_EQ(wizard.eDS100->text(), QStringLiteral("XLS"));
    EXPECT_EQ(wizard.eStationName->text(), QStringLiteral("Lumetra Süd"));

    // Step 2: at least one copy.
    wizard.AdvGlowButton2->click();
    EXPECT_EQ(Ui().BoxLog(), QStringList({QStringLiteral(
                                 "Information/Ok: Sie haben keine Vitrinen ausgewählt (Anzahl: 0).\n\nBitte "
                                 "wählen Sie Vitrinen zur Bestellung aus, bevor Sie fortfahren.")}));
    // Without clearing, the box about missing showcases would still be in the log and spoil the
    // check that the next click is silent.
    Ui().Clear();
    Order(wizard, QStringLiteral("Nord"), 2);
    Order(wizard, QStringLiteral("Sammel-KVX"), 1);
    wizard.AdvGlowButton2->click();
    EXPECT_TRUE(Ui().BoxLog().isEmpty());
    EXPECT_EQ(wizard.AdvOfficePager1->currentIndex(), 2);
    EXPECT_TRUE(wizard.cbPrintFiles->isChecked());

    // Step 3: save.
    Ui().AnswerPath(output);
    // One click asks for the folder, prints and joins the posters, writes the files and shows the
    // closing box. The checks below can therefore follow at once.
    wizard.AdvGlowButton3->click();
    EXPECT_EQ(Ui().BoxLog(), QStringList({QStringLiteral("Information/Ok: Die Bestelldateien wurden unter ") +
                                          output + QStringLiteral(" gespeichert.")}));
    EXPECT_EQ(wizard.result(), QDialog::Accepted);
    EXPECT_EQ(Ui().PathDialogs().front().request.caption, QStringLiteral("Speicherort für Bestellung"));
    EXPECT_EQ(Ui().PathDialogs().front().request.prompt, QStringLiteral("Wählen Sie einen Speicherort:"));

    // The posters: two copies of Nord in the PDF of track 1, the collective
    // poster in its own.
    EXPECT_EQ(QDir(output).entryList({QStringLiteral("*.pdf")}, QDir::Files),
              QStringList({QStringLiteral("Lumetra Sued_Gleis_1_Sicht_1050_Papier_1050.pdf"),
                           QStringLiteral("Lumetra Sued_Gleis_SammelKVX_Sicht_1050_Papier_1050.pdf")}));
    // Copies become pages of one file: Nord ordered twice gives two pages in the PDF of track 1.
    // Süd stayed at 0, so there is no file for track 2. The PDF names spell the station "Sued",
    // while the order form's file name keeps "Süd".
    EXPECT_EQ(
        pdfprobe::PageCount(output + QStringLiteral("/Lumetra Sued_Gleis_1_Sicht_1050_Papier_1050.pdf")), 2);
    EXPECT_TRUE(
        pdfprobe::Text(output + QStringLiteral("/Lumetra Sued_Gleis_SammelKVX_Sicht_1050_Papier_1050.pdf"))
            .contains(QStringLiteral("Südstadt")));
    // No PostScript file is left behind.
    EXPECT_TRUE(
        QDir(QFileInfo(S().OutputPath).path()).entryList({QStringLiteral("*.ps")}, QDir::Files).isEmpty());

    // The station file in the hand-over folder.
    EXPECT_EQ(ExportFiles().size(), 1);

    // The order form: reason, dates, and the delivered files, one name per
    // group and the name as the joining gives it.
    const QString form = OrderFormText();
    // Stops the test here if the form is missing, since the checks below would all fail for that
    // single cause.
    ASSERT_FALSE(form.isEmpty());
    // Line breaks typed into the description must come out as HTML breaks, or the browser would
    // run the two lines together.
    EXPECT_TRUE(form.contains(QStringLiteral("Sonstiger Grund: <br />Neue Vitrine<br />am Aufgang")));
    EXPECT_TRUE(form.contains(QStringLiteral("13.12.2026")));
    EXPECT_TRUE(form.contains(QStringLiteral("Gelieferte PDF-Dateien:")));
    // Two copies give two table rows. The first names the file, with "*" standing in place of the
    // station name, and the second starts with a blank cell because the name is given once per
    // group.
    const QString rows = QStringLiteral(
        "<tr>\r\n<td class=\"c3\">*_Gleis_1_Sicht_1050_Papier_1050.pdf</td>\r\n<td "
        "class=\"c4\">1050</td>\r\n<td class=\"c4\">1050</td>\r\n<td class=\"c4\">Nord</td>\r\n<td "
        "class=\"c4\">1</td>\r\n</tr>\r\n<tr>\r\n<td class=\"c3\">&nbsp;</td>");
    EXPECT_TRUE(form.contains(rows)) << form.toStdString();
    // A blank cell without a class is the spacer between two groups. It is expected here because
    // Nord and the collective showcase form separate groups.
    EXPECT_TRUE(form.contains(QStringLiteral("<td>&nbsp;</td>")));
    EXPECT_TRUE(form.contains(QStringLiteral("*_Gleis_SammelKVX_Sicht_1050_Papier_1050.pdf")));
}

TEST_F(OrderWizard, WithoutPrintFilesOnlyOrderFormAndStationFile) {
    AddVitrine(QStringLiteral("Nord"), QStringLiteral("1"));
    Wizard wizard(Controller(), PostProcessor(), &pages);
    Step1(wizard);
    Order(wizard, QStringLiteral("Nord"), 1);
    wizard.AdvGlowButton2->click();
    // The box is ticked by default, so an order without posters has to untick it before saving.
    wizard.cbPrintFiles->setChecked(false);
    // A cancelled folder dialog writes nothing; the next click asks again.
    wizard.AdvGlowButton3->click();
    // No path was queued, so the folder dialog counts as cancelled. The wizard says so and stays
    // open, which is what allows the second click below.
    EXPECT_EQ(Ui().BoxLog(),
              QStringList({QStringLiteral("Error/Ok: Bestellung durch Anwender abgebrochen!")}));
    EXPECT_TRUE(QDir(output).isEmpty());
    EXPECT_TRUE(ExportFiles().isEmpty());
    EXPECT_NE(wizard.result(), QDialog::Accepted);

    Ui().Clear();
    Ui().AnswerPath(output);
    wizard.AdvGlowButton3->click();
    // Clear has emptied the dialog list too, so the single entry belongs to the second click and
    // proves that the folder is asked for again.
    EXPECT_EQ(Ui().PathDialogs().size(), 1u);
    EXPECT_EQ(QDir(output).entryList(QDir::Files), QStringList({QStringLiteral("Lumetra Süd_BANF.html")}));
    EXPECT_EQ(ExportFiles().size(), 1);
    const QString form = OrderFormText();
    EXPECT_FALSE(form.contains(QStringLiteral("Gelieferte PDF-Dateien:")));
}

// Each case writes its raw texts into the order header before building a wizard. An unusable text
// falls back to today for its own picker alone: "kein Datum" with "11.12.2027" gives today and 11
// December 2027, with one notice.
TEST_F(OrderWizard, ValidityWithoutADayStartsTodayWithOneNotice) {
    struct Case {
        QString from, to;
        QDate expectedFrom, expectedTo;
        bool notice;
    };
    const QDate today = QDate::currentDate();
    const Case cases[] = {
        {QString(), QString(), today, today, true},
        {QStringLiteral("(leer)"), QStringLiteral("0"), today, today, true},
        {QStringLiteral("kein Datum"), QStringLiteral("11.12.2027"), today, QDate(2027, 12, 11), true},
        // The order data dialog's form is a date too.
        {QStringLiteral("08.Jan 2027"), QStringLiteral("12.Mär 2027"), QDate(2027, 1, 8), QDate(2027, 3, 12),
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from.toStdString());
        Ui().Clear();
        Station().OrderHeader->OrderRangeFrom = c.from;
        Station().OrderHeader->OrderRangeTo = c.to;
        Wizard wizard(Controller(), PostProcessor(), &pages);
        Step1(wizard);
        EXPECT_EQ(wizard.AdvOfficePager1->currentIndex(), 1);
        EXPECT_EQ(wizard.dtFrom->date(), c.expectedFrom);
        EXPECT_EQ(wizard.dtTo->date(), c.expectedTo);
        // The whole log is compared, so two unusable dates giving two notices would fail, as would
        // a notice for dates that could be read.
        EXPECT_EQ(Ui().BoxLog(), c.notice ? QStringList({kReset}) : QStringList());
        // The pickers are not written back.
        EXPECT_EQ(Station().OrderHeader->OrderRangeFrom, c.from);
    }
}

// The planner types the validity into the pickers: the order takes the
// dates as typed.
TEST_F(OrderWizard, TypedValidityDatesAreTakenAsTyped) {
    struct Case {
        const char* typed;
        bool selectAll; // else a click into the field's start
        QDate expected;
    };
    const Case cases[] = {
        {"31.12.2027", true, QDate(2027, 12, 31)},
        {"09.11.2027", false, QDate(2027, 11, 9)},
        {"9.1.2028", true, QDate(2028, 1, 9)},
        {"01.Feb 2028", false, QDate(2028, 2, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        Wizard wizard(Controller(), PostProcessor(), &pages);
        // Keyboard focus is given only to widgets in a visible, active window, so the wizard is
        // shown and activated here, unlike in the tests that just click buttons.
        wizard.show();
        QApplication::setActiveWindow(&wizard);
        Step1(wizard);
        wizard.dtTo->setFocus(Qt::MouseFocusReason);
        if (c.selectAll) {
            QTest::keyClick(wizard.dtTo, Qt::Key_A, Qt::ControlModifier);
        } else {
            // The click has to land on the line edit inside the date field, as that child takes
            // the mouse. Three pixels from the left edge puts the cursor before the first digit.
            QWidget* edit = wizard.dtTo->findChild<QLineEdit*>();
            QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(3, edit->height() / 2));
        }
        QTest::keyClicks(wizard.dtTo, QString::fromUtf8(c.typed));
        // Tab leaves the field, which ends the entry. The text is then shown in the normal form,
        // so "9.1.2028" must read "09.01.2028" and "01.Feb 2028" must read "01.02.2028".
        QTest::keyClick(wizard.dtTo, Qt::Key_Tab);
        EXPECT_EQ(wizard.dtTo->date(), c.expected);
        EXPECT_EQ(wizard.dtTo->text(), c.expected.toString(QStringLiteral("dd.MM.yyyy")));
        EXPECT_TRUE(Ui().BoxLog().isEmpty()) << Ui().BoxLog().join(u'\n').toStdString();
    }
}

TEST_F(OrderWizard, StationEditsWriteTheOrderHeader) {
    // A reference to the live header, so each check below sees what the edits have just written.
    TVLShowCase& header = *Station().OrderHeader;
    AddVitrine(QStringLiteral("Nord"), QStringLiteral("1"));
    Wizard wizard(Controller(), PostProcessor(), &pages);
    Step1(wizard);
    // A copy, taken before the typing, so the refused entry can be compared with the code that was
    // there before.
    const QString code = header.StationShortName;
    ASSERT_EQ(code, QStringLiteral("XLS"));

    // An unknown code is refused: the header keeps its code, the edit the
    // entry for correction.
    Type(wizard.eDS100, QStringLiteral("QQQ"));
    Leave(wizard.eDS100);
    EXPECT_EQ(Ui().BoxLog(), QStringList({QStringLiteral("Warning/Ok: Das eingegebene Kürzel QQQ ist nicht "
                                                         "bekannt!\n\nBitte korrigieren Sie die Eingabe.")}));
    EXPECT_EQ(wizard.eDS100->text(), QStringLiteral("QQQ"));
    EXPECT_EQ(header.StationShortName, code);
    // "Weiter" by its shortcut, the refused code still in the edit: the
    // warning again, and step 2 stays.
    Order(wizard, QStringLiteral("Nord"), 1);
    Ui().Clear();
    // click() moves no focus, so the code field gets no focus-out event here. The warning must
    // come from the button's own check, or a refused code could slip through to step 3.
    wizard.AdvGlowButton2->click();
    EXPECT_EQ(Ui().BoxLog(), QStringList({QStringLiteral("Warning/Ok: Das eingegebene Kürzel QQQ ist nicht "
                                                         "bekannt!\n\nBitte korrigieren Sie die Eingabe.")}));
    EXPECT_EQ(wizard.AdvOfficePager1->currentIndex(), 1);
    EXPECT_EQ(header.StationShortName, code);
    // An empty code draws no warning; step 2 then wants both.
    Ui().Clear();
    // Empty is accepted and written to the header, unlike an unknown code. The gap is reported
    // when the planner tries to go on.
    Type(wizard.eDS100, QString());
    Leave(wizard.eDS100);
    EXPECT_TRUE(Ui().BoxLog().isEmpty());
    EXPECT_TRUE(header.StationShortName.isEmpty());

    // A known name brings its code.
    Type(wizard.eStationName, QStringLiteral("Nordhafen"));
    Leave(wizard.eStationName);
    // The code field was empty and is filled from the station list: "Nordhafen" brings XNH. Both
    // values reach the header, although only the name was typed.
    EXPECT_EQ(wizard.eDS100->text(), QStringLiteral("XNH"));
    EXPECT_EQ(header.StationShortName, QStringLiteral("XNH"));
    EXPECT_EQ(header.StationName, QStringLiteral("Nordhafen"));
    // A known code fills an empty name.
    Type(wizard.eStationName, QString());
    Type(wizard.eDS100, QStringLiteral("xls"));
    Leave(wizard.eDS100);
    EXPECT_EQ(wizard.eStationName->text(), QStringLiteral("Lumetra Süd"));
    EXPECT_EQ(header.StationName, QStringLiteral("Lumetra Süd"));
    // The lookup ignores case, but the header keeps the code as typed: "xls" finds Lumetra Süd and
    // is not turned into "XLS".
    EXPECT_EQ(header.StationShortName, QStringLiteral("xls"));

    Wizard second(Controller(), PostProcessor(), &pages);
    Step1(second);
    Type(second.eDS100, QString());
    // A copy is ordered so that the missing code is the one thing left for step 2 to object to.
    Order(second, QStringLiteral("Nord"), 1);
    Ui().Clear();
    second.AdvGlowButton2->click();
    EXPECT_EQ(Ui().BoxLog(),
              QStringList({QStringLiteral(
                  "Information/Ok: Bitte geben Sie ein Kürzel (nach RiL 100) und eine Bezeichnung "
                  "für diesen Bahnhof an, bevor Sie fortfahren.")}));
    EXPECT_EQ(second.AdvOfficePager1->currentIndex(), 1);
}

// The wizard shows the order header's code and name; leaving the fields
// without typing checks and changes nothing, a code the station list does
// not know included.
TEST_F(OrderWizard, PassingThroughTheStationFieldsChangesNothing) {
    TVLShowCase& header = *Station().OrderHeader;
    struct Case {
        const char* what;
        const char* code;
        const char* name;
    };
    // Either pair would change if leaving a field triggered a lookup: KVX would draw the
    // unknown-code warning, and the name Lumetra Süd would replace XNH by its own code XLS.
    const Case cases[] = {
        {"a code the list does not know", "KVX", "Lumetra Süd"},
        {"a known code beside another station's name", "XNH", "Lumetra Süd"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        header.StationShortName = QString::fromUtf8(c.code);
        header.StationName = QString::fromUtf8(c.name);
        Ui().Clear();
        Wizard wizard(Controller(), PostProcessor(), &pages);
        Step1(wizard);
        // The code field is left twice, before and after the name, so an effect that passing the
        // name had on the code would show as well.
        for (QLineEdit* field : {wizard.eDS100, wizard.eStationName, wizard.eDS100})
            Leave(field);
        EXPECT_EQ(Ui().BoxLog(), QStringList());
        EXPECT_EQ(wizard.eDS100->text(), QString::fromUtf8(c.code));
        EXPECT_EQ(header.StationShortName, QString::fromUtf8(c.code));
        EXPECT_EQ(header.StationName, QString::fromUtf8(c.name));
    }
}

TEST_F(OrderWizard, AFailingPosterJobStillCompletesTheOrderWithoutPrintData) {
    AddVitrine(QStringLiteral("Nord"), QStringLiteral("1"));
    AddVitrine(QStringLiteral("Ost"), QStringLiteral("9")); // the document has no track 9
    AddVitrine(QStringLiteral("Süd"), QStringLiteral("2"));
    Wizard wizard(Controller(), PostProcessor(), &pages);
    Step1(wizard);
    // Ost lies between the other two in the sorted grid, so one job comes before the failing one
    // and one after it.
    for (const char* name : {"Nord", "Ost", "Süd"})
        Order(wizard, QString::fromUtf8(name), 1);
    wizard.AdvGlowButton2->click();
    Ui().AnswerPath(output);
    wizard.AdvGlowButton3->click();
    // The order of the boxes matters: first the cause, then the consequence for the order, and at
    // the end the closing box, now a warning instead of an information.
    EXPECT_EQ(Ui().BoxLog(),
              QStringList(
                  {QStringLiteral("Error/Ok: ERROR: Gleis nicht gefunden !"),
                   QStringLiteral("Error/Ok: Der PDF-Druck ist fehlgeschlagen.\n\nIhre Bestellung wird ohne "
                                  "Druckdaten abgeschlossen."),
                   // The last box says what the order lacks.
                   QStringLiteral("Warning/Ok: Die Bestelldateien wurden unter ") + output +
                       QStringLiteral(" ohne Druckdaten gespeichert.")}));
    // Nothing is joined, and the order form lists no poster: only what was
    // delivered.
    EXPECT_TRUE(QDir(output).entryList({QStringLiteral("*.pdf")}, QDir::Files).isEmpty());
    const QString form = OrderFormText();
    // Track 1 could be printed, yet it must not be listed: one failed job takes the posters out of
    // the whole order. The station file is still written.
    EXPECT_FALSE(form.contains(QStringLiteral("*_Gleis_1_")));
    EXPECT_FALSE(form.contains(QStringLiteral("*_Gleis_2_")));
    EXPECT_EQ(ExportFiles().size(), 1);
}

TEST_F(OrderWizard, OnlyTheCollectiveShowcaseOrderedTwice) {
    AddCollective(QStringLiteral("2,"));
    Wizard wizard(Controller(), PostProcessor(), &pages);
    ASSERT_EQ(wizard.StringGridVitrines->rowCount(), 1);
    EXPECT_FALSE(wizard.MarkerTicked(0));
    Order(wizard, QStringLiteral("Sammel-KVX"), 2);
    QStringList lines;
    // Called directly, past the steps and the folder dialog, so the HTML lines for the order form
    // can be checked one by one in the list it fills.
    ASSERT_TRUE(wizard.CreatePrintFiles(output, lines));
    EXPECT_TRUE(Ui().BoxLog().isEmpty()) << Ui().BoxLog().join(u'\n').toStdString();
    // Two table rows, the second without the file name; no spacer.
    EXPECT_EQ(
        lines.count(QStringLiteral("<td class=\"c3\">*_Gleis_SammelKVX_Sicht_1050_Papier_1050.pdf</td>")), 1);
    EXPECT_EQ(lines.count(QStringLiteral("<td class=\"c3\">&nbsp;</td>")), 1);
    EXPECT_EQ(lines.count(QStringLiteral("<td class=\"c4\">Sammel-KVX</td>")), 2);
    // A single group has nothing to be separated from, so neither a leading nor a trailing spacer
    // may appear.
    EXPECT_FALSE(lines.contains(QStringLiteral("<td>&nbsp;</td>")));
    EXPECT_EQ(lines.last(), QStringLiteral("</table>"));
    EXPECT_EQ(pdfprobe::PageCount(output +
                                  QStringLiteral("/Lumetra Sued_Gleis_SammelKVX_Sicht_1050_Papier_1050.pdf")),
              2);
}

// The order's poster jobs tell which one they are at: one job per ordered
// showcase however many copies, the showcases left at 0 not counted, and a
// single job shows no count.
TEST_F(OrderWizard, ThePosterJobsShowWhichPosterTheyAreAt) {
    AddVitrine(QStringLiteral("Süd"), QStringLiteral("2"));
    AddVitrine(QStringLiteral("Nord"), QStringLiteral("1"));
    AddCollective(QStringLiteral("1,2,"));
    struct Case {
        std::vector<std::pair<const char*, int>> copies;
        QStringList progress;
    };
    // In the first case three posters are printed by two jobs, as Nord's two copies count as one,
    // so the text runs to "2 von 2". The last case is one job with two copies and expects no count
    // at all.
    const Case cases[] = {
        // The collective showcase between the two stays at 0.
        {{{"Nord", 2}, {"Süd", 1}},
         {QStringLiteral("lbProgress: Plakat 1 von 2"), QStringLiteral("lbProgress: Plakat 2 von 2")}},
        {{{"Nord", 1}, {"Sammel-KVX", 1}, {"Süd", 3}},
         {QStringLiteral("lbProgress: Plakat 1 von 3"), QStringLiteral("lbProgress: Plakat 2 von 3"),
          QStringLiteral("lbProgress: Plakat 3 von 3")}},
        {{{"Sammel-KVX", 2}}, {}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(n);
        // A folder of its own for each case keeps the files of one order away from the next. The
        // trace above shows the number before it is raised, so trace 0 belongs to "Bestellung 1".
        const QString folder = output + QStringLiteral("/Bestellung ") + QString::number(++n);
        QDir().mkpath(folder);
        Ui().Clear();
        Wizard wizard(Controller(), PostProcessor(), &pages);
        Step1(wizard);
        for (const auto& [name, copies] : c.copies)
            Order(wizard, QString::fromUtf8(name), copies);
        wizard.AdvGlowButton2->click();
        QWidget mainWindow;
        // The watch has to exist before the click, because the progress texts come and go while
        // the click is still running.
        printjobtest::ScreenWatch watch(&mainWindow);
        Ui().AnswerPath(folder);
        wizard.AdvGlowButton3->click();
        EXPECT_EQ(Ui().BoxLog(),
                  QStringList({QStringLiteral("Information/Ok: Die Bestelldateien wurden unter ") + folder +
                               QStringLiteral(" gespeichert.")}));
        EXPECT_EQ(watch.seen.filter(QStringLiteral("lbProgress")), c.progress)
            << watch.seen.join(u'|').toStdString();
        // Every job runs its stages to the end.
        EXPECT_EQ(watch.seen.count(QStringLiteral("lbStatus: Druck wird abgeschlossen...")),
                  std::max<qsizetype>(c.progress.size(), 1));
    }
}

TEST_F(OrderWizard, TheMainWindowShowsTheWizard) {
    const std::unique_ptr<TShellDocument> document = MakeShellDocument(PostProcessor());
    // The handler is set before the wizard is opened, since it runs in place of the planner while
    // the dialog is up. Returning Rejected closes the wizard without an order.
    Ui().OnDialog([](QDialog& dialog) {
        EXPECT_NE(dynamic_cast<TFormOrderingProcessVitrines*>(&dialog), nullptr);
        return int(QDialog::Rejected);
    });
    document->ShowOrderWizard(nullptr);
    // Stops the test if no dialog came up, as front() on an empty list would be undefined.
    ASSERT_EQ(Ui().Dialogs().size(), 1u);
    EXPECT_EQ(Ui().Dialogs().front().title, QStringLiteral("Aushänge bestellen"));
}

TEST_F(OrderWizard, AStationFileThatCannotBeWrittenKeepsTheOrderOpen) {
    AddVitrine(QStringLiteral("Nord"), QStringLiteral("1"));
    // Step 1 shows today in the picker for this text but does not write it back to the header. The
    // station file is made from the header and therefore still meets "kein Datum".
    Station().OrderHeader->OrderRangeTo = QStringLiteral("kein Datum");
    Wizard wizard(Controller(), PostProcessor(), &pages);
    Step1(wizard);
    Order(wizard, QStringLiteral("Nord"), 1);
    wizard.AdvGlowButton2->click();
    wizard.cbPrintFiles->setChecked(false);
    // Drops the notice about the reset date from step 1, so the log below holds the result of
    // saving alone.
    Ui().Clear();
    Ui().AnswerPath(output);
    wizard.AdvGlowButton3->click();
    EXPECT_EQ(Ui().BoxLog(), QStringList({QStringLiteral(
                                 "Error/Ok: Das Gültigkeitsende \"kein Datum\" ist kein gültiges Datum.\n"
                                 "Die Bahnhofsdaten wurden nicht geschrieben.")}));
    EXPECT_TRUE(ExportFiles().isEmpty());
    // The order form must not be left behind when the station file fails, or a folder would hold
    // an order whose station data was never handed over. The wizard stays open for another try.
    EXPECT_TRUE(QDir(output).isEmpty()) << "no order form without its station file";
    EXPECT_NE(wizard.result(), QDialog::Accepted);
}
