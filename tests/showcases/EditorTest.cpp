/*
 * Drives the showcase editor and its new-showcase dialog like a user, by clicks, keys and choices,
 * and compares the order header, the station's showcase list, the widgets and the logged message
 * boxes with fixed expectations. The fixture's helpers script a dialog first and then trigger it,
 * because the choices must be waiting when the add button opens the dialog. Editor and tests work
 * on the same station and header, so an edit can be checked through the data right after the event
 * that caused it. The box log accumulates within a test; it is cleared wherever an exact
 * comparison must cover the later steps only.
 */
#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QTabWidget>
#include <QTest>

#include "ShowcaseTestSupport.h"
#include "platform/Format.h"
#include "showcases/FormCreateVitrine.h"
#include "showcases/FormEditVitrineData.h"

namespace {

using namespace showcasetest;

// Log entries have the form "kind/buttons: text", and the tests compare the whole string. The code
// XYZ is part of the text, so this constant fits only a test that types exactly XYZ.
const QString kUnknownXyz = QStringLiteral(
    "Warning/Ok: Das eingegebene Kürzel XYZ ist nicht bekannt!\n\nBitte korrigieren Sie die Eingabe.");
// Compared character by character, including the blank before the line break and the \r\n, so a
// change of wording in the editor has to be repeated here.
const QString kNotUnique = QStringLiteral("Information/Ok: Die Bezeichnung der Vitrine muss eindeutig sein. "
                                          "\r\nBitte verwenden sie gegebenfalls einen "
                                          "eindeutigen Namens-Zusatz.");

// Adds helpers to the shared showcase fixture for filling the create dialog, opening the editor
// and reading results. Tests that depend on keyboard focus use ShowEditor; the others work on an
// editor that is mostly never shown, because clicks and choices reach its widgets without a
// visible window.
class EditorTest : public ShowcaseTest {
protected:
    // Queues the user's choices in the next new-showcase dialog.
    void CreateShowcase(const QString& type, const QString& track, const QString& section,
                        const QString& extra = QString()) {
        // The lambda captures by copy because it runs only when the dialog appears, after this
        // method has returned and temporaries passed as arguments are gone. Call it before the
        // click that opens the dialog.
        WhenShown<TFormCreateVitrine>([=](TFormCreateVitrine& d) {
            // An empty argument leaves the combo box as the dialog preset it: the type keeps its
            // default, while track and section stay unchosen.
            if (!type.isEmpty())
                Choose(d, "cbType", type);
            if (!track.isEmpty())
                Choose(d, "cbTrack", track);
            if (!section.isEmpty())
                Choose(d, "cbSection", section);
            // Written even when empty, unlike the three choices above, so the extra name part is
            // exactly what the caller passed.
            SetText(d, "editAdditionalNamePart", extra);
            Click(d, "buttonOk");
        });
    }
    // The caller owns the editor. A call whose result is not kept destroys the editor at the end
    // of the statement, which is enough to test what opening alone does to the station data.
    std::unique_ptr<TFormEditVitrineData> OpenEditor(bool noMessage = false, bool autoOpenCreate = false) {
        return std::make_unique<TFormEditVitrineData>(Controller(), nullptr, &pages, noMessage,
                                                      autoOpenCreate);
    }
    // The editor on the screen, its window the one the user works in.
    std::unique_ptr<TFormEditVitrineData> ShowEditor() {
        auto editor = OpenEditor();
        editor->show();
        // Focus belongs to the active window; without this, hasFocus() and the checks made on
        // leaving a field would depend on the window system activating the editor in time.
        QApplication::setActiveWindow(editor.get());
        return editor;
    }
    // Types into a field as the planner does: a click into it, its text
    // replaced, then Tab on to the next control; the events the focus change
    // queued run.
    static void TypeAndLeave(QWidget& dialog, const char* name, const QString& text) {
        auto* field = Child<QLineEdit>(dialog, name);
        QTest::mouseClick(field, Qt::LeftButton);
        // Ctrl+A selects the old text, so the first typed character replaces all of it.
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        // With no character to type nothing would replace the selection, so Delete removes it.
        if (text.isEmpty())
            QTest::keyClick(field, Qt::Key_Delete);
        else
            QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Tab);
        QCoreApplication::processEvents();
    }
    VLClassVitrineData* Listed(const QString& name) { return Station().getVitrineByName(name); }
    // A showcase put into the showcase list as a transfer file gives it.
    VLClassVitrineData* Stored(const QString& name) {
        // Ownership goes to the station, while VitrineList holds plain pointers. Adopting alone
        // does not list the showcase here, so the append is a separate step, and the returned
        // pointer is for looking at, not for deleting.
        VLClassVitrineData* v = Station().AdoptVitrine(std::make_unique<VLClassVitrineData>(name));
        Station().VitrineList.append(v);
        return v;
    }
    // Returns the texts in display order, so comparing the result checks the sorting as well as
    // the content.
    static QStringList Entries(QListWidget* list) {
        QStringList entries;
        for (int i = 0; i < list->count(); ++i)
            entries << list->item(i)->text();
        return entries;
    }
};

// --- New-showcase dialog ---------------------------------------------------------

TEST_F(EditorTest, NewShowcaseDialogOffersTracksAndTheirSections) {
    // The dialog is built directly, without an editor, so only its own filling of the boxes is
    // tested.
    TFormCreateVitrine d(Controller(), nullptr, &pages);
    auto* types = Child<QComboBox>(d, "cbType");
    EXPECT_EQ(types->count(), 6);
    EXPECT_EQ(types->currentText(), QStringLiteral("Standard 1050x960"));
    auto* tracks = Child<QComboBox>(d, "cbTrack");
    // Track pages only, in page order; not the deleted trains, the train
    // store or the order page.
    QStringList entries;
    for (int i = 0; i < tracks->count(); ++i)
        entries << tracks->itemText(i);
    // The expected order is neither numeric nor alphabetical (4 stands before 2), so a sorted box
    // would fail here.
    EXPECT_EQ(entries, QStringList({"1", "4", "2", "10"}));
    // No track is preselected, which is why the section box below starts disabled: there is no
    // track to take sections from.
    EXPECT_EQ(tracks->currentIndex(), -1);

    auto* sections = Child<QComboBox>(d, "cbSection");
    EXPECT_FALSE(sections->isEnabled());
    Choose(d, "cbTrack", QStringLiteral("1"));
    EXPECT_TRUE(sections->isEnabled());
    // The list is reused; without clearing, the four track numbers would stand before the
    // sections.
    entries.clear();
    for (int i = 0; i < sections->count(); ++i)
        entries << sections->itemText(i);
    // Seven entries: the place before the first section, then the letters A to F.
    EXPECT_EQ(entries, QStringList({"vor A", "A", "B", "C", "D", "E", "F"}));
    EXPECT_EQ(sections->currentIndex(), -1);
    // A section line of blanks only.
    Choose(d, "cbTrack", QStringLiteral("4"));
    EXPECT_FALSE(sections->isEnabled());
}

TEST_F(EditorTest, TypesAreTakenByCountOfTheirKeys) {
    // The file must be written before the dialog is built, since the types are expected in the box
    // straight after construction. It has two keys, 0 and 2, so two entries are made, for the
    // numbers 0 and 1. Number 1 has no key and gives an empty text, and Gross under number 2 is
    // not reached. Gaps in the numbering therefore cost the entries at the end.
    kvx::TextFile::WriteBytes(VitrinesFolder() + "Vitrines.INI",
                              "[ACTIVE_VITRINES]\r\n0=Klein\r\n2=Gross\r\n");
    TFormCreateVitrine d(Controller(), nullptr, &pages);
    auto* types = Child<QComboBox>(d, "cbType");
    ASSERT_EQ(types->count(), 2);
    EXPECT_EQ(types->itemText(0), QStringLiteral("Klein"));
    EXPECT_EQ(types->itemText(1), QString());
}

// --- Start ---------------------------------------------------------------------------

TEST_F(EditorTest, OpeningMakesTheCollectiveShowcaseAndOffersANewOne) {
    // The normal start offers a new showcase at once; the user cancels.
    Ui().OnDialog([](QDialog& d) { return int(QDialog::Rejected); });
    auto editor = OpenEditor(false, true);
    // Stops the test if no dialog was recorded, because the next line indexes the first one.
    ASSERT_EQ(Ui().Dialogs().size(), 1u);
    EXPECT_EQ(Ui().Dialogs()[0].objectName, QStringLiteral("FormCreateVitrine"));

    VLClassVitrineData* collective = Listed(QStringLiteral("Sammel-KVX"));
    ASSERT_TRUE(collective);
    EXPECT_EQ(Station().VitrineList.size(), 1);
    EXPECT_EQ(collective->PaperWidth, 1050);
    EXPECT_EQ(collective->PaperHeight, 1350);
    EXPECT_EQ(collective->getPositionLineColorString(), QStringLiteral("clRed"));
    EXPECT_EQ(collective->PositionLineWidth, 2);
    EXPECT_EQ(collective->VitrineStyle, 1);
    // The collective showcase starts with a paper size but a print width of 0, unlike created
    // ones, whose type sets both.
    EXPECT_EQ(collective->PrintWidth, 0);
    EXPECT_EQ(editor->CurrentVitrine, collective);
    EXPECT_EQ(Child<QLabel>(*editor, "lbVitrineName")->text(), QStringLiteral("Vitrine Sammel-KVX"));
    // The collective showcase cannot be deleted; the button is enabled again once a created one is
    // shown.
    EXPECT_FALSE(Child<QAbstractButton>(*editor, "buttonDeleteVitrine")->isEnabled());

    // The validity check's start offers nothing.
    Ui().Clear();
    auto second = OpenEditor(false, false);
    EXPECT_TRUE(Ui().Dialogs().empty());
    // The second editor finds the collective showcase already listed and uses it, so the count
    // stays at 1.
    EXPECT_EQ(Station().VitrineList.size(), 1);
}

TEST_F(EditorTest, OldCollectiveShowcaseIsRenamedOrLeavesTheList) {
    // The pointer is kept to show that the object itself is renamed: old must carry the new name
    // after opening, which a freshly made replacement would not prove.
    VLClassVitrineData* old = Stored(QStringLiteral("Sammel-VOD"));
    OpenEditor();
    EXPECT_EQ(old->VitrineName, QStringLiteral("Sammel-KVX"));
    EXPECT_EQ(Station().getVitrineNames(), QStringList{"Sammel-KVX"});

    // Empties the list for the second case, where both names exist. Renaming would then give two
    // showcases the same name, so the old one is dropped instead. The pointer old is not read
    // after this call.
    Station().FreeVitrineList();
    Stored(QStringLiteral("Sammel-VOD"));
    Stored(QStringLiteral("Sammel-KVX"));
    auto editor = OpenEditor();
    EXPECT_EQ(Station().getVitrineNames(), QStringList{"Sammel-KVX"});
    EXPECT_EQ(Entries(Child<QListWidget>(*editor, "listBoxVitrines")), QStringList{"Sammel-KVX"});
}

TEST_F(EditorTest, StationCodeAndNameAreLookedUp) {
    auto editor = ShowEditor();
    // The header had no code: the name's code is filled in at start.
    EXPECT_EQ(Text(*editor, "eDS100"), QStringLiteral("AST"));
    EXPECT_EQ(Header()->StationShortName, QStringLiteral("AST"));

    // A typed code the list does not know is refused: the header keeps its
    // code, the field the entry for correction, and the focus goes back.
    TypeAndLeave(*editor, "eDS100", QStringLiteral("XYZ"));
    // Exactly one entry: putting the focus back into the field must not raise the warning a second
    // time.
    EXPECT_EQ(Ui().BoxLog(), QStringList{kUnknownXyz});
    EXPECT_EQ(Text(*editor, "eDS100"), QStringLiteral("XYZ"));
    EXPECT_EQ(Header()->StationShortName, QStringLiteral("AST"));
    EXPECT_TRUE(Child<QLineEdit>(*editor, "eDS100")->hasFocus());
    // Corrected, it is taken.
    Ui().Clear();
    // The refused XYZ is still in the field and is replaced as a whole, so the lookup sees BDO
    // alone.
    TypeAndLeave(*editor, "eDS100", QStringLiteral("BDO"));
    EXPECT_EQ(Ui().BoxLog(), QStringList());
    EXPECT_EQ(Header()->StationShortName, QStringLiteral("BDO"));

    // A known code fills an empty name; an empty code draws no warning.
    TypeAndLeave(*editor, "eStationName", QString());
    // The name was emptied just before, since the lookup is expected to fill an empty one. The
    // lower-case entry also shows that the code is found regardless of case.
    TypeAndLeave(*editor, "eDS100", QStringLiteral("bdo"));
    EXPECT_EQ(Text(*editor, "eStationName"), QStringLiteral("Bdorf"));
    EXPECT_EQ(Header()->StationName, QStringLiteral("Bdorf"));
    TypeAndLeave(*editor, "eDS100", QString());
    EXPECT_EQ(Ui().BoxLog(), QStringList());
    EXPECT_EQ(Header()->StationShortName, QString());

    // The reverse direction: the code is empty after the previous step, so the typed name Astadt
    // brings in AST.
    TypeAndLeave(*editor, "eStationName", QStringLiteral("Astadt"));
    EXPECT_EQ(Text(*editor, "eDS100"), QStringLiteral("AST"));
    EXPECT_EQ(Header()->StationShortName, QStringLiteral("AST"));
}

// The focus starts in the code field; going through the station fields
// without typing (clicks, Tab, Enter) checks and changes nothing, not even a
// code the station list does not know or a name whose code differs.
TEST_F(EditorTest, PassingThroughTheStationFieldsChangesNothing) {
    struct Case {
        // Names the case in the trace of a failed expectation, as both cases run through the same
        // lines.
        const char* what;
        const char* code;
        const char* name;
    };
    // Each case makes a different unwanted check visible. Looking up KVX would raise the
    // unknown-code warning, and replacing the code by the one belonging to the name would turn BDO
    // into AST.
    const Case cases[] = {
        {"a code the list does not know", "KVX", "Astadt"},
        {"a known code beside another station's name", "BDO", "Astadt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Set before the editor is opened, because it takes its fields from the header at that
        // point. Each case gets an editor of its own.
        Header()->StationShortName = QString::fromUtf8(c.code);
        Header()->StationName = QString::fromUtf8(c.name);
        Ui().Clear();
        auto editor = ShowEditor();
        auto* code = Child<QLineEdit>(*editor, "eDS100");
        auto* name = Child<QLineEdit>(*editor, "eStationName");
        auto* from = Child<QDateEdit>(*editor, "dtFrom");
        EXPECT_TRUE(code->hasFocus());
        // A date edit is a compound widget: the click has to land on its inner line edit, while
        // the focus is reported by the date edit itself, as the next check shows.
        QTest::mouseClick(from->findChild<QLineEdit*>(), Qt::LeftButton);
        EXPECT_TRUE(from->hasFocus());
        QTest::mouseClick(code, Qt::LeftButton);
        QTest::keyClick(code, Qt::Key_Tab);
        QTest::mouseClick(name, Qt::LeftButton);
        // Return is tried as well as Tab because it can finish an edit without the focus leaving
        // the field.
        QTest::keyClick(name, Qt::Key_Return);
        QTest::mouseClick(code, Qt::LeftButton);
        QTest::keyClick(code, Qt::Key_Return);
        QTest::mouseClick(Child<QAbstractButton>(*editor, "buttonClose"), Qt::LeftButton);
        // Runs whatever the focus changes and the closing have queued, so a late warning or header
        // change is caught by the checks below.
        QCoreApplication::processEvents();
        EXPECT_EQ(Ui().BoxLog(), QStringList());
        EXPECT_EQ(Header()->StationShortName, QString::fromUtf8(c.code));
        EXPECT_EQ(Header()->StationName, QString::fromUtf8(c.name));
        EXPECT_EQ(code->text(), QString::fromUtf8(c.code));
    }
}

TEST_F(EditorTest, ValidityDatesGoIntoTheOrderHeader) {
    Header()->OrderRangeFrom = QStringLiteral("01.03.2024");
    // A text that is no date: opening the editor must not overwrite it with whatever date the
    // picker displays.
    Header()->OrderRangeTo = QStringLiteral("(leer)");
    auto editor = OpenEditor();
    EXPECT_EQ(Child<QDateEdit>(*editor, "dtFrom")->date(), QDate(2024, 3, 1));
    EXPECT_EQ(Header()->OrderRangeTo, QStringLiteral("(leer)")); // unchanged until a date is chosen
    Child<QDateEdit>(*editor, "dtTo")->setDate(QDate(2024, 12, 14));
    EXPECT_EQ(Header()->OrderRangeTo, QStringLiteral("14.12.2024"));
    // Setting the end date writes only its own header field; the start date stays as it was.
    EXPECT_EQ(Header()->OrderRangeFrom, QStringLiteral("01.03.2024"));
}

// --- Creating and deleting showcases ----------------------------------------------------

TEST_F(EditorTest, NewShowcaseGetsItsNameTypeAndPlace) {
    auto editor = OpenEditor();
    // The type name gives width by height, so 1050x1350 must arrive as width 1050 and height 1350,
    // in both the print and the paper size.
    CreateShowcase(QStringLiteral("Standard 1050x1350"), QStringLiteral("1"), QStringLiteral("D"));
    Click(*editor, "buttonAddVitrine");
    // The name is put together from the chosen track and section, and the lookup by that name
    // depends on the exact comma and blank.
    VLClassVitrineData* v = Listed(QStringLiteral("Gleis 1, D"));
    ASSERT_TRUE(v);
    EXPECT_EQ(v->Track, QStringLiteral("1"));
    EXPECT_EQ(v->SectionLetter, QStringLiteral("D"));
    EXPECT_EQ(v->PrintHeight, 1350);
    EXPECT_EQ(v->PrintWidth, 1050);
    EXPECT_EQ(v->PaperHeight, 1350);
    EXPECT_EQ(v->PaperWidth, 1050);
    EXPECT_EQ(v->VitrineStyle, 1);
    EXPECT_EQ(editor->CurrentVitrine, v);
    EXPECT_EQ(Child<QLabel>(*editor, "SectionStart")->text(), QStringLiteral("D"));
    // The end label shows the section that follows, E after D.
    EXPECT_EQ(Child<QLabel>(*editor, "SectionEnd")->text(), QStringLiteral("E"));
    // 1318 mm of poster at the width 1065 hold 37 train rows.
    EXPECT_EQ(Text(*editor, "labelPrintMaxTrainCount"), QStringLiteral("37"));
    EXPECT_TRUE(Child<QAbstractButton>(*editor, "buttonDeleteVitrine")->isEnabled());
    EXPECT_FALSE(Child<QCheckBox>(*editor, "checkBoxPaperDimensionsActive")->isChecked());
    // The list is sorted by name.
    EXPECT_EQ(Entries(Child<QListWidget>(*editor, "listBoxVitrines")),
              QStringList({"Gleis 1, D", "Sammel-KVX"}));

    // The same track and section again, and with an extra part of blanks or
    // with blanks after it: the uniqueness box, nothing else changes.
    for (const QString& extra : {QString(), QStringLiteral("   ")}) {
        // Cleared in each pass because the log must hold exactly one box; entries of the earlier
        // pass would make the comparison fail.
        Ui().Clear();
        CreateShowcase(QString(), QStringLiteral("1"), QStringLiteral("D"), extra);
        Click(*editor, "buttonAddVitrine");
        EXPECT_EQ(Ui().BoxLog(), QStringList{kNotUnique});
    }
    // Still the collective showcase and the first created one: neither refused attempt left an
    // entry behind.
    EXPECT_EQ(Station().VitrineList.size(), 2);

    Ui().Clear();
    // The trailing blank is cut off before the name is built, giving "Gleis 1, D, Nord". The next
    // attempt, without the blank, therefore collides with it.
    CreateShowcase(QString(), QStringLiteral("1"), QStringLiteral("D"), QStringLiteral("Nord "));
    Click(*editor, "buttonAddVitrine");
    EXPECT_TRUE(Listed(QStringLiteral("Gleis 1, D, Nord")));
    CreateShowcase(QString(), QStringLiteral("1"), QStringLiteral("D"), QStringLiteral("Nord"));
    Click(*editor, "buttonAddVitrine");
    // The log covers both attempts since the last clearing, so a single box also proves that the
    // first one was accepted silently.
    EXPECT_EQ(Ui().BoxLog(), QStringList{kNotUnique});
    EXPECT_EQ(Station().VitrineList.size(), 3);
}

TEST_F(EditorTest, OkWithoutChoicesMakesAShowcaseNamedGleis) {
    auto editor = OpenEditor();
    // With no track the name is just the fixed word without a number, and the section labels show
    // the start mark and an empty end.
    CreateShowcase(QString(), QString(), QString());
    Click(*editor, "buttonAddVitrine");
    VLClassVitrineData* v = Listed(QStringLiteral("Gleis"));
    ASSERT_TRUE(v);
    EXPECT_EQ(v->Track, QString());
    EXPECT_EQ(Child<QLabel>(*editor, "SectionStart")->text(), QStringLiteral("|<"));
    EXPECT_EQ(Child<QLabel>(*editor, "SectionEnd")->text(), QString());
}

TEST_F(EditorTest, DeleteAsksAndTakesTheShowcaseOffTheList) {
    auto editor = OpenEditor();
    CreateShowcase(QString(), QStringLiteral("2"), QStringLiteral("vor A"));
    Click(*editor, "buttonAddVitrine");
    const VLClassVitrineData* removed = Listed(QStringLiteral("Gleis 2, vor A"));
    ASSERT_TRUE(removed);
    Click(*editor, "buttonDeleteVitrine"); // answered No
    EXPECT_EQ(Station().VitrineList.size(), 2);
    // The question is asked again on the second click, so the log below holds it twice: once for
    // the refusal, once for the Yes.
    Ui().Answer(kvx::MsgResult::Yes);
    Click(*editor, "buttonDeleteVitrine");
    EXPECT_EQ(Ui().BoxLog(),
              QStringList({"Confirmation/YesNo: Möchten Sie die Vitrine Gleis 2, vor A entfernen?",
                           "Confirmation/YesNo: Möchten Sie die Vitrine Gleis 2, vor A entfernen?"}));
    EXPECT_EQ(Station().getVitrineNames(), QStringList{"Sammel-KVX"});
    EXPECT_EQ(Entries(Child<QListWidget>(*editor, "listBoxVitrines")), QStringList{"Sammel-KVX"});
    // After the deletion the editor must show a showcase that is still listed; only the collective
    // one is left.
    EXPECT_EQ(editor->CurrentVitrine, Listed(QStringLiteral("Sammel-KVX")));
}

// --- Editing the shown showcase -----------------------------------------------------------

TEST_F(EditorTest, SectionEndLetterFollowsTheSectionLine) {
    auto editor = OpenEditor();
    // The end is the next entry of the track's section line: E gives F, and "vor A" gives A. F is
    // the last entry and gives the end mark ">|". Track 9 is not among the tracks the create
    // dialog offers and gives an empty text.
    const struct {
        const char* track;
        const char* section;
        const char* end;
    } cases[] = {{"1", "E", "F"}, {"1", "F", ">|"}, {"1", "vor A", "A"}, {"1", "A", "B"}, {"9", "A", ""}};
    for (const auto& c : cases)
        EXPECT_EQ(editor->getSectionEndLetter(QString::fromLatin1(c.track), QString::fromLatin1(c.section)),
                  QString::fromLatin1(c.end))
            << c.track << " " << c.section;
}

TEST_F(EditorTest, PrintWidthSetsThePaperWithoutAQuestionWhenNoMessage) {
    // Opened with noMessage set, so a change of the print size must go through without a box; the
    // empty logs checked below rely on it.
    auto editor = OpenEditor(true);
    CreateShowcase(QStringLiteral("Standard 1050x1350"), QStringLiteral("1"), QStringLiteral("A"));
    Click(*editor, "buttonAddVitrine");
    VLClassVitrineData* v = editor->CurrentVitrine;
    Ui().Clear();
    Choose(*editor, "comboBoxPrintWidth", QStringLiteral("840"));
    // With the paper group not ticked, the paper width follows the print width: both go from 1050
    // to 840.
    EXPECT_EQ(v->PrintWidth, 840);
    EXPECT_EQ(v->PaperWidth, 840);
    EXPECT_EQ(Text(*editor, "labelPaperWidth"), QStringLiteral("840"));
    // No height chosen yet: the train count waits for one.
    EXPECT_EQ(Text(*editor, "labelPrintMaxTrainCount"), QString());
    EXPECT_EQ(Child<QComboBox>(*editor, "comboBoxPrintHeight")->currentIndex(), -1);
    // The empty height box is only a matter of display: the showcase keeps the 1350 from its type
    // until a height is chosen.
    EXPECT_EQ(v->PrintHeight, 1350);
    Choose(*editor, "comboBoxPrintHeight", QStringLiteral("841"));
    EXPECT_EQ(v->PrintHeight, 841);
    EXPECT_EQ(v->PaperHeight, 841);
    // Compared with the showcase's own calculation, so this checks that the label is refreshed and
    // not how many trains fit.
    EXPECT_EQ(Text(*editor, "labelPrintMaxTrainCount"), v->getPrintMaxTrainCountString());
    EXPECT_EQ(Ui().BoxLog(), QStringList());

    // With the paper group ticked the paper stays.
    Child<QCheckBox>(*editor, "checkBoxPaperDimensionsActive")->setChecked(true);
    Choose(*editor, "comboBoxPrintWidth", QStringLiteral("1050"));
    EXPECT_EQ(v->PrintWidth, 1050);
    EXPECT_EQ(v->PaperWidth, 840);
    EXPECT_EQ(Ui().BoxLog(), QStringList());
}

TEST_F(EditorTest, PaperQuestionIsAskedOncePerShownShowcase) {
    auto editor = OpenEditor(false);
    CreateShowcase(QStringLiteral("Standard 1050x1350"), QStringLiteral("1"), QStringLiteral("A"));
    Click(*editor, "buttonAddVitrine");
    VLClassVitrineData* v = editor->CurrentVitrine;
    Enter(*editor, "labelPaperWidth", QStringLiteral("1200")); // at most the poster width
    EXPECT_EQ(v->PaperWidth, 1065);
    EXPECT_EQ(Text(*editor, "labelPaperWidth"), QStringLiteral("1065"));
    // An empty field is no number and changes nothing.
    Enter(*editor, "labelPaperWidth", QString());
    // The failed conversion is reported once and the 1065 from before is kept, not replaced by 0.
    EXPECT_EQ(Ui().BoxLog(), QStringList{"Error/Ok: '' ist kein gültiger Integerwert"});
    EXPECT_EQ(v->PaperWidth, 1065);
    // Ticked after the paper edits, so that the paper counts as having a size of its own when the
    // print size changes below.
    Child<QCheckBox>(*editor, "checkBoxPaperDimensionsActive")->setChecked(true);

    Ui().Clear();
    Ui().Answer(kvx::MsgResult::Yes);
    // Two changes but one question: the Yes given for the width also covers the height, so the
    // paper ends at 700 by 1400. A second box would make the log comparison fail.
    Choose(*editor, "comboBoxPrintWidth", QStringLiteral("700"));
    Choose(*editor, "comboBoxPrintHeight", QStringLiteral("1400"));
    EXPECT_EQ(Ui().BoxLog(), QStringList{"Warning/YesNo: Sie haben das Druck-Maß geändert.\r\nSoll auch das "
                                         "abweichende Papier-Maß geändert werden?"});
    EXPECT_EQ(v->PaperWidth, 700);
    EXPECT_EQ(v->PaperHeight, 1400);
}

TEST_F(EditorTest, TrainsPerPageAreCappedAndDroppedForTheSingleShowcase) {
    auto editor = OpenEditor();
    CreateShowcase(QStringLiteral("Standard 1050x1350"), QStringLiteral("1"), QStringLiteral("A"));
    Click(*editor, "buttonAddVitrine");
    VLClassVitrineData* v = editor->CurrentVitrine;
    auto* perPage = Child<QLineEdit>(*editor, "labelMaxTrainCountPerPage");
    // isHidden() is used because the editor is never shown here: isVisible() would be false for
    // every child, whatever the showcase type.
    EXPECT_TRUE(perPage->isHidden());

    Choose(*editor, "comboBoxVitrineType", QStringLiteral("Doppelvitrine"));
    EXPECT_FALSE(perPage->isHidden());
    EXPECT_EQ(v->VitrineStyle, 2);
    EXPECT_EQ(v->MaxTrainCountPerPage, 37); // the field showed the table value
    Ui().Clear();
    // 40 is above the table value 37, so it is refused and both the field and the showcase stay at
    // 37. The 4 entered next is within the limit and is taken.
    Enter(*editor, "labelMaxTrainCountPerPage", QStringLiteral("40"));
    EXPECT_EQ(Ui().BoxLog(),
              QStringList{"Error/Ok: Die max. Anzahl an Zügen pro Blatt darf nicht größer als 37 sein!"});
    EXPECT_EQ(perPage->text(), QStringLiteral("37"));
    EXPECT_EQ(v->MaxTrainCountPerPage, 37);
    Enter(*editor, "labelMaxTrainCountPerPage", QStringLiteral("4"));
    EXPECT_EQ(v->MaxTrainCountPerPage, 4);

    Choose(*editor, "comboBoxVitrineType", QStringLiteral("Einfachvitrine"));
    // Going back to the single type resets the stored count to 0, so the 4 does not survive unseen
    // behind the hidden field.
    EXPECT_EQ(v->MaxTrainCountPerPage, 0);
    EXPECT_TRUE(perPage->isHidden());
}

TEST_F(EditorTest, LanguageIlluminationAndPositionGoIntoTheShowcase) {
    auto editor = OpenEditor();
    CreateShowcase(QString(), QStringLiteral("1"), QStringLiteral("B"));
    Click(*editor, "buttonAddVitrine");
    VLClassVitrineData* v = editor->CurrentVitrine;
    Choose(*editor, "comboBoxLanguage", QStringLiteral("DE/EN/FR"));
    EXPECT_EQ(v->Language, QStringLiteral("DE/EN/FR"));
    // The note on illuminated showcases is black while the box is ticked,
    // grey (the colour of disabled text) while it is not, and the shown
    // showcase decides it.
    auto* note = Child<QWidget>(*editor, "memoIluminated");
    const QColor grey = QApplication::palette(note).color(QPalette::Disabled, QPalette::Text);
    // If the two colours were equal, the comparisons below would pass without showing anything, so
    // the test stops here in that case.
    ASSERT_NE(grey, QColor(Qt::black));
    EXPECT_EQ(note->palette().color(QPalette::Text), grey);
    Click(*editor, "checkBoxIluminated");
    EXPECT_TRUE(v->Illuminated);
    EXPECT_TRUE(Child<QCheckBox>(*editor, "checkBoxIluminated")->font().bold());
    EXPECT_EQ(note->palette().color(QPalette::Text), QColor(Qt::black));
    Click(*editor, "checkBoxIluminated");
    EXPECT_FALSE(v->Illuminated);
    EXPECT_EQ(note->palette().color(QPalette::Text), grey) << "grey again";
    // The third click leaves this showcase illuminated while the collective one is not, so
    // changing the selection must change the colour of the note.
    Click(*editor, "checkBoxIluminated");
    auto* list = Child<QListWidget>(*editor, "listBoxVitrines");
    // The row is looked up by name because the list is sorted, so its position depends on the
    // names present.
    list->setCurrentRow(int(Entries(list).indexOf(QStringLiteral("Sammel-KVX"))));
    EXPECT_EQ(note->palette().color(QPalette::Text), grey) << "the collective showcase is not illuminated";
    list->setCurrentRow(int(Entries(list).indexOf(v->VitrineName)));
    EXPECT_EQ(note->palette().color(QPalette::Text), QColor(Qt::black));
    auto* bar = Child<QSlider>(*editor, "ePositionPercentage");
    // Stored when the mouse button is released over the bar.
    bar->setValue(40);
    // Moving the bar by itself does not store anything: the showcase still has 0 while the bar
    // stands at 40.
    EXPECT_EQ(v->SectionPercentage, 0);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    // sendEvent delivers at once and does not take ownership, so the event may live on the stack.
    // Work queued by the release handler is run by the next call.
    QCoreApplication::sendEvent(bar, &release);
    QCoreApplication::processEvents();
    EXPECT_EQ(v->SectionPercentage, 40);
}

TEST_F(EditorTest, CollectiveTracksAreTickedInTextOrder) {
    // Stored before opening so that the editor takes up this showcase with its track list. AUX
    // holds track numbers, each followed by a comma.
    Stored(QStringLiteral("Sammel-KVX"))->AUX = QStringLiteral("4,");
    auto editor = OpenEditor();
    auto* list = Child<QListWidget>(*editor, "cbTracksOnSammelVOD");
    // Sorted as text, "Gleis 10" comes before "Gleis 2". The row numbers used below depend on this
    // order: row 3 is track 4.
    EXPECT_EQ(Entries(list), QStringList({"Gleis 1", "Gleis 10", "Gleis 2", "Gleis 4"}));
    EXPECT_EQ(list->item(3)->checkState(), Qt::Checked);
    list->item(3)->setCheckState(Qt::Unchecked);
    list->item(2)->setCheckState(Qt::Checked);
    list->item(1)->setCheckState(Qt::Checked);
    // Track 2 was ticked before track 10, yet 10 comes first: the text is built in row order, not
    // in the order of the clicks. The unticked 4 is gone.
    EXPECT_EQ(editor->CurrentVitrine->AUX, QStringLiteral("10,2,"));
}

TEST_F(EditorTest, CloseRegistersTheShownShowcase) {
    auto editor = OpenEditor();
    // A showcase shown but taken off the list (as by a reader) comes back.
    Station().VitrineList.clear();
    // Clearing the list of plain pointers does not delete the showcases, so the editor's pointer
    // can still be used here.
    VLClassVitrineData* collective = editor->CurrentVitrine;
    Click(*editor, "buttonClose");
    EXPECT_EQ(Station().VitrineList, QList<VLClassVitrineData*>{collective});
}

} // namespace

// --- The window's layout ------------------------------------------------------------------

// The list of showcases keeps its place and size whichever showcase is shown
// (its type hides or shows "Züge/Blatt", the collective showcase shows its
// track list) and when the type of the shown one is changed.
TEST_F(EditorTest, TheListKeepsItsPlaceAcrossShowcaseTypes) {
    // Short names and a long one: the caption above the pages names the
    // shown showcase.
    for (const auto& [type, extra] :
         {std::pair{"Standard 1050x960", "Nord"}, std::pair{"Doppelvitrine 1050x1350", "Süd"},
          std::pair{"Vierfachvitrine 1050x2000", "Aufgang West beim Reisezentrum und Fahrkartenautomaten"}})
        CreateShowcase(QString::fromUtf8(type), QStringLiteral("1"), QString(), QString::fromUtf8(extra));
    // The three scripted dialogs were set up above and each add click below uses one. Opening must
    // not offer a new showcase by itself, or it would use up the first.
    auto editor = OpenEditor(false, false);
    for (int i = 0; i < 3; ++i)
        Click(*editor, "buttonAddVitrine");
    editor->show();
    QApplication::setActiveWindow(editor.get());
    auto* list = Child<QListWidget>(*editor, "listBoxVitrines");
    // The three created showcases and the collective one, which the editor adds on opening.
    ASSERT_EQ(list->count(), 4);
    // Layout changes are applied through queued events; reading the geometry without running them
    // first could return the old rectangle and hide a shift.
    const auto settled = [&] {
        QCoreApplication::processEvents();
        return list->geometry();
    };
    const QRect first = settled();
    // Guards against a list that was never laid out, since equal empty rectangles would satisfy
    // the comparisons below.
    ASSERT_GT(first.width(), 0);
    for (int row = 0; row < list->count(); ++row) {
        SCOPED_TRACE(list->item(row)->text().toStdString());
        // The click goes to the viewport because the item rectangles are in its coordinates and it
        // receives the mouse events of the list.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(row)).center());
        // Makes sure the click really changed the shown showcase; otherwise an unchanged geometry
        // would mean nothing.
        ASSERT_EQ(list->currentRow(), row);
        EXPECT_EQ(settled(), first);
    }
    // "Gleis" sorts before "Sammel", so the first row is one of the created showcases, whose type
    // is then changed.
    list->setCurrentRow(0);
    // The single type stands between the multiple ones, so the field for trains per page
    // disappears and returns while the list is measured.
    for (const char* style : {"Doppelvitrine", "Einfachvitrine", "Vierfachvitrine", "Einfachvitrine"}) {
        SCOPED_TRACE(style);
        Choose(*editor, "comboBoxVitrineType", QString::fromUtf8(style));
        EXPECT_EQ(settled(), first);
    }
}
