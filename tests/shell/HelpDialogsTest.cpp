// The about box and the support dialog, used as the user uses them.

#include <QApplication>
#include <QTest>

#include "shell/FormInfo.h"
#include "shell/FormSupport.h"
#include "shell/ShellTestSupport.h"

namespace kvxtest {
namespace {

// Gives the marker "<missing>" for a label that isn't found, so a renamed or removed label shows
// up as a mismatch at its place in the compared list instead of ending the test on a null pointer.
QString LabelText(QDialog& dialog, const char* name) {
    auto* label = dialog.findChild<QLabel*>(QString::fromLatin1(name));
    return label ? label->text() : QStringLiteral("<missing>");
}

TEST_F(ShellTest, SupportDialogShowsTheContactAndPreparesTheMail) {
    StartWithDocument();
    form->show();
    QStringList shown;
    // The handler has to be set before the menu item is triggered, because it acts while the
    // dialog is up. It copies the texts out as plain strings, so the expectations below don't need
    // the dialog any more.
    Ui().OnDialog([&](QDialog& dialog) {
        for (const char* name : {"LabelSupporter", "LabelDepartment", "LabelTelExt", "LabelTelIntern",
                                 "LabelMobile", "LabelFax", "LabelMail"})
            shown << LabelText(dialog, name);
        Click(dialog.findChild<QLabel*>(QStringLiteral("LabelMail")));
        return QDialog::Accepted;
    });
    form->findChild<QAction*>(QStringLiteral("MenuItemSupport"))->trigger();

    EXPECT_EQ(shown, QStringList({"Erika Muster", "Fahrgastinformation", "069 1234", "955-1234",
                                  "0170 1234567", "069 1235", "hilfe@example.org"}));
    EXPECT_EQ(Ui().MailtoLinks(),
              QStringList({QStringLiteral("mailto:hilfe@example.org?subject=Korvanex Frage (3.0.0.1)")}));
    ASSERT_EQ(Ui().Dialogs().size(), 1u);
    EXPECT_EQ(Ui().Dialogs()[0].title, QStringLiteral("Support"));
    EXPECT_FALSE(Ui().BusyCursorShown());
}

// Only the two configured values drop out of the link. The fixed parts stay, so the blank before
// the version follows the equals sign directly.
TEST_F(ShellTest, SupportMailWithEmptyValuesStillOpensALink) {
    StartWithDocument();
    VLConfigurationData* settings = VLConfigurationData::Instance();
    settings->mail.clear();
    settings->subject.clear();
    Ui().OnDialog([&](QDialog& dialog) {
        Click(dialog.findChild<QLabel*>(QStringLiteral("LabelMail")));
        return QDialog::Accepted;
    });
    form->Support1Click();
    EXPECT_EQ(Ui().MailtoLinks(), QStringList({QStringLiteral("mailto:?subject= (3.0.0.1)")}));
}

TEST_F(ShellTest, AboutBoxShowsVersionAndNoticeAndIsMadeOnce) {
    StartWithDocument();
    QStringList shown;
    // Runs once for each opening and appends four texts each time, so "shown" holds eight entries
    // at the end and mid(0, 4) picks those of the first opening.
    const auto look = [&](QDialog& dialog) {
        for (const char* name : {"labelAppName", "labelProgramName", "labelVersion", "labelCopyRight"})
            shown << LabelText(dialog, name);
        EXPECT_FALSE(dialog.findChild<QPushButton*>(QStringLiteral("OKButton"))->isVisible());
        // Both labels are clicked before the picture, since the picture closes the box.
        Click(dialog.findChild<QLabel*>(QStringLiteral("labelMailAdress")));
        Click(dialog.findChild<QLabel*>(QStringLiteral("labelWebLink")));
        Click(dialog.findChild<QLabel*>(QStringLiteral("Image1"))); // a click on the picture closes it
        // Passes on the result the click on the picture left in the dialog, so the Accepted
        // expected below comes from the box itself and not from this handler.
        return dialog.result();
    };
    Ui().OnDialog(look).OnDialog(look);
    form->findChild<QAction*>(QStringLiteral("MenuItemInfo"))->trigger();
    // Kept to compare with the pointer after the second opening, which goes through System1Click
    // instead of the menu item.
    TFormInfo* first = form->FormInfo.get();
    form->System1Click();
    EXPECT_EQ(form->FormInfo.get(), first);
    EXPECT_EQ(form->findChildren<TFormInfo*>().size(), 1);

    EXPECT_EQ(shown.mid(0, 4),
              QStringList({"Korvanex 3.0", "Korvanex", "3.0.0.1", TFormInfo::LegalCopyright()}));
    EXPECT_EQ(TFormInfo::LegalCopyright().count(u'&'), 1); // shown with its one "&"
    ASSERT_EQ(Ui().Dialogs().size(), 2u);
    EXPECT_EQ(Ui().Dialogs()[0].title, QStringLiteral("Info"));
    EXPECT_EQ(Ui().Dialogs()[0].result, QDialog::Accepted);
    // The mail label opens a mail; the web label opens nothing.
    EXPECT_EQ(Ui().MailtoLinks(), QStringList(2, QStringLiteral("mailto:") + TFormInfo::MakerMail() +
                                                     QStringLiteral("?subject=") + TFormInfo::MailSubject() +
                                                     QStringLiteral(" (3.0.0.1)")));
    EXPECT_FALSE(Ui().BusyCursorShown());
}

// F12 is the key of "Vitrine anzeigen" and, while no station is open and
// there is no showcase to show, of the about box, whose item shows it.
TEST_F(ShellTest, TheAboutItemShowsF12AndTheKeyOpensItWithoutAStation) {
    FakeDocument& document = StartWithDocument();
    form->show();
    QAction* item = form->findChild<QAction*>(QStringLiteral("MenuItemInfo"));
    ASSERT_NE(item, nullptr);
    // The menu draws what follows the tab in its key column.
    EXPECT_EQ(item->text().section(u'\t', 0, 0), QStringLiteral("Über Korvanex"));
    EXPECT_EQ(item->text().section(u'\t', 1), QStringLiteral("F12"));

    // Qt matches window shortcuts against the active window, so the form is made active before the
    // key is sent.
    const auto pressF12 = [this] {
        QApplication::setActiveWindow(form.get());
        QTest::keyClick(form.get(), Qt::Key_F12);
    };
    struct Step {
        const char* what;
        std::function<void()> before;
        QStringList dialogs;     // the titles of the windows the key opened
        QStringList editorCalls; // the showcase editor opened
    };
    // The steps share one form and run in this order: the second imports a track and leaves the
    // station open, so the step without a station has to come first.
    const Step steps[] = {
        {"no station", [] {}, {QStringLiteral("Info")}, {}},
        {"a station open", [&] { Import(document, {QStringLiteral("Gleis 1")}); }, {}, {"editor 1 0 0"}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.before();
        Ui().Clear();
        // Emptied after before(), so calls made during the import don't count as calls of the key.
        document.calls.clear();
        // Set in the second step too, where no dialog is expected: an about box opened by mistake
        // is then closed and reported through its title.
        Ui().OnDialog([](QDialog& dialog) {
            Click(dialog.findChild<QLabel*>(QStringLiteral("Image1")));
            return dialog.result();
        });
        pressF12();
        QStringList titles;
        for (const auto& shown : Ui().Dialogs())
            titles << shown.title;
        EXPECT_EQ(titles, step.dialogs);
        EXPECT_EQ(document.calls, step.editorCalls);
        EXPECT_EQ(Ui().BoxTexts(), QStringList());
    }
}

// Each ampersand is doubled by itself, so a pair that already looks escaped becomes four. Qt reads
// a single ampersand in mnemonic text as a shortcut mark and draws a doubled one as one character.
TEST(AboutBox, DoubleAmpersands) {
    EXPECT_EQ(TFormInfo::DoubleAmpersands(QStringLiteral("A & B")), QStringLiteral("A && B"));
    EXPECT_EQ(TFormInfo::DoubleAmpersands(QStringLiteral("&&")), QStringLiteral("&&&&"));
    EXPECT_EQ(TFormInfo::DoubleAmpersands(QString()), QString());
}

} // namespace
} // namespace kvxtest
