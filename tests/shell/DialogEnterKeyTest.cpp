// Enter in the edit dialogs, as the user presses it on the sample station:
// in a field it goes on (or does nothing), never closing a dialog unasked;
// on the OK button, and in the few fields whose Enter is OK by design, it
// accepts.

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>

#include "MainGridTestSupport.h"
#include "document/VLClassVitrineData.h"
#include "platform/TextCodec.h"
#include "shell/FormEditTrainTypes.h"
#include "shell/FormEditWagon.h"

namespace kvxtest {
namespace {

// The controls of a dialog that take the focus and hold a value: one-line
// edits, drop-down lists, spin boxes, check boxes, lists and trees.
QList<QWidget*> Fields(QDialog& dialog) {
    QList<QWidget*> fields;
    for (QWidget* w : dialog.findChildren<QWidget*>()) {
        if (!w->isVisibleTo(&dialog) || !w->isEnabled() || w->focusPolicy() == Qt::NoFocus)
            continue;
        QWidget* parent = w->parentWidget();
        if (qobject_cast<QAbstractSpinBox*>(parent) || qobject_cast<QComboBox*>(parent))
            continue; // the inner edit of a spin box or list
        if (auto* edit = qobject_cast<QLineEdit*>(w); edit && !edit->isReadOnly())
            fields << w;
        else if (qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractSpinBox*>(w) ||
                 qobject_cast<QCheckBox*>(w) || qobject_cast<QAbstractItemView*>(w))
            fields << w;
    }
    return fields;
}

class DialogEnterKeyTest : public SampleGridTest {
protected:
    QByteArray SettingsFile() const { return sandbox.ReadFile(sandbox.ProgramFolder() + "Lumetra.ini"); }

    // Enter in every field of the shown dialog (the focus put there as Tab
    // puts it) leaves it open; then Escape closes it. The fields named are
    // left out: their Enter means OK by design.
    std::function<int(QDialog&)> EnterInEveryField(const QStringList& acceptingFields = {}) {
        return [this, acceptingFields](QDialog& dialog) {
            seen << dialog.objectName();
            const QList<QWidget*> fields = Fields(dialog);
            EXPECT_FALSE(fields.isEmpty()) << dialog.objectName().toStdString();
            for (QWidget* field : fields) {
                if (acceptingFields.contains(field->objectName()))
                    continue;
                field->setFocus(Qt::TabFocusReason);
                QTest::keyClick(field, Qt::Key_Return);
                EXPECT_TRUE(dialog.isVisible()) << "Enter in " << field->objectName().toStdString()
                                                << " closed " << dialog.objectName().toStdString();
                if (!dialog.isVisible())
                    return dialog.result();
                // A one-line field hands the focus on, as Tab does.
                if (qobject_cast<QLineEdit*>(field) && !dialog.findChildren<QPushButton*>().isEmpty() &&
                    !acceptingFields.contains(QStringLiteral("*"))) {
                    EXPECT_NE(dialog.focusWidget(), field) << field->objectName().toStdString();
                }
            }
            QTest::keyClick(&dialog, Qt::Key_Escape);
            EXPECT_FALSE(dialog.isVisible())
                << "Escape left " << dialog.objectName().toStdString() << " open";
            return dialog.result();
        };
    }
    // Opens an inner dialog from a button of the shown one, then closes the
    // outer one with Escape.
    std::function<int(QDialog&)> ThroughButton(const QString& button, std::function<int(QDialog&)> inner) {
        return [this, button, inner](QDialog& dialog) {
            Ui().OnDialog(inner);
            auto* pressed = dialog.findChild<QAbstractButton*>(button);
            EXPECT_NE(pressed, nullptr) << button.toStdString();
            if (pressed)
                QTest::mouseClick(pressed, Qt::LeftButton, Qt::NoModifier, QPoint(4, pressed->height() / 2));
            QTest::keyClick(&dialog, Qt::Key_Escape);
            return dialog.result();
        };
    }
    int ColumnOf(int row, int index) const { return TrainAt(row).Waggons.at(index)->GridCol; }

    QStringList seen;
};

TEST_F(DialogEnterKeyTest, EnterInAFieldNeverClosesADialog) {
    struct Case {
        const char* what;
        QStringList dialogs; // the object names of the dialogs shown
        std::function<void()> run;
    };
    // Fields whose Enter means OK by design: the time, the train numbers.
    const Case cases[] = {
        {"car",
         {"FormEditWagon"},
         [this] {
             Ui().OnDialog(EnterInEveryField());
             DoubleClick(ColumnOf(2, 1), 2);
         }},
        {"pictogram sortings from the car",
         {"FormEditWagon", "FormSortPictograms"},
         [this] {
             Ui().OnDialog(ThroughButton("btEditSorting", EnterInEveryField()));
             DoubleClick(ColumnOf(2, 2), 2);
         }},
        {"locomotive symbol",
         {"FormTrainHead"},
         [this] {
             Ui().OnDialog(EnterInEveryField());
             DoubleClick(ColumnOf(2, 0), 2);
         }},
        {"car picture",
         {"FormCellImage"},
         [this] {
             Ui().OnDialog(EnterInEveryField());
             RightClick(ColumnOf(3, 1), 3);
             ChooseFromMenu(QStringLiteral("PopUpInsertImage"));
         }},
        {"name and remarks",
         {"FormRefers"},
         [this] {
             Ui().OnDialog(EnterInEveryField());
             DoubleClick(3, 2);
         }},
        {"remark editor",
         {"FormRefers", "FormEditRemarks"},
         [this] {
             Ui().OnDialog(ThroughButton("btEdit3", EnterInEveryField()));
             DoubleClick(3, 2);
         }},
        {"destination",
         {"FormEditDestStation"},
         [this] {
             Ui().OnDialog(EnterInEveryField());
             DoubleClick(5, 3);
         }},
        {"destination of four parts and the track range",
         {"FormEditDestStation", "FormEditTrackRange"},
         [this] {
             Ui().OnDialog([this](QDialog& d) {
                 Tick(d.findChild<QCheckBox*>("cbThirdFourthDest"));
                 EnterInEveryField()(d);
                 return d.result();
             });
             DoubleClick(5, 4);
             Ui().OnDialog([this](QDialog& d) {
                 Tick(d.findChild<QCheckBox*>("cbSecondDest"));
                 return ThroughButton("btEdit", EnterInEveryField())(d);
             });
             DoubleClick(5, 4);
         }},
        {"train categories",
         {"FormEditTrainTypes"},
         [this] {
             Ui().OnDialog([this](QDialog& d) {
                 // With a category shown, all its fields hold text.
                 auto* list = d.findChild<QListWidget*>("lbTrainTypes");
                 QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                                   list->visualItemRect(list->item(0)).center());
                 return EnterInEveryField()(d);
             });
             form->Action(QStringLiteral("EditTrainTypes"))->trigger();
         }},
        {"pictogram sortings",
         {"FormSortPictograms"},
         [this] {
             Ui().OnDialog(EnterInEveryField());
             form->Action(QStringLiteral("ActionSortPictoList"))->trigger();
         }},
    };
    const QStringList before = DocumentDump(Station());
    const QByteArray settings = SettingsFile();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        seen.clear();
        Ui().Clear();
        c.run();
        QStringList shown;
        for (const auto& run : Ui().Dialogs())
            if (!shown.contains(run.objectName))
                shown << run.objectName;
        shown.sort();
        QStringList expected = c.dialogs;
        expected.sort();
        EXPECT_EQ(shown, expected);
        EXPECT_EQ(DumpChanges(before, DocumentDump(Station())), QStringList());
        EXPECT_EQ(SettingsFile(), settings);
        EXPECT_TRUE(Ui().Boxes().empty()) << Ui().BoxLog().join(u'\n').toStdString();
    }
}

TEST_F(DialogEnterKeyTest, WhereEnterMeansOkItWritesWhatWasTyped) {
    // The time dialog and the train-number dialog take Enter in their
    // edits as OK.
    struct Case {
        const char* what;
        int col, row;
        QList<QPair<QString, QString>> typed; // field, text; Enter in the last
        QList<QPair<QString, QString>> changed;
    };
    const Case cases[] = {
        {"time", 1, 5, {{"meZeit", "0815"}}, {{"Time", "08.15"}}},
        {"train numbers",
         2,
         6,
         {{"eZugTyp2", "RE"}, {"eNummer2", "4711"}},
         {{"Type2", "RE"}, {"No2", "4711"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QStringList before = DocumentDump(Station());
        Ui().OnDialog([&](QDialog& d) {
            QLineEdit* last = nullptr;
            for (const auto& [field, text] : c.typed) {
                last = d.findChild<QLineEdit*>(field);
                TypeInto(last, text);
            }
            QTest::keyClick(last, Qt::Key_Return);
            EXPECT_FALSE(d.isVisible());
            return d.result();
        });
        DoubleClick(c.col, c.row);
        EXPECT_EQ(DumpChanges(before, DocumentDump(Station())), Changed(before, TrainLine(c.row), c.changed));
    }
}

TEST_F(DialogEnterKeyTest, OnlyOkOrEnterOnItWritesTheCar) {
    struct Case {
        const char* what;
        bool enterOnOk; // else a click on OK
    };
    int row = 2;
    for (const Case& c : {Case{"click on OK", false}, Case{"Enter on OK", true}}) {
        SCOPED_TRACE(c.what);
        const QStringList before = DocumentDump(Station());
        const int col = ColumnOf(row, 2);
        WhenShown<TFormEditWagon>([&](TFormEditWagon& d) {
            TypeInto(d.eWagonNr, "77");
            QTest::keyClick(d.eWagonNr, Qt::Key_Return);
            EXPECT_TRUE(d.isVisible());
            TypeInto(d.eDestStation, "Halvik");
            QTest::keyClick(d.eDestStation, Qt::Key_Enter);
            EXPECT_TRUE(d.isVisible());
            if (c.enterOnOk) {
                d.btOk->setFocus(Qt::TabFocusReason);
                QTest::keyClick(d.btOk, Qt::Key_Return);
            } else {
                QTest::mouseClick(d.btOk, Qt::LeftButton);
            }
            EXPECT_FALSE(d.isVisible());
        });
        DoubleClick(col, row);
        // Only what was typed: the class "1.Kl" and the running days the
        // car has none of stay as stored.
        EXPECT_EQ(DumpChanges(before, DocumentDump(Station())),
                  Changed(before, ItemLine(row, 2), {{"No", "77"}, {"DiffDest", "Halvik"}}));
        ++row;
    }
}

// Return and keypad Enter on the button that has the focus press that
// button, as Space does, in every dialog: in those with an Enter rule of
// their own and in those without, whether or not the button is the default.
TEST_F(DialogEnterKeyTest, EnterOnTheFocusedButtonPressesIt) {
    // The key given as the user gives it, on the focused button.
    const auto enterOn = [](QDialog& dialog, const char* button, Qt::Key key) {
        auto* pressed = dialog.findChild<QPushButton*>(QString::fromLatin1(button));
        ASSERT_NE(pressed, nullptr) << button;
        QApplication::setActiveWindow(&dialog);
        pressed->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(pressed->hasFocus()) << button;
        QTest::keyClick(pressed, key, key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
    };
    const auto showcaseEditor = [this] {
        QApplication::setActiveWindow(form.get());
        view->setFocus();
        QTest::keyClick(view, Qt::Key_F12);
    };
    const auto leaveWithEscape = [](QDialog& dialog) {
        QTest::keyClick(&dialog, Qt::Key_Escape);
        return dialog.result();
    };

    // "Neue Vitrine erstellen", which the editor offers at its start (the
    // imported station has no showcase): the focus is on "Abbrechen" when it
    // opens, and Return there cancels. From the editor's "Neue Vitrine",
    // keypad Enter on "Vitrine anlegen" makes the showcase (named "Gleis":
    // the imported track has no number to choose).
    Ui().OnDialog([&](QDialog& create) {
        EXPECT_EQ(create.objectName(), QStringLiteral("FormCreateVitrine"));
        EXPECT_EQ(create.focusWidget(), create.findChild<QPushButton*>(QStringLiteral("buttonCancel")));
        enterOn(create, "buttonCancel", Qt::Key_Return);
        EXPECT_FALSE(create.isVisible());
        return create.result();
    });
    Ui().OnDialog([&](QDialog& editor) {
        Ui().OnDialog([&](QDialog& create) {
            enterOn(create, "buttonOk", Qt::Key_Enter);
            EXPECT_FALSE(create.isVisible());
            return create.result();
        });
        QTest::mouseClick(editor.findChild<QPushButton*>(QStringLiteral("buttonAddVitrine")), Qt::LeftButton);
        return leaveWithEscape(editor);
    });
    showcaseEditor();
    ASSERT_EQ(Ui().Dialogs().size(), 3u);
    EXPECT_EQ(Ui().Dialogs()[0].result, int(QDialog::Rejected));
    EXPECT_EQ(Ui().Dialogs()[1].result, int(QDialog::Accepted));
    EXPECT_NE(Station().getVitrineByName(QStringLiteral("Gleis")), nullptr);

    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        SCOPED_TRACE(key == Qt::Key_Return ? "Return" : "keypad Enter");
        const int time = 2 + (key == Qt::Key_Return ? 0 : 1);
        const QStringList before = DocumentDump(Station());

        // The car dialog: a number typed, then the key on "Abbrechen".
        WhenShown<TFormEditWagon>([&](TFormEditWagon& d) {
            TypeInto(d.eWagonNr, QStringLiteral("55"));
            enterOn(d, "btCancel", key);
            EXPECT_FALSE(d.isVisible());
        });
        DoubleClick(ColumnOf(4, 1), 4);
        EXPECT_EQ(DumpChanges(before, DocumentDump(Station())), QStringList()) << "nothing written";

        // The time dialog: the key on "Ohne Uhrzeit" takes the time away.
        ASSERT_FALSE(TrainAt(time).Time.isEmpty());
        WhenShown<QDialog>([&](QDialog& d) { enterOn(d, "bOhneZeit", key); });
        DoubleClick(1, time);
        EXPECT_EQ(TrainAt(time).Time, QString());
    }
}

TEST_F(DialogEnterKeyTest, EnterInTheTrainCategoryFieldsGoesOnAndSaveStores) {
    const QByteArray settings = SettingsFile();
    WhenShown<TFormEditTrainTypes>([&](TFormEditTrainTypes& d) {
        const auto found = d.lbTrainTypes->findItems(QStringLiteral("RE"), Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        QTest::mouseClick(d.lbTrainTypes->viewport(), Qt::LeftButton, Qt::NoModifier,
                          d.lbTrainTypes->visualItemRect(found.first()).center());
        ASSERT_EQ(d.eShortName->text(), QStringLiteral("RE"));
        TypeInto(d.eLongName, QStringLiteral("Regional-Express Nord"));
        QTest::keyClick(d.eLongName, Qt::Key_Return);
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(d.focusWidget(), d.eCMYK1); // the next field
        TypeInto(d.eCMYK1, QStringLiteral("5"));
        QTest::keyClick(d.eCMYK1, Qt::Key_Return);
        EXPECT_EQ(d.focusWidget(), d.eCMYK2);
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(SettingsFile(), settings); // nothing stored yet
        if (const QString folder = qEnvironmentVariable("KVX_SHOTS"); !folder.isEmpty())
            d.grab().save(folder + QStringLiteral("/train-categories.png"));
        QTest::mouseClick(d.btSave, Qt::LeftButton);
        EXPECT_TRUE(d.isVisible());
        QTest::keyClick(d.lbTrainTypes, Qt::Key_Escape);
    });
    form->Action(QStringLiteral("EditTrainTypes"))->trigger();
    // The settings file changed in the category's long name and colour only.
    const QStringList before = kvx::TextCodec::DecodeWindows1252(settings).split(QStringLiteral("\r\n"));
    const QStringList after = kvx::TextCodec::DecodeWindows1252(SettingsFile()).split(QStringLiteral("\r\n"));
    EXPECT_EQ(DumpChanges(before, after),
              QStringList({"- CMYK_TRAINTYPE_RE=0-0-0-100", "+ CMYK_TRAINTYPE_RE=5-0-0-100",
                           "- RE=Regional-Express", "+ RE=Regional-Express Nord"}));
}

} // namespace
} // namespace kvxtest
