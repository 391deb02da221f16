/*
 * Exercises the user-interface layer in two forms: a scripted one that answers from queues and
 * records what it was asked, and the Qt one with real modal windows. The scripted tests load their
 * answers first, then make the calls and read the record back. The Qt tests cannot act after a
 * call, because a modal box blocks its caller, so they queue a zero timer beforehand whose
 * callback runs in the box's own event loop and operates it from there. The active interface is
 * shared state behind kvx::ui(), so a test that swaps it has to put the former one back.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include "common/TestSupport.h"
#include "platform/QtUi.h"
#include "platform/ScriptedUi.h"
#include "platform/Ui.h"

using kvx::MsgButtons;
using kvx::MsgKind;
using kvx::MsgResult;
using ::testing::ElementsAre;

namespace {

// A small dialog as the program's dialogs are: named controls, OK accepts.
class NameDialog : public QDialog {
public:
    // The object names matter more than the captions here: a script gets just a QDialog& and
    // reaches the controls through findChild with "edName" and "btOk".
    NameDialog() {
        setObjectName(QStringLiteral("FormName"));
        setWindowTitle(QStringLiteral("Name"));
        edit = new QLineEdit(this);
        edit->setObjectName(QStringLiteral("edName"));
        ok = new QPushButton(QStringLiteral("&Ok"), this);
        ok->setObjectName(QStringLiteral("btOk"));
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(edit);
        layout->addWidget(ok);
        // The text is copied before accept() ends the dialog, so it is ready once ExecDialog
        // returns. A cancelled dialog never comes here and leaves the copy as it was.
        connect(ok, &QPushButton::clicked, this, [this] {
            accepted = edit->text();
            accept();
        });
    }
    // Counts how often the dialog really appeared, which tells a run with a script from one that
    // was cancelled without being shown.
    void showEvent(QShowEvent* e) override {
        ++shown;
        QDialog::showEvent(e);
    }
    // Both controls have the dialog as their parent, which deletes them; these pointers own
    // nothing.
    QLineEdit* edit;
    QPushButton* ok;
    QString accepted;
    int shown = 0;
};

} // namespace

// Two answers serve five boxes. The error box has just an OK button and takes nothing from the
// queue, so Yes goes to the first question and Cancel to the warning after it. The fourth box
// finds the queue empty.
TEST(ScriptedUi, RecordsEveryBoxInOrderAndAnswersFromTheScript) {
    // The sandbox makes its scripted interface the one kvx::ui() returns, so the calls below go
    // through the global access while the record is read from the sandbox's object.
    kvxtest::Sandbox sandbox;
    kvx::ScriptedUi& ui = sandbox.Ui();
    ui.Answer(MsgResult::Yes).Answer(MsgResult::Cancel);

    kvx::ui().Error(QStringLiteral("Das Gleis konnte nicht geöffnet werden!"));
    EXPECT_TRUE(kvx::ui().Confirm(QStringLiteral("Wollen Sie die aktuellen Daten speichern")));
    EXPECT_EQ(kvx::ui().Message(MsgKind::Warning, QStringLiteral("Weiter?"), MsgButtons::YesNoCancel),
              MsgResult::Cancel);
    // The script has run out: questions get the default answer, No.
    EXPECT_FALSE(kvx::ui().Confirm(QStringLiteral("Sind Sie sicher?")));
    // A caption passed by the caller replaces the one derived from the kind of box, as the check
    // of the fifth box's caption shows.
    kvx::ui().Message(MsgKind::Information, QStringLiteral("Fertig"), MsgButtons::Ok,
                      QStringLiteral("Korvanex"));

    EXPECT_THAT(ui.BoxLog(), ElementsAre("Error/Ok: Das Gleis konnte nicht geöffnet werden!",
                                         "Confirmation/YesNo: Wollen Sie die aktuellen Daten speichern",
                                         "Warning/YesNoCancel: Weiter?",
                                         "Confirmation/YesNo: Sind Sie sicher?", "Information/Ok: Fertig"));
    EXPECT_THAT(ui.BoxTexts(), ElementsAre("Das Gleis konnte nicht geöffnet werden!",
                                           "Wollen Sie die aktuellen Daten speichern", "Weiter?",
                                           "Sind Sie sicher?", "Fertig"));
    ASSERT_EQ(ui.Boxes().size(), 5u);
    EXPECT_EQ(ui.Boxes()[0].caption, QStringLiteral("Fehler"));
    EXPECT_EQ(ui.Boxes()[1].caption, QStringLiteral("Bestätigen"));
    EXPECT_EQ(ui.Boxes()[1].answer, MsgResult::Yes);
    EXPECT_EQ(ui.Boxes()[2].caption, QStringLiteral("Warnung"));
    EXPECT_EQ(ui.Boxes()[4].caption, QStringLiteral("Korvanex"));
    EXPECT_EQ(ui.UnusedAnswers(), 0u);
}

// Cancel becomes No in a box with Yes and No, and Ok becomes Cancel where there is a Cancel
// button. An answer is used up even when it is replaced: were one left in the queue, box "c" would
// take it and give No instead of the default Yes.
TEST(ScriptedUi, AnswersABoxCannotGiveBecomeClosingIt) {
    kvx::ScriptedUi ui;
    ui.Answer(MsgResult::Cancel).Answer(MsgResult::Ok);
    EXPECT_EQ(ui.Message(MsgKind::Confirmation, "a", MsgButtons::YesNo), MsgResult::No);
    EXPECT_EQ(ui.Message(MsgKind::Confirmation, "b", MsgButtons::YesNoCancel), MsgResult::Cancel);
    ui.SetDefaultAnswer(MsgResult::Yes);
    EXPECT_EQ(ui.Message(MsgKind::Confirmation, "c", MsgButtons::YesNo), MsgResult::Yes);
    // The default answer is Yes by now, but a box with just an OK button still gives Ok.
    EXPECT_EQ(ui.Message(MsgKind::Error, "d"), MsgResult::Ok);
}

// The two queues mark a cancel differently: std::nullopt for an input box, since an empty text is
// a possible input, and an empty string for a path dialog.
TEST(ScriptedUi, InputBoxesAndPathDialogs) {
    kvx::ScriptedUi ui;
    ui.AnswerInput(QStringLiteral("Gleis 7")).AnswerInput(std::nullopt);
    ui.AnswerPath(QStringLiteral("/data/Mainz.xml")).AnswerPath(QString());

    QString text = QStringLiteral("alt");
    EXPECT_TRUE(ui.InputBox(QStringLiteral("Umbenennen"), QStringLiteral("Neuer Name:"), text));
    EXPECT_EQ(text, QStringLiteral("Gleis 7"));
    EXPECT_FALSE(ui.InputBox(QStringLiteral("Umbenennen"), QStringLiteral("Noch einmal:"), text));
    EXPECT_EQ(text, QStringLiteral("Gleis 7")) << "cancel leaves the text alone";
    EXPECT_THAT(ui.InputPrompts(), ElementsAre("Neuer Name:", "Noch einmal:"));

    // The members are filled by position: the second is the folder and the fourth the filter,
    // which the checks on the recorded request rely on.
    kvx::FileDialogRequest open{QString(),
                                QStringLiteral("/import/"),
                                QStringLiteral("*.xml"),
                                QStringLiteral("XML-Datei (*.xml)|*.xml"),
                                QStringLiteral("XML"),
                                QString()};
    // One queue of paths serves the open, save and folder dialogs in the order of the calls: the
    // open dialog takes the Mainz path, the save dialog the empty one, and the folder dialog finds
    // none and counts as cancelled.
    EXPECT_EQ(ui.OpenFileName(open), QStringLiteral("/data/Mainz.xml"));
    EXPECT_EQ(ui.SaveFileName(open), QString());
    EXPECT_EQ(ui.FolderName(QStringLiteral("Ordner"), QStringLiteral("/pdf/")), QString())
        << "script ran out";
    ASSERT_EQ(ui.PathDialogs().size(), 3u);
    EXPECT_EQ(ui.PathDialogs()[0].kind, kvx::ScriptedUi::PathKind::Open);
    EXPECT_EQ(ui.PathDialogs()[0].request.folder, QStringLiteral("/import/"));
    EXPECT_EQ(ui.PathDialogs()[0].request.filter, QStringLiteral("XML-Datei (*.xml)|*.xml"));
    EXPECT_EQ(ui.PathDialogs()[1].kind, kvx::ScriptedUi::PathKind::Save);
    EXPECT_EQ(ui.PathDialogs()[2].kind, kvx::ScriptedUi::PathKind::Folder);
    EXPECT_EQ(ui.PathDialogs()[2].request.folder, QStringLiteral("/pdf/"));
}

// The script is called while the dialog is visible, and what it returns becomes the result of
// ExecDialog. The click runs the dialog's own handler at once, so d.result() is already Accepted
// when it is read. A script serves one dialog, so the second ExecDialog has none.
TEST(ScriptedUi, ADialogIsShownToTheScriptThatUsesItsControls) {
    kvx::ScriptedUi ui;
    NameDialog dialog;
    ui.OnDialog([](QDialog& d) {
        EXPECT_TRUE(d.isVisible());
        d.findChild<QLineEdit*>(QStringLiteral("edName"))->setText(QStringLiteral("Köln Hbf"));
        d.findChild<QPushButton*>(QStringLiteral("btOk"))->click();
        return d.result();
    });
    EXPECT_EQ(ui.ExecDialog(dialog), QDialog::Accepted);
    EXPECT_EQ(dialog.accepted, QStringLiteral("Köln Hbf"));
    EXPECT_EQ(dialog.shown, 1);
    EXPECT_FALSE(dialog.isVisible());

    // Without a script the dialog is cancelled unseen.
    EXPECT_EQ(ui.ExecDialog(dialog), QDialog::Rejected);
    // Still 1 from the first run: the second one raised no show event, yet it is recorded below
    // with its result.
    EXPECT_EQ(dialog.shown, 1);
    ASSERT_EQ(ui.Dialogs().size(), 2u);
    EXPECT_EQ(ui.Dialogs()[0].objectName, QStringLiteral("FormName"));
    EXPECT_EQ(ui.Dialogs()[0].result, int(QDialog::Accepted));
    EXPECT_EQ(ui.Dialogs()[1].result, int(QDialog::Rejected));
}

TEST(ScriptedUi, MailtoLinksAreRecorded) {
    kvx::ScriptedUi ui;
    EXPECT_TRUE(ui.OpenMailto(QStringLiteral("mailto:support@example.org?subject=Korvanex")));
    EXPECT_THAT(ui.MailtoLinks(), ElementsAre("mailto:support@example.org?subject=Korvanex"));
}

// Guards may nest. An inner one that ends must not take the busy cursor away from the outer one,
// so each puts back the state it found instead of simply switching the cursor off.
TEST(Ui, BusyCursorGuardRestoresTheCursorItFound) {
    kvxtest::Sandbox sandbox;
    kvx::ScriptedUi& ui = sandbox.Ui();
    EXPECT_FALSE(ui.BusyCursorShown());
    {
        kvx::BusyCursor busy;
        EXPECT_TRUE(ui.BusyCursorShown());
        {
            kvx::BusyCursor inner;
            EXPECT_TRUE(ui.BusyCursorShown());
        }
        EXPECT_TRUE(ui.BusyCursorShown()) << "the outer step still runs";
    }
    EXPECT_FALSE(ui.BusyCursorShown());
    // The nested pair counts as one, since the inner guard found the cursor already busy.
    EXPECT_EQ(ui.BusyCursorCount(), 1);
    // Also when the step ends with an exception.
    try {
        // Unwinding the stack destroys the guard before the handler runs, so the cursor is back
        // without any call in the catch block.
        kvx::BusyCursor busy;
        throw std::runtime_error("x");
    } catch (const std::runtime_error&) {
    }
    EXPECT_FALSE(ui.BusyCursorShown());
}

// Each swap hands back the interface that was active until then, so callers can restore it in
// reverse order. The last call does so before a and b are destroyed; otherwise kvx::ui() would
// refer to a dead object in later tests.
TEST(Ui, SetUiReturnsTheOneBefore) {
    kvx::ScriptedUi a;
    kvx::ScriptedUi b;
    kvx::Ui* outer = kvx::setUi(&a);
    EXPECT_EQ(&kvx::ui(), &a);
    EXPECT_EQ(kvx::setUi(&b), &a);
    EXPECT_EQ(&kvx::ui(), &b);
    EXPECT_EQ(kvx::setUi(outer), &b);
}

// The program's filters alternate label and pattern, separated by "|". A label that already shows
// its pattern in brackets is kept as it is, else the pattern is added: "Bilder|*.bmp;*.jpg"
// becomes "Bilder (*.bmp *.jpg)", with blanks for the semicolons. Pairs are joined by ";;", and a
// label without a pattern passes unchanged.
TEST(QtUi, FiltersOfTheProgramBecomeQtFilters) {
    EXPECT_EQ(kvx::QtUi::QtFilter(QStringLiteral("CSV-Datei (*.csv)|*.csv")),
              QStringLiteral("CSV-Datei (*.csv)"));
    EXPECT_EQ(kvx::QtUi::QtFilter(QStringLiteral("XML-Datei (*.xml)|*.xml|Alle Dateien|*.*")),
              QStringLiteral("XML-Datei (*.xml);;Alle Dateien (*.*)"));
    EXPECT_EQ(kvx::QtUi::QtFilter(QStringLiteral("Bilder|*.bmp;*.jpg")),
              QStringLiteral("Bilder (*.bmp *.jpg)"));
    EXPECT_EQ(kvx::QtUi::QtFilter(QStringLiteral("Bilder (*.bmp)")), QStringLiteral("Bilder (*.bmp)"));
}

TEST(QtUi, MessageBoxesHaveGermanButtons) {
    kvx::QtUi ui;
    struct Case {
        MsgButtons buttons;
        QStringList texts;
        QString press;
        MsgResult result;
    };
    const Case cases[] = {
        {MsgButtons::Ok, {"OK"}, "OK", MsgResult::Ok},
        {MsgButtons::YesNo, {"Ja", "Nein"}, "Nein", MsgResult::No},
        {MsgButtons::YesNo, {"Ja", "Nein"}, "Ja", MsgResult::Yes},
        {MsgButtons::YesNoCancel, {"Ja", "Nein", "Abbrechen"}, "Abbrechen", MsgResult::Cancel},
    };
    for (const Case& c : cases) {
        QStringList seen;
        QString title;
        // Has to be queued before Message, which returns only after the box is closed. Capturing
        // locals by reference works because they outlive that call.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            title = box->windowTitle();
            QAbstractButton* toPress = nullptr;
            for (QAbstractButton* b : box->buttons()) {
                seen.append(b->text());
                if (b->text() == c.press)
                    toPress = b;
            }
            ASSERT_NE(toPress, nullptr);
            toPress->click();
        });
        EXPECT_EQ(ui.Message(MsgKind::Confirmation, QStringLiteral("Frage"), c.buttons), c.result);
        // The order of buttons in a QMessageBox depends on the platform's style, so both lists are
        // sorted before they are compared.
        seen.sort();
        QStringList expected = c.texts;
        expected.sort();
        EXPECT_EQ(seen, expected);
        EXPECT_EQ(title, QStringLiteral("Bestätigen"));
    }
}

// Escape and the box's close button answer as "Abbrechen" where the box has
// it, else as "Nein": a question that may throw work away is never answered
// by them.
TEST(QtUi, EscapeAndTheCloseButtonOfABoxMeanCancel) {
    kvx::QtUi ui;
    const struct {
        MsgButtons buttons;
        const char* how;
        MsgResult result;
    } cases[] = {
        {MsgButtons::YesNoCancel, "Escape", MsgResult::Cancel},
        {MsgButtons::YesNoCancel, "close button", MsgResult::Cancel},
        {MsgButtons::YesNo, "Escape", MsgResult::No},
        {MsgButtons::YesNo, "close button", MsgResult::No},
        {MsgButtons::Ok, "Escape", MsgResult::Ok},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        // Set by the callback once it has found the box, so a Message that returned the expected
        // answer without showing anything would still fail the test.
        bool shown = false;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            shown = true;
            // The wrapper makes this a comparison of characters; two const char pointers would be
            // compared by address.
            if (QByteArray(c.how) == "Escape")
                QTest::keyClick(box, Qt::Key_Escape);
            else
                box->close();
        });
        EXPECT_EQ(ui.Message(MsgKind::Confirmation,
                             QStringLiteral("Wollen Sie die aktuellen Daten speichern"), c.buttons),
                  c.result);
        EXPECT_TRUE(shown);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "the box is gone";
    }
}

TEST(QtUi, InputBoxHasGermanButtonsAndGivesTheText) {
    kvx::QtUi ui;
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->cancelButtonText(), QStringLiteral("Abbrechen"));
        EXPECT_EQ(dialog->labelText(), QStringLiteral("Name:"));
        dialog->setTextValue(QStringLiteral("neu"));
        dialog->accept();
    });
    // Starts with another value than the dialog is given, so that the check below proves the text
    // was written back.
    QString text = QStringLiteral("alt");
    EXPECT_TRUE(ui.InputBox(QStringLiteral("Titel"), QStringLiteral("Name:"), text));
    EXPECT_EQ(text, QStringLiteral("neu"));
}

// The window of a long step shows its text and how far it has come, stays
// while the step runs whatever the user presses, and goes when it ends.
TEST(QtUi, ProgressWindowShowsTheStepUntilItEnds) {
    kvx::QtUi ui;
    // Looks the window up anew by its object name, so the test can tell whether a second
    // ShowProgress reused it and whether EndProgress removed it.
    const auto window = [] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget->objectName() == QStringLiteral("ProgressWindow"))
                return widget;
        }
        // The cast gives both return statements the same type, which a lambda without a declared
        // return type needs.
        return static_cast<QWidget*>(nullptr);
    };
    ui.ShowProgress(QStringLiteral("Grafikbibliothek"), QStringLiteral("Wird entpackt"), 0);
    QWidget* shown = window();
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->isVisible());
    EXPECT_EQ(shown->windowTitle(), QStringLiteral("Grafikbibliothek"));
    EXPECT_EQ(shown->findChild<QLabel*>(QStringLiteral("ProgressText"))->text(),
              QStringLiteral("Wird entpackt"));
    ui.ShowProgress(QStringLiteral("Grafikbibliothek"), QStringLiteral("Wird entpackt"), 42);
    EXPECT_EQ(window(), shown);
    EXPECT_EQ(shown->findChild<QProgressBar*>(QStringLiteral("ProgressBar"))->value(), 42);

    QTest::keyClick(shown, Qt::Key_Escape);
    // close() returns false when the window refuses the close event, so neither Escape nor the
    // close button hides it.
    EXPECT_FALSE(shown->close());
    EXPECT_TRUE(shown->isVisible());

    ui.EndProgress();
    // No event loop runs between the two lines, so the window has to be gone by the time
    // EndProgress returns; one merely marked for later deletion would still be found here.
    EXPECT_EQ(window(), nullptr);
    ui.EndProgress(); // nothing shown: nothing to do
}
