// The validity of the posters in the showcase editor and in the order data,
// opened from the main window on the sample station: shown as stored, kept
// unless the user changes it, and never a period that ends before it starts.

#include <QAbstractItemView>
#include <QApplication>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>

#include "MainGridTestSupport.h"
#include "platform/Format.h"

namespace kvxtest {
namespace {

class ValidityEntryTest : public SampleGridTest {
protected:
    TVLShowCase& Header() { return *Station().OrderHeader; }
    // Opens the editor by its menu entry and runs the steps while it is
    // shown; the new-showcase dialog it offers first is cancelled.
    void EditShowcases(std::function<void(QDialog&)> steps) {
        dispatch_ = [this, steps](QDialog& shown) {
            if (shown.objectName() == QStringLiteral("FormCreateVitrine")) {
                Ui().OnDialog(dispatch_);
                QTest::keyClick(&shown, Qt::Key_Escape);
                return shown.result();
            }
            // The window the user works in: focus moves with its events.
            QApplication::setActiveWindow(&shown);
            steps(shown);
            return shown.result();
        };
        Ui().OnDialog(dispatch_);
        form->Action(QStringLiteral("ActionEditVitrinenDaten"))->trigger();
        EXPECT_TRUE(Ui().Dialogs().size() > 0 && Ui().Dialogs().back().objectName == "FormEditVitrineData");
    }
    std::function<int(QDialog&)> dispatch_;
};

enum class Leave { CloseButton, Escape, CloseBox };

TEST_F(ValidityEntryTest, OpeningAndClosingKeepsTheStoredValidity) {
    struct Case {
        const char* what;
        QString from, to;
        QDate shownFrom, shownTo; // null: shown empty
    };
    const Case cases[] = {
        {"as the editor writes it", "13.12.2026", "11.12.2027", {2026, 12, 13}, {2027, 12, 11}},
        {"as the date dialog writes it", "08.Jan 2027", "08.dez 2027", {2027, 1, 8}, {2027, 12, 8}},
        {"missing", "", "", {}, {}},
        {"marked as missing", "(leer)", "0", {}, {}},
    };
    for (const Case& c : cases) {
        for (Leave leave : {Leave::CloseButton, Leave::Escape, Leave::CloseBox}) {
            SCOPED_TRACE(c.what);
            SCOPED_TRACE(int(leave));
            Header().OrderRangeFrom = c.from;
            Header().OrderRangeTo = c.to;
            const QStringList before = DocumentDump(Station());
            EditShowcases([&](QDialog& editor) {
                auto* from = editor.findChild<QDateEdit*>("dtFrom");
                auto* to = editor.findChild<QDateEdit*>("dtTo");
                for (const auto& [edit, shown] : {std::pair{from, c.shownFrom}, std::pair{to, c.shownTo}}) {
                    if (shown.isValid())
                        EXPECT_EQ(edit->date(), shown);
                    else
                        EXPECT_TRUE(edit->text().trimmed().isEmpty()) << edit->text().toStdString();
                }
                // The user goes through both fields and on.
                from->setFocus(Qt::TabFocusReason);
                QTest::keyClick(from, Qt::Key_Tab);
                to->setFocus(Qt::TabFocusReason);
                QTest::keyClick(to, Qt::Key_Tab);
                if (leave == Leave::CloseButton)
                    QTest::mouseClick(editor.findChild<QPushButton*>("buttonClose"), Qt::LeftButton);
                else if (leave == Leave::Escape)
                    QTest::keyClick(&editor, Qt::Key_Escape);
                else
                    CloseBox(&editor);
                EXPECT_FALSE(editor.isVisible());
            });
            EXPECT_EQ(DumpChanges(before, DocumentDump(Station())), QStringList());
        }
    }
}

TEST_F(ValidityEntryTest, AChangedDateIsStored) {
    Header().OrderRangeFrom = QStringLiteral("08.Jan 2027");
    Header().OrderRangeTo = QStringLiteral("11.12.2027");
    const QStringList before = DocumentDump(Station());
    EditShowcases([&](QDialog& editor) {
        auto* to = editor.findChild<QDateEdit*>("dtTo");
        to->setFocus(Qt::TabFocusReason);
        to->setCurrentSection(QDateTimeEdit::DaySection);
        QTest::keyClick(to, Qt::Key_Up); // one day later
        QTest::mouseClick(editor.findChild<QPushButton*>("buttonClose"), Qt::LeftButton);
    });
    EXPECT_EQ(DumpChanges(before, DocumentDump(Station())),
              Changed(before, QStringLiteral("header"), QStringLiteral("OrderRangeTo"),
                      QStringLiteral("12.12.2027")));

    // A missing date is chosen in the calendar.
    Header().OrderRangeTo.clear();
    const QStringList cleared = DocumentDump(Station());
    EditShowcases([&](QDialog& editor) {
        auto* to = editor.findChild<QDateEdit*>("dtTo");
        to->setDate(QDate(2028, 6, 30)); // as the calendar of the field sets it
        QTest::keyClick(&editor, Qt::Key_Escape);
    });
    EXPECT_EQ(DumpChanges(cleared, DocumentDump(Station())),
              Changed(cleared, QStringLiteral("header"), QStringLiteral("OrderRangeTo"),
                      QStringLiteral("30.06.2028")));
}

// A date typed into a field as it is written: what the user types is stored,
// whether the field showed a date or none; a text that is no date is refused
// with a message and changes nothing.
TEST_F(ValidityEntryTest, ATypedDateIsStoredAsTyped) {
    enum class Start { Tab, TabThenDoubleClickYear, Click, ClickAtEnd, SelectAll, DoubleClickYear };
    struct Case {
        const char* what;
        QString stored;       // the validity's end before
        Start start;          // how the user goes into the field
        QString typed;        // then typed, ended by the key
        Qt::Key end;          // Tab or Enter
        QString expected;     // the end stored afterwards
        bool refused = false; // with the message
    };
    const Case cases[] = {
        {"into an empty field", "", Start::Click, "31.12.2027", Qt::Key_Tab, "31.12.2027"},
        {"into an empty field, Enter", "", Start::Click, "30.06.2028", Qt::Key_Return, "30.06.2028"},
        {"short day and month", "", Start::Click, "3.1.2028", Qt::Key_Tab, "03.01.2028"},
        {"with the month's name", "", Start::Click, "08.Jan 2028", Qt::Key_Tab, "08.01.2028"},
        {"over the whole date", "11.12.2027", Start::SelectAll, "09.11.2027", Qt::Key_Tab, "09.11.2027"},
        {"over the year", "11.12.2027", Start::DoubleClickYear, "2028", Qt::Key_Return, "11.12.2028"},
        {"into a filled field reached by Tab", "11.12.2027", Start::Tab, "24.12.2027", Qt::Key_Return,
         "24.12.2027"},
        {"over the year, reached by Tab", "11.12.2027", Start::TabThenDoubleClickYear, "2028", Qt::Key_Tab,
         "11.12.2028"},
        {"a new date into a filled field", "11.12.2027", Start::Click, "24.12.2027", Qt::Key_Tab,
         "24.12.2027"},
        {"the year taken out and typed anew", "11.12.2027", Start::ClickAtEnd, "\b\b\b\b2028", Qt::Key_Tab,
         "11.12.2028"},
        {"Escape while typing", "11.12.2027", Start::Click, "24.12\x1b", Qt::Key_Tab, "11.12.2027"},
        {"no date", "11.12.2027", Start::SelectAll, "31.02.2028", Qt::Key_Tab, "11.12.2027", true},
        {"half a date", "", Start::Click, "12.20", Qt::Key_Return, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Header().OrderRangeFrom = QStringLiteral("13.12.2026");
        Header().OrderRangeTo = c.stored;
        const QStringList before = DocumentDump(Station());
        QString shown;
        EditShowcases([&](QDialog& editor) {
            auto* to = editor.findChild<QDateEdit*>("dtTo");
            auto* edit = to->findChild<QLineEdit*>();
            ASSERT_NE(edit, nullptr);
            if (c.start == Start::Tab || c.start == Start::TabThenDoubleClickYear) {
                // From the start of the validity on to its end.
                auto* from = editor.findChild<QDateEdit*>("dtFrom");
                from->setFocus(Qt::MouseFocusReason);
                QTest::keyClick(from, Qt::Key_Tab);
                ASSERT_TRUE(to->hasFocus());
            } else {
                to->setFocus(Qt::MouseFocusReason);
            }
            const QPoint year(edit->width() - 12, edit->height() / 2);
            if (c.start == Start::Click)
                QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(4, edit->height() / 2));
            else if (c.start == Start::ClickAtEnd)
                QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(edit->width() - 2, edit->height() / 2));
            else if (c.start == Start::SelectAll)
                QTest::keyClick(to, Qt::Key_A, Qt::ControlModifier);
            else if (c.start != Start::Tab)
                QTest::mouseDClick(edit, Qt::LeftButton, {}, year);
            QTest::keyClicks(to, c.typed);
            QTest::keyClick(to, c.end);
            shown = to->text();
            EXPECT_TRUE(editor.isVisible());
            QTest::mouseClick(editor.findChild<QPushButton*>("buttonClose"), Qt::LeftButton);
        });
        EXPECT_EQ(Header().OrderRangeTo, c.expected);
        EXPECT_EQ(Ui().BoxLog().size(), c.refused ? 1 : 0) << Ui().BoxLog().join(u'\n').toStdString();
        if (c.refused)
            EXPECT_EQ(Ui().BoxLog().value(0),
                      QStringLiteral("Error/Ok: Kein gültiges Datum !\n\nBeispiel: \"13.12.2026\""));
        else
            EXPECT_EQ(shown, c.expected);
        EXPECT_EQ(DumpChanges(before, DocumentDump(Station())),
                  c.expected == c.stored ? QStringList()
                                         : Changed(before, QStringLiteral("header"),
                                                   QStringLiteral("OrderRangeTo"), c.expected));
        Ui().Clear();
    }
}

// The calendar of an empty field opens on today, and Enter there takes it.
TEST_F(ValidityEntryTest, EnterInTheCalendarOfAnEmptyFieldTakesToday) {
    kvx::Environment::SetClock([] { return QDateTime(QDate(2027, 3, 17), QTime(10, 0)); });
    Header().OrderRangeTo.clear();
    const QStringList before = DocumentDump(Station());
    EditShowcases([&](QDialog& editor) {
        auto* to = editor.findChild<QDateEdit*>("dtTo");
        to->setFocus(Qt::MouseFocusReason);
        // The arrow of the field drops the calendar down.
        QTest::mouseClick(to, Qt::LeftButton, {}, QPoint(to->width() - 8, to->height() / 2));
        QCalendarWidget* calendar = to->calendarWidget();
        ASSERT_TRUE(calendar->isVisible());
        QWidget* days = calendar->findChild<QAbstractItemView*>();
        ASSERT_NE(days, nullptr);
        QTest::keyClick(days, Qt::Key_Return);
        EXPECT_FALSE(calendar->isVisible());
        QTest::mouseClick(editor.findChild<QPushButton*>("buttonClose"), Qt::LeftButton);
    });
    EXPECT_EQ(DumpChanges(before, DocumentDump(Station())),
              Changed(before, QStringLiteral("header"), QStringLiteral("OrderRangeTo"),
                      QStringLiteral("17.03.2027")));
}

// A date typed into a date field of a dialog.
void EnterDate(QDialog& dialog, const char* field, const QString& date) {
    TypeDate(dialog.findChild<QDateEdit*>(field), date);
}

// A period that ends before it starts would stand so on every poster: the
// editor names both dates in a box and stays open with them, however the
// planner tries to leave it, until the period is set right. A period of one
// day is a period.
TEST_F(ValidityEntryTest, APeriodEndingBeforeItStartsKeepsTheEditorOpen) {
    enum class Try { CloseButton, Escape, CloseBox, Apply };
    struct Case {
        const char* what;
        QString from, to;  // stored before
        const char* field; // typed into
        QString typed;
        QString box;         // empty: taken
        QString correctedTo; // typed into "dtTo" after the box
    };
    const Case cases[] = {
        {"an end before the start", "14.12.2026", "31.12.2027", "dtTo", "07.12.2026",
         ReversedPeriodBox("14.12.2026", "07.12.2026"), "21.12.2026"},
        {"a start after the end", "14.12.2026", "31.12.2027", "dtFrom", "01.01.2028",
         ReversedPeriodBox("01.01.2028", "31.12.2027"), "01.01.2028"},
        {"a start as the date dialog writes it", "08.Jan 2027", "31.12.2027", "dtTo", "07.01.2027",
         ReversedPeriodBox("08.Jan 2027", "07.01.2027"), "08.01.2027"},
        {"one day", "14.12.2026", "31.12.2027", "dtTo", "14.12.2026", QString(), QString()},
    };
    for (const Case& c : cases) {
        for (Try attempt : {Try::CloseButton, Try::Escape, Try::CloseBox, Try::Apply}) {
            SCOPED_TRACE(c.what);
            SCOPED_TRACE(int(attempt));
            Header().OrderRangeFrom = c.from;
            Header().OrderRangeTo = c.to;
            Ui().Clear();
            bool leftAtOnce = false;
            EditShowcases([&](QDialog& editor) {
                EnterDate(editor, c.field, c.typed);
                if (attempt == Try::CloseButton)
                    QTest::mouseClick(editor.findChild<QPushButton*>("buttonClose"), Qt::LeftButton);
                else if (attempt == Try::Escape)
                    QTest::keyClick(&editor, Qt::Key_Escape);
                else if (attempt == Try::CloseBox)
                    CloseBox(&editor);
                else
                    QTest::mouseClick(editor.findChild<QPushButton*>("buttonSave"), Qt::LeftButton);
                leftAtOnce = !editor.isVisible();
                if (c.box.isEmpty()) {
                    EXPECT_TRUE(Ui().Boxes().empty()) << Ui().BoxLog().join(u'\n').toStdString();
                } else {
                    EXPECT_EQ(Ui().BoxLog(), QStringList({c.box}));
                    EXPECT_TRUE(editor.isVisible());
                    // The planner's dates are still there to correct.
                    EXPECT_EQ(editor.findChild<QDateEdit*>(c.field)->text(), c.typed);
                    EnterDate(editor, "dtTo", c.correctedTo);
                }
                if (editor.isVisible())
                    QTest::mouseClick(editor.findChild<QPushButton*>("buttonClose"), Qt::LeftButton);
                EXPECT_FALSE(editor.isVisible());
            });
            EXPECT_EQ(leftAtOnce, c.box.isEmpty() && attempt != Try::Apply);
            EXPECT_EQ(Ui().Boxes().size(), c.box.isEmpty() ? 0u : 1u)
                << Ui().BoxLog().join(u'\n').toStdString();
            QDate from, to;
            ASSERT_TRUE(kvx::Format::TryStrToValidityDate(Header().OrderRangeFrom, from));
            ASSERT_TRUE(kvx::Format::TryStrToValidityDate(Header().OrderRangeTo, to));
            EXPECT_LE(from, to);
            EXPECT_EQ(Header().OrderRangeTo, c.box.isEmpty() ? c.typed : c.correctedTo);
        }
    }
}

// The order data take their period through two date dialogs: OK with an end
// before the start names both dates, the dialog stays open with them and the
// order header is as it was; the planner corrects the end and OK takes it.
TEST_F(ValidityEntryTest, TheOrderDataRefuseAPeriodEndingBeforeItStarts) {
    Header().OrderRangeFrom = QStringLiteral("14.Dez 2026");
    Header().OrderRangeTo = QStringLiteral("31.Dez 2027");
    // The order data of the order sheet, reached as the controller's cell
    // editing reaches them (the sheet itself is never shown).
    const int sheet = form->PageControl->IndexOfCaption(QStringLiteral("Vitrinenangabe"));
    const auto editOrderData = [&] {
        form->PageControl->SetActivePageIndex(sheet);
        form->CellEditors().EditCell(7, 1, false, form->PageControl);
        form->PageControl->SetActivePageIndex(0);
    };
    Ui().Clear();

    const auto pickEnd = [this](QDialog& order, const QString& typed) {
        Ui().OnDialog([typed](QDialog& date) {
            auto* edit = date.findChild<QLineEdit*>("meDatum");
            TypeInto(edit, QString());
            QTest::keyClicks(edit, typed);
            QTest::keyClick(edit, Qt::Key_Return);
            return date.result();
        });
        QTest::mouseClick(order.findChild<QPushButton*>("btDate2"), Qt::LeftButton);
    };
    const QStringList before = DocumentDump(Station());
    WhenShown<QDialog>([&](QDialog& order) {
        pickEnd(order, QStringLiteral("07.Dez 2026"));
        QTest::mouseClick(order.findChild<QPushButton*>("btOk"), Qt::LeftButton);
        EXPECT_EQ(Ui().BoxLog(), QStringList({ReversedPeriodBox("14.Dez 2026", "07.Dez 2026")}));
        EXPECT_TRUE(order.isVisible());
        EXPECT_EQ(order.findChild<QPushButton*>("btDate2")->text(), QStringLiteral("07.Dez 2026"));
        EXPECT_EQ(DumpChanges(before, DocumentDump(Station())), QStringList());
        QTest::keyClick(&order, Qt::Key_Escape);
        EXPECT_FALSE(order.isVisible());
    });
    editOrderData();
    ASSERT_EQ(Ui().Dialogs().size(), 2u);
    EXPECT_EQ(Ui().Dialogs().back().objectName, QStringLiteral("FormEditPartNumber"));
    EXPECT_EQ(DumpChanges(before, DocumentDump(Station())), QStringList());

    Ui().Clear();
    WhenShown<QDialog>([&](QDialog& order) {
        pickEnd(order, QStringLiteral("21.Dez 2026"));
        QTest::mouseClick(order.findChild<QPushButton*>("btOk"), Qt::LeftButton);
        EXPECT_FALSE(order.isVisible());
    });
    editOrderData();
    EXPECT_TRUE(Ui().Boxes().empty()) << Ui().BoxLog().join(u'\n').toStdString();
    EXPECT_EQ(Header().OrderRangeTo, QStringLiteral("21.Dez 2026"));
    EXPECT_EQ(form->PageControl->Grid(sheet)->Cell(8, 7), QStringLiteral("21.Dez 2026"));
}

} // namespace
} // namespace kvxtest
