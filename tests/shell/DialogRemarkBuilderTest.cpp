/*
 * Tests how a remark such as "Mo bis Fr" or "08., 10.Jan" is put together, first in the builder
 * TRemarkControl alone and then through the editor dialog TFormEditRemarks. The builder collects
 * steps as tokens, derives its text from them and tracks its position in State. The editor feeds
 * it from the weekday list, the connector buttons and the calendar, and shows the text in
 * eRemarkString. That shown text can be changed apart from the tokens, and it is what Ok hands to
 * the first entry of the remarks dialog.
 */
#include <gtest/gtest.h>

#include <QCalendarWidget>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>

#include "CellTestSupport.h"
#include "shell/FormEditRemarks.h"
#include "shell/FormRefers.h"
#include "shell/RemarkControl.h"

namespace {

using kvxtest::Press;

// A step of the builder: "Mo" a weekday, "8.1" a date in 2024, anything else
// a connector word.
void Step(TRemarkControl& builder, const QString& step) {
    // The number is the connector kind handed to AddConnector. "bis" and "-" share kind 2, so they
    // differ only in the word shown.
    static const QMap<QString, int> kinds = {{"ausser", 1}, {"bis", 2},  {"-", 2},    {"und", 3},
                                             {"ab", 5},     {"auch", 6}, {"nicht", 7}};
    if (TRemarkControl::Weekdays().contains(step)) {
        builder.AddWeekday(step);
    } else if (kinds.contains(step)) {
        builder.AddConnector(step, kinds[step]);
    } else {
        // "8.1" splits into day 8 and month 1. A step that gets here needs both parts, because
        // dm[1] is read without a check.
        const QStringList dm = step.split('.');
        builder.AddDate(QDate(2024, dm[1].toInt(), dm[0].toInt()));
    }
}

TEST(RemarkBuilder, StepsBuildTheRemark) {
    // Mode 1 takes weekdays, mode 2 dates. Dates in the same month name it once, at the last one:
    // 8.1 and 10.1 give "08., 10.Jan", but 8.1 and 10.2 give "08.Jan, 10.Feb". A date before "bis"
    // keeps its month even if the next one shares it, as in "08.Jan bis 10.Jan".
    const struct {
        int mode;
        QStringList steps;
        QString text;
        int state; // -99: not checked
    } cases[] = {
        {1, {"Mo", "Di"}, "Mo, Di", 2},
        {1, {"Mo", "bis", "Fr"}, "Mo bis Fr", 2},
        {1, {"Mo", "Di", "bis", "Fr"}, "Mo, Di bis Fr", 2},
        {1, {"Mo", "-", "Fr"}, "Mo - Fr", 2},
        {1, {"ausser", "Sa"}, "ausser Sa", 9},
        {1, {"ausser", "Sa", "So"}, "ausser Sa, So", 2},
        {1, {"ausser", "Sa", "und", "So"}, "ausser Sa und So", 2},
        {1, {"Mo", "bis", "Fr", "ausser", "Mi"}, "Mo bis Fr , ausser Mi", 4},
        {2, {"8.1"}, "08.Jan", 21},
        {2, {"8.1", "10.1"}, "08., 10.Jan", 22},
        {2, {"8.1", "10.1", "12.1"}, "08., 10., 12.Jan", 22},
        {2, {"8.1", "10.2"}, "08.Jan, 10.Feb", 22},
        {2, {"8.1", "bis", "10.1"}, "08.Jan bis 10.Jan", 23},
        {2, {"8.1", "bis", "10.1", "12.1"}, "08.Jan bis 10., 12.Jan", -99},
        {2, {"24.12", "bis", "2.1"}, "24.Dez bis 02.Jan", -99},
        {2, {"ab", "8.1"}, "ab 08.Jan", -99},
        {2, {"nicht", "8.1"}, "nicht 08.Jan", 25},
        {2, {"nicht", "8.1", "10.1"}, "nicht 08., 10.Jan", -99},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.steps.join(' ').toStdString());
        // A new builder for each case keeps tokens and State of the previous one out. Reset sets
        // the mode and has to come before the first step.
        TRemarkControl builder(nullptr);
        builder.Reset(c.mode);
        for (const QString& step : c.steps)
            Step(builder, step);
        EXPECT_EQ(builder.GetText(), c.text);
        if (c.state != -99) {
            EXPECT_EQ(builder.State, c.state);
        }
    }
}

TEST(RemarkBuilder, DateTokensAndNormalising) {
    EXPECT_EQ(TRemarkControl::FormatDate(QDate(2005, 1, 8)), "08.Jan");
    // The zero date gets no special treatment and comes out as "30.Dez". The date replacement test
    // further down relies on this text.
    EXPECT_EQ(TRemarkControl::FormatDate(QDate(1899, 12, 30)), "30.Dez");
    EXPECT_EQ(TRemarkControl::FormatDate(QDate(2024, 3, 1)), "01.Mär");
    TRemarkControl builder(nullptr);
    // The start value is no month, so the "01" below must have come from the call. NormalizeDate
    // returns the day padded to two digits and hands the month number back through this argument.
    QString month = "xx";
    EXPECT_EQ(builder.NormalizeDate(" 8.Jan,", month, true), "08.Jan, ");
    EXPECT_EQ(month, "01");
    EXPECT_EQ(builder.NormalizeDate("bis", month, true), "");
    EXPECT_EQ(month, "01"); // no day: the month stays
    // A day without a month sets the month to "00", whereas a word without a day leaves it alone.
    EXPECT_EQ(builder.NormalizeDate("12.", month, true), "12.");
    EXPECT_EQ(month, "00");
    // JoinWord supplies what goes before the word: a comma and a blank for "ausser", only a blank
    // for "bis".
    EXPECT_EQ(TRemarkControl::JoinWord("ausser"), ", ausser");
    EXPECT_EQ(TRemarkControl::JoinWord("bis"), " bis");
    // Besides the commas, the blanks at both ends go as well.
    EXPECT_EQ(TRemarkControl::RemoveChar(',', " a,b, "), "ab");
}

TEST(RemarkBuilder, RestoreFromAPresetText) {
    // LoadRemark splits the preset into tokens and builds Text anew from them. Three texts come
    // back unchanged; "08., 10.Jan 2024" loses its year.
    const QList<std::pair<QString, QString>> cases = {
        {"Mo, Di bis Fr", "Mo, Di bis Fr"},
        {"ausser Sa, So", "ausser Sa, So"},
        {"08., 10.Jan 2024", "08., 10.Jan"},
        {"nicht 08.Jan", "nicht 08.Jan"},
    };
    for (const auto& [preset, text] : cases) {
        SCOPED_TRACE(preset.toStdString());
        TRemarkControl builder(nullptr);
        builder.LoadRemark(preset);
        EXPECT_EQ(builder.Text, text);
    }
    TRemarkControl empty(nullptr);
    // An empty preset leaves no tokens and State 0, not one of the states that a step leads to.
    empty.LoadRemark(QString());
    EXPECT_TRUE(empty.Tokens.isEmpty());
    EXPECT_EQ(empty.State, 0);
}

// Runs the editor from the remarks form that Editors() keeps, without opening a cell first. The
// form outlives the editor, so the tests can read eEntry1 once EditFirstEntry has returned.
class DialogRemarkEditorTest : public kvxtest::CellTest {
protected:
    // The remarks dialog's "Bearbeiten" on an empty first entry, with the
    // steps run in the remark editor.
    void EditFirstEntry(std::function<void(TFormEditRemarks&)> steps, const QString& button = "btOk") {
        // Registered before the click, because the click opens the editor and returns only after
        // it has closed.
        Ui().OnDialog([=](QDialog& dialog) {
            steps(static_cast<TFormEditRemarks&>(dialog));
            return Press(button)(dialog);
        });
        Editors().FormRefers()->findChild<QPushButton*>("btEdit1")->click();
    }
    static void Day(TFormEditRemarks& d, int row) {
        d.lbDays->setCurrentRow(row);
        // Setting the row does not raise a double click, so the signal is sent by hand. It carries
        // the current item, which is why the row is set first. Row 0 is "Mo", row 4 "Fr" and row 6
        // "So".
        Q_EMIT d.lbDays->itemDoubleClicked(d.lbDays->currentItem());
    }
    static void Connector(TFormEditRemarks& d, const QString& name) {
        d.findChild<QPushButton*>(name)->click();
    }
};

TEST_F(DialogRemarkEditorTest, AFreshEditorWaitsForTheFirstStep) {
    EditFirstEntry([](TFormEditRemarks& d) {
        EXPECT_TRUE(d.eRemarkString->text().isEmpty());
        EXPECT_TRUE(d.rbWeekDay->isChecked());
        EXPECT_FALSE(d.btOk->isEnabled());
        for (QPushButton* button : d.ConnectorButtons())
            EXPECT_TRUE(button->isEnabled()) << button->objectName().toStdString();
        Day(d, 0);
        EXPECT_TRUE(d.btOk->isEnabled());
        // The spelling is that of the object name in the form; findChild would return null for a
        // corrected one. This button adds "bis".
        Connector(d, "btConntector2");
        Day(d, 4);
        EXPECT_EQ(d.eRemarkString->text(), "Mo bis Fr");
    });
    EXPECT_EQ(Editors().FormRefers()->eEntry1->text(), "Mo bis Fr");
}

TEST_F(DialogRemarkEditorTest, ModesClearTheTextAndClearDisablesOk) {
    EditFirstEntry(
        [](TFormEditRemarks& d) {
            Day(d, 0);
            // Changing the mode throws away the weekday already entered and puts the builder at
            // State 20, the start of date mode. The first date takes it on to 21, as in the table
            // above.
            d.rbDate->setChecked(true);
            EXPECT_TRUE(d.eRemarkString->text().isEmpty());
            EXPECT_TRUE(d.RemarkControl->Tokens.isEmpty());
            EXPECT_EQ(d.RemarkControl->State, 20);
            d.mcDate->setSelectedDate(QDate(2024, 1, 8));
            d.Button1->click();
            EXPECT_EQ(d.eRemarkString->text(), "08.Jan");
            d.btClear->click();
            EXPECT_FALSE(d.btOk->isEnabled());
            // Clearing empties the remark but keeps the mode: State returns to 20, not to 0.
            EXPECT_EQ(d.RemarkControl->State, 20);
        },
        "btAbbrechen");
    EXPECT_EQ(Editors().FormRefers()->eEntry1->text(), ""); // cancelled: the entry stays empty
}

TEST_F(DialogRemarkEditorTest, ABlankResultIsNotTakenOver) {
    EditFirstEntry([](TFormEditRemarks& d) {
        d.rbFreeText->setEnabled(true);
        d.rbFreeText->setChecked(true);
        // Free text is the mode in which the user may type into the remark line. Ok closes the
        // editor with blanks only, but the entry does not receive them.
        EXPECT_FALSE(d.eRemarkString->isReadOnly());
        d.eRemarkString->setText("   ");
    });
    EXPECT_EQ(Editors().FormRefers()->eEntry1->text(), "");
}

TEST_F(DialogRemarkEditorTest, ReplacingAWeekdayChangesOnlyTheShownText) {
    EditFirstEntry([](TFormEditRemarks& d) {
        Day(d, 0);
        Day(d, 1);
        Day(d, 2);
        ASSERT_EQ(d.eRemarkString->text(), "Mo, Di, Mi");
        // In "Mo, Di, Mi" position 4 is the D, and four characters reach past the comma and the
        // blank. The double click handler reduces this to "Di".
        d.eRemarkString->setSelection(4, 4); // "Di, " with its comma
        d.eRemarkStringDblClick();
        EXPECT_EQ(d.SelectedText, "Di");
        // The menu lists the weekdays in the order of the list, so action 4 is "Fr" and action 5
        // "Sa". WeekDayClick replaces the selection in the line and leaves the builder alone.
        d.WeekDayClick(d.PopupMenuDays->actions()[4]);
        EXPECT_EQ(d.eRemarkString->text(), "Mo, Fr, Mi");
        EXPECT_EQ(d.RemarkControl->Text, "Mo, Di, Mi"); // the tokens stay
        // The next step shows the builder's text again.
        Day(d, 6);
        // The text is built from the tokens again, so "Fr" is lost and "Di" is back.
        EXPECT_EQ(d.eRemarkString->text(), "Mo, Di, Mi, So");
        d.eRemarkString->setSelection(0, 2);
        d.WeekDayClick(d.PopupMenuDays->actions()[5]);
    });
    // "Sa" was put only into the shown line, after the last step. Finding it here proves that Ok
    // takes the line and not the builder's text.
    EXPECT_EQ(Editors().FormRefers()->eEntry1->text(), "Sa, Di, Mi, So");
}

TEST_F(DialogRemarkEditorTest, ADateIsReplacedWithThePickedOne) {
    EditFirstEntry([this](TFormEditRemarks& d) {
        d.rbDate->setChecked(true);
        d.mcDate->setSelectedDate(QDate(2024, 1, 8));
        d.Button1->click();
        ASSERT_EQ(d.eRemarkString->text(), "08.Jan");
        // The date window closed without its button: the builder's date,
        // none taken yet, is the zero date.
        d.eRemarkString->setSelection(0, 6);
        d.Datumndern1Click();
        EXPECT_EQ(d.eRemarkString->text(), "30.Dez ");
        // This handler is for the date window that Datumndern1Click opens from within the editor's
        // own steps.
        Ui().OnDialog([](QDialog& window) {
            window.findChild<QCalendarWidget*>("Calendar")->setSelectedDate(QDate(2024, 3, 5));
            return Press("Button1")(window);
        });
        d.eRemarkString->setSelection(0, 6);
        d.Datumndern1Click();
        // Each replacement adds a blank after the date. The selection covers the six characters of
        // "30.Dez" but not the blank behind it, so the second round ends with two.
        EXPECT_EQ(d.eRemarkString->text(), "05.Mär  ");
    });
}

TEST_F(DialogRemarkEditorTest, ADoubleClickOnNothingOpensNoMenu) {
    EditFirstEntry(
        [](TFormEditRemarks& d) {
            d.eRemarkString->deselect();
            d.eRemarkStringDblClick();
            // With nothing selected the handler stops early: no word is remembered and neither the
            // weekday nor the date menu opens.
            EXPECT_TRUE(d.SelectedText.isEmpty());
            EXPECT_FALSE(d.PopupMenuDays->isVisible());
            EXPECT_FALSE(d.PopupDates->isVisible());
        },
        "btAbbrechen");
}

} // namespace
