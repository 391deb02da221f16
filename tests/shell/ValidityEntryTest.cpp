// The validity of the posters in the showcase editor, opened from the main
// window on the sample station: shown as stored, kept unless the user
// changes it.

#include <QApplication>
#include <QDateEdit>
#include <QPushButton>

#include "MainGridTestSupport.h"

namespace kvxtest {
namespace {

class ValidityEntryTest : public SampleGridTest {
protected:
    TVLShowCase& Header() { return *TVLDataToGrid::Instance()->OrderHeader; }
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
            const QStringList before = DocumentDump();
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
            EXPECT_EQ(DumpChanges(before, DocumentDump()), QStringList());
        }
    }
}

TEST_F(ValidityEntryTest, AChangedDateIsStored) {
    Header().OrderRangeFrom = QStringLiteral("08.Jan 2027");
    Header().OrderRangeTo = QStringLiteral("11.12.2027");
    const QStringList before = DocumentDump();
    EditShowcases([&](QDialog& editor) {
        auto* to = editor.findChild<QDateEdit*>("dtTo");
        to->setFocus(Qt::TabFocusReason);
        to->setCurrentSection(QDateTimeEdit::DaySection);
        QTest::keyClick(to, Qt::Key_Up); // one day later
        QTest::mouseClick(editor.findChild<QPushButton*>("buttonClose"), Qt::LeftButton);
    });
    EXPECT_EQ(DumpChanges(before, DocumentDump()),
              Changed(before, QStringLiteral("header"), QStringLiteral("OrderRangeTo"),
                      QStringLiteral("12.12.2027")));

    // A missing date is chosen in the calendar.
    Header().OrderRangeTo.clear();
    const QStringList cleared = DocumentDump();
    EditShowcases([&](QDialog& editor) {
        auto* to = editor.findChild<QDateEdit*>("dtTo");
        to->setDate(QDate(2028, 6, 30)); // as the calendar of the field sets it
        QTest::keyClick(&editor, Qt::Key_Escape);
    });
    EXPECT_EQ(DumpChanges(cleared, DocumentDump()),
              Changed(cleared, QStringLiteral("header"), QStringLiteral("OrderRangeTo"),
                      QStringLiteral("30.06.2028")));
}

} // namespace
} // namespace kvxtest
