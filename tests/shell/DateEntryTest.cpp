// Dates as the user types them: the date dialog of the order data (the
// validity of the sample station's posters), the date picker of the remark
// editor and the remark editor's calendar menu.

#include <QCalendarWidget>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

#include "MainGridTestSupport.h"
#include "shell/FormEditRemarks.h"
#include "shell/FormRefers.h"
#include "shell/FrameDateChange.h"
#include "shell/RemarkControl.h"

namespace kvxtest {
namespace {

class DateEntryTest : public SampleGridTest {
protected:
    // A field of the order header, as the dump shows it.
    QString HeaderField(const QString& field) {
        return DumpLine(DocumentDump(Station()), QStringLiteral("header"))
            .section(u'\t' + field + u'=', 1)
            .section(u'\t', 0, 0);
    }
    // Opens the order data on the order page, lets the steps act in the date
    // dialog of the first validity date, and closes the order data with OK.
    void PickFirstDate(std::function<void(QDialog&)> steps) {
        form->PageControl->SetActivePageIndex(
            form->PageControl->IndexOfCaption(QStringLiteral("Vitrinenangabe")));
        Ui().OnDialog([&](QDialog& order) {
            Ui().OnDialog([&](QDialog& date) {
                steps(date);
                return date.result();
            });
            QTest::mouseClick(order.findChild<QPushButton*>("btDate1"), Qt::LeftButton);
            QTest::mouseClick(order.findChild<QPushButton*>("btOk"), Qt::LeftButton);
            return order.result();
        });
        form->CellEditors().EditCell(7, 1, false, form->PageControl);
        form->PageControl->SetActivePageIndex(0);
    }
};

const QString kBadDate = QStringLiteral("Error/Ok: Kein gültiges Datum !\n\nBeispiel: \"08.Jan 2005\"");

// The mask takes a day of up to two digits, the dot, three letters, a blank
// and four digits; only the month is checked, and a one-digit day gets its
// leading zero.
TEST_F(DateEntryTest, TheDateIsTypedInTheFormOfItsMaskAndOnlyItsMonthIsChecked) {
    struct Case {
        QString typed;
        QString shown;  // what the edit shows after the keys
        QString stored; // empty: refused with the box
    };
    const Case cases[] = {
        {"08.Jan 2005", "08.Jan 2005", "08.Jan 2005"},
        {"08.jan 2005", "08.jan 2005", "08.jan 2005"},
        {"08.MÄR 2005", "08.MÄR 2005", "08.MÄR 2005"},
        {"8.Dez 2026", "8.Dez 2026", "08.Dez 2026"},
        {"99.Jan 0000", "99.Jan 0000", "99.Jan 0000"},
        {"31.Feb 2005", "31.Feb 2005", "31.Feb 2005"},
        // Keys the mask does not take are not taken.
        {"08x.Jan 2005", "08.Jan 2005", "08.Jan 2005"},
        {"13.12.2026", "13.122", ""},
        {"08.Jam 2005", "08.Jam 2005", ""},
        {"08.Jan", "08.Jan", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        Ui().Clear();
        const QString before = HeaderField(QStringLiteral("OrderRangeFrom"));
        QString shown, caption;
        PickFirstDate([&](QDialog& date) {
            auto* edit = date.findChild<QLineEdit*>("meDatum");
            caption = date.windowTitle();
            TypeInto(edit, QString());
            QTest::keyClicks(edit, c.typed);
            shown = edit->text();
            if (const QString folder = qEnvironmentVariable("KVX_SHOTS"); !folder.isEmpty() && &c == cases)
                date.grab().save(folder + QStringLiteral("/date-dialog.png"));
            // Enter in the date edit acts as OK.
            QTest::keyClick(edit, Qt::Key_Return);
            EXPECT_FALSE(date.isVisible());
        });
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(caption, QStringLiteral("Datum bearbeiten: ") + Controller().VersionText);
        EXPECT_EQ(HeaderField(QStringLiteral("OrderRangeFrom")), c.stored.isEmpty() ? before : c.stored);
        EXPECT_EQ(Ui().BoxLog(), c.stored.isEmpty() ? QStringList{kBadDate} : QStringList());
    }
}

// OK on the date the dialog shows takes it, whichever form the order header
// keeps it in; the header keeps its date as it was.
TEST_F(DateEntryTest, TheShownDateIsTakenAsItStands) {
    const struct {
        QString stored;
        QString shown;
    } cases[] = {
        {QStringLiteral("08.Jan 2027"), QStringLiteral("08.Jan 2027")},
        // The form the showcase editor stores is shown with the month's name.
        {QStringLiteral("13.12.2026"), QStringLiteral("13.Dez 2026")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.toStdString());
        Ui().Clear();
        Station().OrderHeader->OrderRangeFrom = c.stored;
        QString shown;
        PickFirstDate([&](QDialog& date) {
            auto* edit = date.findChild<QLineEdit*>("meDatum");
            shown = edit->text();
            QTest::mouseClick(date.findChild<QPushButton*>("btOk"), Qt::LeftButton);
        });
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(HeaderField(QStringLiteral("OrderRangeFrom")), c.stored);
        EXPECT_EQ(Ui().BoxLog(), QStringList());
    }
}

// The remark editor of an empty entry of the first train's remarks.
class RemarkDateTest : public SampleGridTest {
protected:
    void EditEmptyEntry(std::function<void(TFormEditRemarks&)> steps) {
        Ui().OnDialog([&](QDialog& refers) {
            WhenShown<TFormEditRemarks>(steps);
            QTest::mouseClick(refers.findChild<QPushButton*>("btEdit3"), Qt::LeftButton);
            QTest::mouseClick(refers.findChild<QPushButton*>("btOk"), Qt::LeftButton);
            return refers.result();
        });
        DoubleClick(3, 2);
    }
    // The point of a day of the shown month in a calendar's table.
    static QPoint DayAt(QCalendarWidget* calendar, int day) {
        auto* table = calendar->findChild<QTableView*>();
        QAbstractItemModel* model = table->model();
        for (int r = 1; r < model->rowCount(); ++r)
            for (int c = 1; c < model->columnCount(); ++c) {
                const QModelIndex index = model->index(r, c);
                // Days of the neighbouring months stand in the first and last rows.
                if (model->data(index).toInt() == day && !(r == 1 && day > 20) && !(r > 4 && day < 15))
                    return table->visualRect(index).center();
            }
        ADD_FAILURE() << "no day " << day;
        return {};
    }
    static QWidget* DaysOf(QCalendarWidget* calendar) {
        return calendar->findChild<QTableView*>()->viewport();
    }
    // A menu item chosen as the user chooses it.
    static void Choose(QMenu* menu, const QString& itemName) {
        ASSERT_TRUE(menu->isVisible()) << "no menu for " << itemName.toStdString();
        for (QAction* action : menu->actions()) {
            if (action->objectName() == itemName) {
                QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier,
                                  menu->actionGeometry(action).center());
                return;
            }
        }
        ADD_FAILURE() << "no item " << itemName.toStdString();
    }
};

TEST_F(RemarkDateTest, TheCalendarMenuTakesTheDayThatWasRightClicked) {
    const QStringList before = DocumentDump(Station());
    QString remark;
    EditEmptyEntry([&](TFormEditRemarks& d) {
        QTest::mouseClick(d.rbDate, Qt::LeftButton, Qt::NoModifier, QPoint(6, d.rbDate->height() / 2));
        d.mcDate->setCurrentPage(2027, 3);
        QWidget* days = DaysOf(d.mcDate);
        for (int day : {12, 19}) {
            const QPoint at = DayAt(d.mcDate, day);
            QTest::mouseClick(days, Qt::RightButton, Qt::NoModifier, at);
            QContextMenuEvent menu(QContextMenuEvent::Mouse, at, days->mapToGlobal(at));
            QCoreApplication::sendEvent(days, &menu);
            Choose(d.findChild<QMenu*>("ChooseDate"), QStringLiteral("MenuItem1"));
        }
        remark = d.eRemarkString->text();
        QTest::mouseClick(d.btOk, Qt::LeftButton);
    });
    EXPECT_EQ(remark, QStringLiteral("12., 19.Mär"));
    EXPECT_EQ(DumpChanges(before, DocumentDump(Station())),
              Changed(before, TrainLine(2), {{"Anno", TrainAt(2).Anno}}));
    EXPECT_TRUE(TrainAt(2).Anno.contains(QStringLiteral("12., 19.Mär")));
}

TEST_F(RemarkDateTest, EnterInTheDatePickerTakesItsDate) {
    QString remark;
    EditEmptyEntry([&](TFormEditRemarks& d) {
        QTest::mouseClick(d.rbDate, Qt::LeftButton, Qt::NoModifier, QPoint(6, d.rbDate->height() / 2));
        d.mcDate->setCurrentPage(2027, 3);
        QTest::mouseClick(DaysOf(d.mcDate), Qt::LeftButton, Qt::NoModifier, DayAt(d.mcDate, 8));
        QTest::mouseClick(d.Button1, Qt::LeftButton);
        ASSERT_EQ(d.eRemarkString->text(), QStringLiteral("08.Mär"));
        // A double click on the date offers "Datum ändern..."; the picker
        // takes the day chosen with the keys when Enter is pressed.
        Ui().OnDialog([](QDialog& picker) {
            auto* calendar = static_cast<TFrameDateChange&>(picker).Calendar;
            calendar->setSelectedDate(QDate(2027, 4, 20));
            QWidget* days = DaysOf(calendar);
            QTest::keyClick(days, Qt::Key_Right);
            QTest::keyClick(days, Qt::Key_Return);
            EXPECT_FALSE(picker.isVisible());
            return picker.result();
        });
        QTest::mouseDClick(d.eRemarkString, Qt::LeftButton, Qt::NoModifier,
                           QPoint(8, d.eRemarkString->height() / 2));
        QCoreApplication::processEvents();
        Choose(d.PopupDates, QStringLiteral("Datumndern1"));
        remark = d.eRemarkString->text();
        QTest::mouseClick(d.btOk, Qt::LeftButton);
    });
    EXPECT_EQ(remark.trimmed(), QStringLiteral("21.Apr"));
    EXPECT_EQ(TrainAt(2).Anno.split(u'\n').value(2).trimmed(), QStringLiteral("21.Apr"));
}

} // namespace
} // namespace kvxtest
