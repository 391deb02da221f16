/*
 * Runs the order data, date and showcase row dialogs as a user would and compares what they store
 * with the station's order header, the order sheet and the log of message boxes. User actions are
 * queued first and play when the next modal dialog opens, so a queue entry has to precede the call
 * or click that opens its dialog. A date dialog opened from the order data dialog is queued inside
 * the outer action, just before its button is clicked. The header and the pages belong to the
 * fixture and outlive a dialog, so results are read from them after it has closed.
 */
#include <QCheckBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QRadioButton>

#include "ShowcaseTestSupport.h"
#include "platform/Environment.h"
#include "platform/StringGrid.h"
#include "showcases/FormChangeDate.h"
#include "showcases/FormEditPartNumber.h"
#include "showcases/FormShowcaseFormat.h"

namespace {

using namespace showcasetest;

// A logged box consists of its kind, its button, a colon and the exact message text. The two line
// breaks and the space before the exclamation mark belong to the comparison.
const QString kBadDate = QStringLiteral("Error/Ok: Kein gültiges Datum !\n\nBeispiel: \"08.Jan 2005\"");

// The dialogs are built anew on the stack for each call of the helpers below. What one call leaves
// for the next is therefore what was stored in the header or on the pages, not the state of a
// widget.
class OrderDialogsTest : public ShowcaseTest {
protected:
    // Opens the order data dialog, lets the user act in it and returns
    // whether it closed with OK.
    bool EditOrderData(std::function<void(TFormEditPartNumber&)> action) {
        TFormEditPartNumber dialog(Controller(), nullptr);
        // The last page is the order page, whose sheet SetUp has built. The dialog needs this grid
        // before it runs, because OK writes the new values into it.
        dialog.SheetGrid = pages.Grid(pages.PageCount() - 1);
        // Has to come before ExecDialog, which blocks until the queued action has run and the
        // dialog has a result.
        WhenShown<TFormEditPartNumber>(action);
        return kvx::ui().ExecDialog(dialog) == QDialog::Accepted;
    }
    // Types a date into the date dialog and presses OK.
    void TypeDate(const QString& text) {
        // The text is captured by value because the action runs later, when the date dialog opens
        // and TypeDate has long returned.
        WhenShown<TFormChangeDate>([text](TFormChangeDate& d) {
            SetText(d, "meDatum", text);
            Click(d, "btOk");
        });
    }
    // Opens the row dialog for one row of the order sheet and runs the action in it. The result is
    // true after OK and also after deleting, since both close the dialog as accepted; cancelling,
    // or leaving it open, gives false.
    bool EditRow(int cellRow, std::function<void(TFormShowcaseFormat&)> action) {
        pages.SetActivePageIndex(pages.PageCount() - 1);
        TFormShowcaseFormat dialog(Controller(), nullptr, &pages);
        dialog.CellRow = cellRow;
        WhenShown<TFormShowcaseFormat>(action);
        return kvx::ui().ExecDialog(dialog) == QDialog::Accepted;
    }
    // Puts a row straight into the header, past the dialog and without touching the sheet. The
    // header takes ownership; the returned pointer is for looking only and is good as long as the
    // header keeps the row. A header must exist. The width 80.5 has a decimal part so that a test
    // can see it shown as "80,5".
    TVLShowCaseRows* AddRow(int sheetRow, int type, int count) {
        auto row = std::make_unique<TVLShowCaseRows>();
        row->Gleis = QStringLiteral("3");
        row->SheetRow = sheetRow;
        row->ShowCaseType = type;
        row->CountTrackIndicator = count;
        row->PaperFormat_Height = 120;
        row->PaperFormat_Width = 80.5;
        return Header()->AddRow(std::move(row));
    }
};

// --- Date dialog ---------------------------------------------------------------

TEST_F(OrderDialogsTest, DateCheckLooksAtTheMonthOnly) {
    // The day and the year are not checked against a calendar: "99.Jan 0000" and "31.Feb 2005"
    // pass. The month must be a known short name in any of the letter cases shown, so "Jam" and
    // the number in "13.12.2026" are refused, and so is a text without a year. A day of one digit
    // is filled up, "8.Jan 2005" becoming "08.Jan 2005", with or without a blank in front.
    const struct {
        const char* text;
        const char* result; // empty: refused
    } cases[] = {{"08.Jan 2005", "08.Jan 2005"},
                 {"08.jan 2005", "08.jan 2005"},
                 {"08.MÄR 2005", "08.MÄR 2005"},
                 {"8.Jan 2005", "08.Jan 2005"},
                 {" 8.Jan 2005", "08.Jan 2005"},
                 {"99.Jan 0000", "99.Jan 0000"},
                 {"31.Feb 2005", "31.Feb 2005"},
                 {"13.12.2026", ""},
                 {"8.1.2027", ""},
                 {"08.Jam 2005", ""},
                 {"08.Jan", ""},
                 {"Jan", ""},
                 {"", ""}};
    for (const auto& c : cases) {
        // The log collects boxes until it is cleared; without this a refused case would show up in
        // the comparison of the next one.
        Ui().Clear();
        const QString text = QString::fromUtf8(c.text);
        const QString result = QString::fromUtf8(c.result);
        EXPECT_EQ(TFormChangeDate::CheckDate(text), result) << c.text;
        // An empty result stands for a refusal, which must bring exactly one box. An accepted date
        // must bring none.
        EXPECT_EQ(Ui().BoxLog(), result.isEmpty() ? QStringList{kBadDate} : QStringList()) << c.text;
    }
}

TEST_F(OrderDialogsTest, DateDialogHandsTheCheckedDateToTheOrderDialog) {
    EXPECT_TRUE(EditOrderData([this](TFormEditPartNumber& d) {
        // A good date becomes the caption, keeping the user's letter case.
        TypeDate(QStringLiteral("08.mär 2005"));
        // The click returns after the date dialog has closed, so the caption can be read on the
        // very next line.
        Click(d, "btDate1");
        EXPECT_EQ(Child<QAbstractButton>(d, "btDate1")->text(), QStringLiteral("08.mär 2005"));

        // The dialog shows the date it was given; a refused date leaves the
        // caption as it was.
        WhenShown<TFormChangeDate>([this](TFormChangeDate& date) {
            EXPECT_EQ(Text(date, "meDatum"), QStringLiteral("08.mär 2005"));
            EXPECT_EQ(date.windowTitle(), "Datum bearbeiten: " + Controller().VersionText);
            SetText(date, "meDatum", QStringLiteral("08.Jam 2005"));
            Click(date, "btOk");
        });
        Click(d, "btDate1");
        EXPECT_EQ(Child<QAbstractButton>(d, "btDate1")->text(), QStringLiteral("08.mär 2005"));

        // Cancel writes nothing.
        WhenShown<TFormChangeDate>([](TFormChangeDate& date) {
            SetText(date, "meDatum", QStringLiteral("01.Feb 2006"));
            Click(date, "btCancel");
        });
        // The second button has no date yet, so after the cancelled dialog it must still carry its
        // prompt instead of "01.Feb 2006".
        Click(d, "btDate2");
        EXPECT_EQ(Child<QAbstractButton>(d, "btDate2")->text(), QStringLiteral("Datum auswählen"));
        Click(d, "btOk");
    }));
    // Of the three visits to the date dialog the second one alone complains, about "08.Jam 2005".
    EXPECT_EQ(Ui().BoxLog(), QStringList{kBadDate});
    EXPECT_EQ(Header()->OrderRangeFrom, QStringLiteral("08.mär 2005"));
    // The prompt on an unset button is caption text, not a date, and must not reach the header on
    // OK.
    EXPECT_EQ(Header()->OrderRangeTo, QString());
}

// The order header keeps its validity as the showcase editor and the
// transfer files write it, "13.12.2026"; a date button hands that to the
// date dialog in the dialog's own form, which its check takes as it is. OK
// on the date shown leaves the header's date as it was.
TEST_F(OrderDialogsTest, TheDateDialogTakesThePresetItIsGiven) {
    // "8.5.2027" shows both steps of the conversion: the day is filled up to "08" and month 5
    // becomes "Mai", giving "08.Mai 2027". The last case is in the dialog's form already and
    // passes through as it is.
    const struct {
        QString stored; // in the order header
        QString preset; // handed to the date dialog
    } cases[] = {
        {QStringLiteral("13.12.2026"), QStringLiteral("13.Dez 2026")},
        {QStringLiteral("01.03.2027"), QStringLiteral("01.Mär 2027")},
        {QStringLiteral("8.5.2027"), QStringLiteral("08.Mai 2027")},
        {QStringLiteral("08.Jan 2005"), QStringLiteral("08.Jan 2005")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.toStdString());
        Ui().Clear();
        Header()->OrderRangeFrom = c.stored;
        Header()->OrderRangeTo = QStringLiteral("31.12.2099");
        // The check on its own, as the dialog's OK runs it.
        EXPECT_EQ(TFormEditPartNumber::DatePreset(c.stored), c.preset);
        // The preset has to survive the check unchanged. Handing over "13.12.2026" itself would
        // make OK refuse a date the user has not even touched.
        EXPECT_EQ(TFormChangeDate::CheckDate(c.preset), c.preset);
        EXPECT_EQ(Ui().BoxLog(), QStringList());

        EXPECT_TRUE(EditOrderData([&](TFormEditPartNumber& d) {
            WhenShown<TFormChangeDate>([&](TFormChangeDate& date) {
                EXPECT_EQ(Text(date, "meDatum"), c.preset);
                Click(date, "btOk");
            });
            Click(d, "btDate1");
            // The caption keeps the stored spelling. For "8.5.2027" the date dialog returns
            // "08.Mai 2027", but as that equals the preset, button and header stay at "8.5.2027".
            EXPECT_EQ(Child<QAbstractButton>(d, "btDate1")->text(), c.stored);
            Click(d, "btOk");
        }));
        EXPECT_EQ(Ui().BoxLog(), QStringList());
        EXPECT_EQ(Header()->OrderRangeFrom, c.stored);
    }
}

// --- Order data dialog ------------------------------------------------------------

TEST_F(OrderDialogsTest, WithoutOrderHeaderOkMakesOneWithTheDefaults) {
    // SetUp has made a header, so it is removed first to see the dialog start from nothing.
    Station().OrderHeader.reset();
    EXPECT_TRUE(EditOrderData([this](TFormEditPartNumber& d) {
        SetText(d, "ePartNumber", QStringLiteral("4711"));
        Choose(d, "cbArtOrder", QStringLiteral("Nur markierte, einzelne Züge nachbestellen"));
        // Date dialogs take the queued actions in turn. Each date is queued right before its own
        // click, which keeps the first one with btDate1 and the second with btDate2.
        TypeDate(QStringLiteral("01.Dez 2024"));
        Click(d, "btDate1");
        TypeDate(QStringLiteral("14.Jun 2025"));
        Click(d, "btDate2");
        Click(d, "btOk");
    }));
    // Stops the test here if OK made no header, because the lines below dereference it.
    ASSERT_TRUE(Header());
    EXPECT_EQ(Header()->PartNumber, QStringLiteral("4711"));
    // The order sheet shows the new values.
    const kvx::StringGrid* sheet = pages.Grid(pages.PageCount() - 1);
    // Cells are addressed by column first and row second, so these are columns 1 and 6 of sheet
    // row 7.
    EXPECT_EQ(sheet->Cell(1, 7), QStringLiteral("4711"));
    EXPECT_EQ(sheet->Cell(6, 7), QStringLiteral("01.Dez 2024"));
    EXPECT_EQ(Header()->OrderKind, QStringLiteral("Nur markierte, einzelne Züge nachbestellen"));
    // Neither count was touched in the dialog, so the two ones are the defaults of a new header.
    EXPECT_EQ(Header()->Specimens, 1);
    EXPECT_EQ(Header()->ShowCaseCount, 1);
    EXPECT_EQ(Header()->OrderRangeFrom, QStringLiteral("01.Dez 2024"));
    EXPECT_EQ(Header()->OrderRangeTo, QStringLiteral("14.Jun 2025"));
    EXPECT_FALSE(Header()->ExtraOrder);
}

TEST_F(OrderDialogsTest, BadNumbersKeepTheDialogOpen) {
    const struct {
        const char* field;
        const char* box;
    } cases[] = {
        {"cbExemplar", "Fehler in der Eingabe der Exemplaranzahl !"},
        {"eHeight_1", "Fehler in der Eingabe der Papier - Höhe !"},
        {"eWidth_1", "Fehler in der Eingabe der Papier - Breite !"},
        {"eHeight_2", "Fehler in der Eingabe der sichtbare Papier - Höhe !"},
        {"eWidth_2", "Fehler in der Eingabe der sichtbaren Papier - Breite !"},
    };
    for (const auto& c : cases) {
        Ui().Clear();
        // Old values are put back for each case. Otherwise "neu" from the case before would
        // already be there and the last check would prove nothing.
        Header()->PartNumber = QStringLiteral("alt");
        Header()->Specimens = 3;
        EXPECT_FALSE(EditOrderData([&](TFormEditPartNumber& d) {
            SetText(d, "ePartNumber", QStringLiteral("neu"));
            // Valid sizes go into all four fields first, so that the one spoiled below is the sole
            // reason for a refusal. Visible and paper size are both 90, which also keeps the
            // warning about a too large visible size out of the log.
            for (const char* edit : {"eHeight_1", "eWidth_1", "eHeight_2", "eWidth_2"})
                SetText(d, edit, QStringLiteral("90"));
            if (QString::fromLatin1(c.field) == QStringLiteral("cbExemplar")) {
                // Only a changed item list can give the list a text that is
                // no number.
                auto* box = Child<QComboBox>(d, "cbExemplar");
                box->addItem(QStringLiteral("viele"));
                box->setCurrentIndex(box->count() - 1);
            } else {
                // The second character is the letter O, not a zero, so the text looks like 90 but
                // is no number.
                SetText(d, c.field, QStringLiteral("9O"));
            }
            Click(d, "btOk");
            // Has to be asked inside the action. Once it ends, the dialog that is still open
            // counts as rejected, and that is the false expected from EditOrderData.
            EXPECT_TRUE(d.isVisible()) << c.field;
        })) << c.field;
        EXPECT_EQ(Ui().BoxLog(), QStringList{"Error/Ok: " + QString::fromUtf8(c.box)}) << c.field;
        // The fields before the failing one are stored already.
        EXPECT_EQ(Header()->PartNumber, QStringLiteral("neu"));
    }
}

TEST_F(OrderDialogsTest, AHeaderMadeForAFailedSaveIsDiscarded) {
    Station().OrderHeader.reset();
    EXPECT_FALSE(EditOrderData([](TFormEditPartNumber& d) {
        // The part number is stored before the sizes are read, so a header made by this OK would
        // hold "4711" by the time the width fails. After the failure and the cancel none may be
        // left, or the station would gain an order nobody confirmed.
        SetText(d, "ePartNumber", QStringLiteral("4711"));
        SetText(d, "eWidth_1", QStringLiteral("breit"));
        Click(d, "btOk");
        Click(d, "btCancel");
    }));
    EXPECT_EQ(Ui().BoxLog(), QStringList{"Error/Ok: Fehler in der Eingabe der Papier - Breite !"});
    EXPECT_FALSE(Header());
}

TEST_F(OrderDialogsTest, EnterInTheDateFieldActsAsOk) {
    EXPECT_FALSE(EditOrderData([this](TFormEditPartNumber& d) {
        // Queued directly instead of through WhenShown, so the action must itself return the
        // result the dialog has after the key press.
        Ui().OnDialog([](QDialog& date) {
            SetText(date, "meDatum", QStringLiteral("31.Dez 2025"));
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
            // sendEvent delivers the key before it returns, which allows the check for a closed
            // dialog right below. It does not take ownership, so the event may live on the stack.
            QCoreApplication::sendEvent(Child<QLineEdit>(date, "meDatum"), &enter);
            EXPECT_FALSE(date.isVisible());
            return date.result();
        });
        Click(d, "btDate2");
        EXPECT_EQ(Child<QAbstractButton>(d, "btDate2")->text(), QStringLiteral("31.Dez 2025"));
        // The outer dialog is cancelled on purpose: the new caption already shows that Enter
        // handed the date over, and nothing needs to be stored.
        Click(d, "btCancel");
    }));
}

TEST_F(OrderDialogsTest, VisibleSizeAbovePaperSizeWarnsButIsStored) {
    EXPECT_TRUE(EditOrderData([](TFormEditPartNumber& d) {
        // A real click, so that the dialog gets the same signals as from a user.
        Child<QCheckBox>(d, "cbExtra")->click();
        // An empty paper height counts 0.
        SetText(d, "eHeight_2", QStringLiteral("5"));
        // From here the heights are silent: 5 against 100 and then 95 against 100 both fit.
        SetText(d, "eHeight_1", QStringLiteral("100"));
        SetText(d, "eHeight_2", QStringLiteral("95"));
        // A decimal part is no whole number: no warning, but stored.
        SetText(d, "eWidth_1", QStringLiteral("60"));
        SetText(d, "eWidth_2", QStringLiteral("70,5"));
        SetText(d, "eWidth_2", QStringLiteral("70"));
        Click(d, "btOk");
    }));
    // One warning per direction: the height 5 against an empty paper height counted as 0, and the
    // width 70 against 60. The passing "70,5" adds none, although it is larger than 60 too.
    EXPECT_EQ(
        Ui().BoxLog(),
        QStringList({"Warning/Ok: WARNUNG: Die sichtbare Papierhöhe ist größer als die gesamte Papierhöhe!",
                     "Warning/Ok: WARNUNG: Die sichtbare Papierbreite ist größer als die gesamte "
                     "Papierbreite!"}));
    // What counts is the text in the fields at OK. The width of 70 is stored although it exceeds
    // the paper, because the warning does not block saving.
    EXPECT_EQ(Header()->VisiblePaperFormat_Height, 95);
    EXPECT_EQ(Header()->VisiblePaperFormat_Width, 70);
    EXPECT_TRUE(Header()->ExtraOrder);
}

TEST_F(OrderDialogsTest, FourthOrderKindHidesTheExtraOrderAndEnablesItsFields) {
    EXPECT_TRUE(EditOrderData([](TFormEditPartNumber& d) {
        Child<QCheckBox>(d, "cbExtra")->click();
        // Choose also emits activated, which setCurrentIndex alone does not do. The extra order
        // was ticked just before, so the checks below show that this order kind takes the tick
        // away as well as hiding the box.
        Choose(d, "cbArtOrder", QStringLiteral("Nur Wagenreihungspläne mit allen Zügen von allen Gleisen"));
        // isHidden asks about this box itself, whether or not its parents are on screen.
        EXPECT_TRUE(Child<QCheckBox>(d, "cbExtra")->isHidden());
        EXPECT_FALSE(Child<QCheckBox>(d, "cbExtra")->isChecked());
        // The size fields stay usable without the tick, since this order kind needs a paper size
        // of its own. The "118,9" typed next uses the German decimal comma and is stored as 118.9.
        EXPECT_TRUE(Child<QLineEdit>(d, "eHeight_1")->isEnabled());
        SetText(d, "eHeight_1", QStringLiteral("118,9"));
        Click(d, "btOk");
    }));
    EXPECT_FALSE(Header()->ExtraOrder);
    EXPECT_DOUBLE_EQ(Header()->PaperFormat_Height, 118.9);
}

TEST_F(OrderDialogsTest, StoredValuesAreShownAndAnUnknownKindStaysUnchanged) {
    // The reference is still read after OK, so the dialog has to update this header in place;
    // putting a new one in its place would leave h dangling.
    TVLShowCase& h = *Header();
    h.OrderKind = QStringLiteral("Sonderbestellung");
    h.PartNumber = QStringLiteral("B-17");
    h.Specimens = 4;
    h.ShowCaseCount = 0; // no such item
    h.ExtraOrder = true;
    h.PaperFormat_Height = 30.5;
    h.PaperFormat_Width = 40;
    h.VisiblePaperFormat_Height = 20;
    h.VisiblePaperFormat_Width = 30;
    h.OrderRangeFrom = QStringLiteral("08.Jan 2005");
    EXPECT_TRUE(EditOrderData([](TFormEditPartNumber& d) {
        // A stored value the list does not offer shows as no choice, index -1. OK then leaves that
        // value alone, so "Sonderbestellung" and the showcase count 0 survive below.
        EXPECT_EQ(Child<QComboBox>(d, "cbArtOrder")->currentIndex(), -1);
        EXPECT_EQ(Text(d, "ePartNumber"), QStringLiteral("B-17"));
        EXPECT_EQ(Child<QComboBox>(d, "cbExemplar")->currentText(), QStringLiteral("4"));
        EXPECT_EQ(Child<QComboBox>(d, "cbShowcase")->currentIndex(), -1);
        // A stored extra order opens with its fields enabled and its sizes
        // shown.
        EXPECT_TRUE(Child<QCheckBox>(d, "cbExtra")->isChecked());
        EXPECT_TRUE(Child<QLineEdit>(d, "eHeight_1")->isEnabled());
        EXPECT_EQ(Text(d, "eHeight_1"), QStringLiteral("30,5"));
        EXPECT_EQ(Text(d, "eWidth_2"), QStringLiteral("30"));
        EXPECT_EQ(Child<QAbstractButton>(d, "btDate1")->text(), QStringLiteral("08.Jan 2005"));
        EXPECT_EQ(Child<QAbstractButton>(d, "btDate2")->text(), QStringLiteral("Datum auswählen"));
        Click(d, "btOk");
    }));
    // Neither missing choice is an error, and the visible 20 by 30 fits into 30.5 by 40, so no
    // warning comes up either.
    EXPECT_EQ(Ui().BoxLog(), QStringList());
    EXPECT_EQ(h.OrderKind, QStringLiteral("Sonderbestellung"));
    EXPECT_EQ(h.ShowCaseCount, 0);
    EXPECT_DOUBLE_EQ(h.PaperFormat_Height, 30.5);
    EXPECT_EQ(h.OrderRangeFrom, QStringLiteral("08.Jan 2005"));
}

TEST_F(OrderDialogsTest, CancelStoresNothing) {
    EXPECT_FALSE(EditOrderData([](TFormEditPartNumber& d) {
        SetText(d, "ePartNumber", QStringLiteral("neu"));
        Click(d, "btCancel");
    }));
    EXPECT_EQ(Header()->PartNumber, QString());
}

// --- Showcase row dialog ------------------------------------------------------------

TEST_F(OrderDialogsTest, NewRowOpensEmptyAndOkAddsItWithItsSheetRow) {
    EXPECT_TRUE(EditRow(20, [](TFormShowcaseFormat& d) {
        for (const char* edit : {"eHeight_1", "eWidth_1", "eHeight_2", "eWidth_2"})
            EXPECT_EQ(Text(d, edit), QStringLiteral("0")) << edit;
        EXPECT_TRUE(Child<QRadioButton>(d, "rbSingle")->isChecked());
        EXPECT_EQ(Child<QComboBox>(d, "cbVodCount")->currentText(), QStringLiteral("1"));
        EXPECT_FALSE(Child<QCheckBox>(d, "cbPrinttrack")->isChecked());
        SetText(d, "eTrack", QStringLiteral("7"));
        SetText(d, "eHeight_1", QStringLiteral("118,9"));
        SetText(d, "eWidth_1", QStringLiteral("84,1"));
        SetText(d, "eHeight_2", QStringLiteral("110"));
        SetText(d, "eWidth_2", QStringLiteral("80"));
        // The radio buttons exclude one another, so choosing three parts must release the
        // preselected single one.
        Click(d, "rbThree");
        EXPECT_FALSE(Child<QRadioButton>(d, "rbSingle")->isChecked());
        // The list starts at "1", so index 2 is the count 3 expected in the stored row.
        Child<QComboBox>(d, "cbVodCount")->setCurrentIndex(2);
        Click(d, "cbPrinttrack");
        Click(d, "btOk");
    }));
    ASSERT_EQ(Header()->Rows.size(), 1u);
    const TVLShowCaseRows& row = *Header()->Rows[0];
    EXPECT_EQ(row.Owner, Header());
    EXPECT_EQ(row.SheetRow, 20);
    EXPECT_EQ(row.Gleis, QStringLiteral("7"));
    EXPECT_DOUBLE_EQ(row.PaperFormat_Height, 118.9);
    EXPECT_DOUBLE_EQ(row.PaperFormat_Width, 84.1);
    EXPECT_DOUBLE_EQ(row.ShownPaperFormat_Height, 110);
    EXPECT_DOUBLE_EQ(row.ShownPaperFormat_Width, 80);
    EXPECT_EQ(row.ShowCaseType, 3);
    EXPECT_EQ(row.CountTrackIndicator, 3);
    EXPECT_TRUE(row.Reprint);
    EXPECT_EQ(Ui().BoxLog(), QStringList());
    // The sheet lists the rows from its row 13 on, whatever row they came from.
    const kvx::StringGrid* sheet = pages.Grid(pages.PageCount() - 1);
    EXPECT_EQ(sheet->Cell(0, 13), QStringLiteral("7"));
    EXPECT_EQ(sheet->Cell(9, 13), QStringLiteral("x"));

    // Found again by its sheet row; a row without one opens new.
    EXPECT_FALSE(EditRow(13, [](TFormShowcaseFormat& d) {
        // The row is listed in sheet row 13 but was stored with sheet row 20, and the lookup goes
        // by the stored number. Asking for 13 therefore finds nothing and offers a new row, which
        // the cancel then drops.
        EXPECT_TRUE(d.IsNewRow);
        Click(d, "btCancel");
    }));
    EXPECT_EQ(Header()->Rows.size(), 1u);
}

TEST_F(OrderDialogsTest, StoredRowIsShownAndKeptWhenStoredUnchanged) {
    // The pointer is read again after OK, so the dialog has to write into this row. The row count
    // of one shows that it does not add a second.
    TVLShowCaseRows* row = AddRow(14, 3, 2);
    EXPECT_TRUE(EditRow(14, [](TFormShowcaseFormat& d) {
        EXPECT_FALSE(d.IsNewRow);
        EXPECT_TRUE(Child<QRadioButton>(d, "rbThree")->isChecked());
        EXPECT_EQ(Text(d, "eWidth_1"), QStringLiteral("80,5"));
        EXPECT_EQ(Child<QComboBox>(d, "cbVodCount")->currentText(), QStringLiteral("2"));
        Click(d, "btOk");
    }));
    EXPECT_EQ(Header()->Rows.size(), 1u);
    EXPECT_EQ(row->ShowCaseType, 3);
    EXPECT_EQ(row->CountTrackIndicator, 2);
    EXPECT_DOUBLE_EQ(row->PaperFormat_Width, 80.5);
}

TEST_F(OrderDialogsTest, RowDialogRefusesEmptySizesAndWaitsForACount) {
    AddRow(15, 1, 7); // more poster counts than the list offers
    EXPECT_FALSE(EditRow(15, [](TFormShowcaseFormat& d) {
        EXPECT_EQ(Child<QComboBox>(d, "cbVodCount")->currentIndex(), -1);
        Click(d, "btOk"); // no count chosen: nothing visible happens
        EXPECT_TRUE(d.isVisible());
        SetText(d, "eWidth_2", QString()); // unlike the order data dialog
        // With a count chosen, OK gets past its first condition and reaches the size check, which
        // refuses the empty width.
        Child<QComboBox>(d, "cbVodCount")->setCurrentIndex(0);
        Click(d, "btOk");
        EXPECT_TRUE(d.isVisible());
        Click(d, "btCancel");
    }));
    // A single box, from the second OK; the first one, without a count, stayed silent.
    EXPECT_EQ(Ui().BoxLog(), QStringList{"Error/Ok: Fehler in der Eingabe der sichtbaren Papier - Breite !"});
    // The failed OK did not store the chosen count: the row keeps 7 although the list stood at its
    // first entry.
    EXPECT_EQ(Header()->Rows[0]->CountTrackIndicator, 7);
}

TEST_F(OrderDialogsTest, DeleteRemovesTheRowOfTheSheetRowOnly) {
    AddRow(13, 1, 1);
    AddRow(14, 2, 1);
    kvx::StringGrid* sheet = pages.Grid(pages.PageCount() - 1);
    // AddRow changes the header alone, so the sheet must be filled by hand before its cells can be
    // compared. Column 5 of sheet row 14 then shows the type 2 of the second row.
    Renderer().FillOrderSheet(sheet);
    EXPECT_EQ(sheet->Cell(5, 14), QStringLiteral("2"));
    EXPECT_TRUE(EditRow(14, [](TFormShowcaseFormat& d) { Click(d, "btDeleteRow"); }));
    ASSERT_EQ(Header()->Rows.size(), 1u);
    EXPECT_EQ(Header()->Rows[0]->SheetRow, 13);
    EXPECT_EQ(sheet->Cell(5, 14), QString()); // the sheet was refilled
    // A sheet row that holds no stored row: the dialog only closes.
    EXPECT_TRUE(EditRow(30, [](TFormShowcaseFormat& d) { Click(d, "btDeleteRow"); }));
    EXPECT_EQ(Header()->Rows.size(), 1u);
}

TEST_F(OrderDialogsTest, WithoutOrderHeaderTheRowBelongsToNothing) {
    Station().OrderHeader.reset();
    EXPECT_TRUE(EditRow(20, [](TFormShowcaseFormat& d) {
        // With no header there is nothing to add a row to, so the dialog does not call it new.
        // Deleting and OK both just close it as accepted, and unlike the order data dialog neither
        // makes a header.
        EXPECT_FALSE(d.IsNewRow);
        Click(d, "btDeleteRow");
    }));
    EXPECT_TRUE(EditRow(20, [](TFormShowcaseFormat& d) { Click(d, "btOk"); }));
    EXPECT_FALSE(Header());
}

} // namespace
