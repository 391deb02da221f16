/*
 * Drives the train type dialog the way a user does, by picking list entries, filling fields and
 * clicking buttons, and then checks the fields, the message boxes and what was stored. Each test
 * passes its widget steps to Run, which opens the dialog, lets the steps work on it and cancels
 * it. Checks on widgets therefore belong inside the steps, while stored values are prepared before
 * Run and read back after it through the controller, the configuration singleton or the ini file.
 * The boxes raised on the way are kept by the scripted UI and can be compared once the dialog is
 * closed.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "CellTestSupport.h"
#include "platform/IniFile.h"
#include "shell/FormEditTrainTypes.h"

namespace {

using kvxtest::Press;

class DialogTrainTypesTest : public kvxtest::CellTest {
protected:
    // The handler has to be registered before ShowTrainTypesDialog opens the dialog. It ends by
    // pressing btCancel, so a change survives only if the steps themselves clicked btSave or
    // btDelete.
    void Run(std::function<void(TFormEditTrainTypes&)> steps) {
        Ui().OnDialog([=](QDialog& dialog) {
            // The cast is unchecked: the dialog opened by this call must really be a
            // TFormEditTrainTypes.
            steps(static_cast<TFormEditTrainTypes&>(dialog));
            return Press("btCancel")(dialog);
        });
        Editors().ShowTrainTypesDialog();
    }
    // Setting the current item in code does not emit itemClicked, so the signal is sent by hand
    // afterwards. If the name is missing, the assertion leaves only this function and the caller's
    // steps still go on.
    static void Pick(TFormEditTrainTypes& d, const QString& name) {
        const auto found = d.lbTrainTypes->findItems(name, Qt::MatchExactly);
        ASSERT_FALSE(found.isEmpty()) << name.toStdString();
        d.lbTrainTypes->setCurrentItem(found.first());
        Q_EMIT d.lbTrainTypes->itemClicked(found.first());
    }
    // The order matches the stored text, where the four values are joined with hyphens: 10, 10, 10
    // and 40 become "10-10-10-40".
    static QStringList Colour(const TFormEditTrainTypes& d) {
        return {d.eCMYK1->text(), d.eCMYK2->text(), d.eCMYK3->text(), d.eCMYK4->text()};
    }
    QString IniPath() const { return sandbox.ProgramFolder() + QStringLiteral("Lumetra.ini"); }
    // A click into the field, its text selected and replaced by typing.
    static void Type(QLineEdit* field, const QString& text) {
        // Key events, unlike setText, pass through a validator set on the field, so a text that
        // arrives in full shows that the field takes it.
        QTest::mouseClick(field, Qt::LeftButton);
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(field, Qt::Key_Delete);
        QTest::keyClicks(field, text);
    }
    // Asks the controller again instead of reading the list widget, so it shows what is stored
    // even after the dialog has closed.
    QStringList Listed() {
        QStringList names;
        Controller().ReadTrainTypeList(names);
        return names;
    }
};

TEST_F(DialogTrainTypesTest, PickingACategoryFillsItsFields) {
    Controller().WriteTrainTypeCmyk("IC", "20-0-100");
    Run([](TFormEditTrainTypes& d) {
        EXPECT_GT(d.lbTrainTypes->count(), 2);
        Pick(d, "ICE");
        EXPECT_EQ(d.ePrio->text(), "10");
        EXPECT_EQ(d.eShortName->text(), "ICE");
        EXPECT_FALSE(d.eShortName->isEnabled());
        // A marker that occurs nowhere in the stored colour. "20-0-100" goes to the first, second
        // and fourth field, so 77 must still stand in the third.
        d.eCMYK3->setText("77");
        Pick(d, "IC");
        // Three parts: the third field keeps its text.
        EXPECT_EQ(Colour(d), QStringList({"20", "0", "77", "100"}));
    });
}

TEST_F(DialogTrainTypesTest, ACategoryWithoutColourShowsBlack) {
    // XY gets a priority and a long name but no colour, which is enough for it to appear in the
    // list.
    Controller().WriteTrainTypePriority("XY", "95");
    Controller().WriteTrainTypeLongName("XY", "Sonderzug");
    Run([](TFormEditTrainTypes& d) {
        Pick(d, "XY");
        EXPECT_EQ(Colour(d), QStringList({"0", "0", "0", "100"}));
        EXPECT_EQ(d.eLongName->text(), "Sonderzug");
    });
    EXPECT_TRUE(Ui().Boxes().empty());
}

TEST_F(DialogTrainTypesTest, SaveNeedsEveryFieldAndStoresANewCategory) {
    Run([](TFormEditTrainTypes& d) {
        d.btNew->click();
        EXPECT_TRUE(d.eShortName->isEnabled());
        EXPECT_FALSE(d.btDelete->isEnabled());
        d.eShortName->setText("NEX");
        d.ePrio->setText("99");
        d.eLongName->setText("Nachtexpress");
        // The fourth colour field stays empty, so the first click on btSave has to be refused.
        for (QLineEdit* e : {d.eCMYK1, d.eCMYK2, d.eCMYK3})
            e->setText("10");
        d.btSave->click();
        EXPECT_EQ(d.eShortName->text(), "NEX"); // refused: nothing cleared
        d.eCMYK4->setText("40");
        d.btSave->click();
        // A save that stores empties the short name and leaves new mode, which locks the field
        // again.
        EXPECT_TRUE(d.eShortName->text().isEmpty());
        EXPECT_FALSE(d.eShortName->isEnabled());
    });
    EXPECT_EQ(Ui().BoxLog(), QStringList({"Error/Ok: Alle Felder müssen ausgefüllt werden !"}));
    EXPECT_TRUE(Listed().contains("NEX"));
    EXPECT_EQ(Controller().ReadTrainTypeLongName("NEX"), "Nachtexpress");
    EXPECT_EQ(VLConfigurationData::Instance()->getTrainTypeColorText("NEX"), "10-10-10-40");
}

TEST_F(DialogTrainTypesTest, DeleteNeedsASelectionAndAsksNothing) {
    Controller().WriteTrainTypePriority("XY", "95");
    Run([](TFormEditTrainTypes& d) {
        // Nothing is selected yet, so this click only raises the error box, and XY must still be
        // there to be picked next.
        d.btDelete->click();
        Pick(d, "XY");
        d.btDelete->click();
    });
    EXPECT_EQ(Ui().BoxLog().first(), "Error/Ok: Keine Zuggatung zum Löschen ausgewählt !");
    EXPECT_FALSE(Listed().contains("XY"));
}

TEST_F(DialogTrainTypesTest, ValuesThePosterCannotUseAreRefusedWithTheEntriesKept) {
    // The problems are listed in the order of the fields, priority first and then the colours, and
    // all of them share one box. The first row breaks two rules at once and expects two lines.
    const struct {
        const char* what;
        const char* shortName; // typed in new mode; nullptr: IC picked from the list
        const char* priority;
        const char* cmyk[4];
        const char* colorType;
        QStringList problems;
    } cases[] = {
        {"a word for the priority and letters for a colour",
         nullptr,
         "zwanzig",
         {"abc", "100", "100", "0"},
         "CMYK",
         {"Die Priorität \"zwanzig\" ist keine ganze Zahl.",
          "Der Farbwert Cyan \"abc\" ist keine ganze Zahl von 0 bis 100."}},
        {"percentages beyond 0 to 100",
         nullptr,
         "20",
         {"0", "101", "-5", "100"},
         "CMYK",
         {"Der Farbwert Magenta \"101\" ist keine ganze Zahl von 0 bis 100.",
          "Der Farbwert Gelb \"-5\" ist keine ganze Zahl von 0 bis 100."}},
        {"a broken percentage",
         nullptr,
         "20",
         {"0", "0", "0", "1,5"},
         "CMYK",
         {"Der Farbwert Schwarz \"1,5\" ist keine ganze Zahl von 0 bis 100."}},
        {"a short name no train text can carry",
         "IC2",
         "20",
         {"0", "0", "0", "100"},
         "CMYK",
         {"Die Kurzbezeichnung \"IC2\" darf keine Ziffern und keines der Zeichen / = [ ] ; enthalten."}},
        {"a short name that would break the file",
         "X=Y",
         "20",
         {"0", "0", "0", "100"},
         "CMYK",
         {"Die Kurzbezeichnung \"X=Y\" darf keine Ziffern und keines der Zeichen / = [ ] ; enthalten."}},
        {"a file whose colours are RGB",
         nullptr,
         "20",
         {"0", "60", "100", "0"},
         "RGB",
         {"Die Farben in \"" + IniPath() +
          "\" sind nicht als CMYK-Werte angegeben (ColorType=RGB); eine CMYK-Farbe kann dort nicht "
          "gespeichert werden."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Written before the snapshot is taken, so the byte comparison after the run covers only
        // what the dialog did.
        kvx::IniFile(IniPath()).WriteString("CMYK_RGB_COLORS", "ColorType", QString::fromLatin1(c.colorType));
        const QByteArray before = sandbox.ReadFile(IniPath());
        Ui().Clear();
        Run([&](TFormEditTrainTypes& d) {
            if (c.shortName) {
                QTest::mouseClick(d.btNew, Qt::LeftButton);
                Type(d.eShortName, QString::fromLatin1(c.shortName));
                Type(d.eLongName, QStringLiteral("Probe"));
            } else {
                Pick(d, "IC");
            }
            Type(d.ePrio, QString::fromUtf8(c.priority));
            QLineEdit* colour[] = {d.eCMYK1, d.eCMYK2, d.eCMYK3, d.eCMYK4};
            for (int i = 0; i < 4; ++i)
                Type(colour[i], QString::fromLatin1(c.cmyk[i]));
            QTest::mouseClick(d.btSave, Qt::LeftButton);
            // The entries stay for correcting.
            EXPECT_EQ(d.ePrio->text(), QString::fromUtf8(c.priority));
            EXPECT_EQ(Colour(d), QStringList({c.cmyk[0], c.cmyk[1], c.cmyk[2], c.cmyk[3]}));
            // A refused save does not switch modes: the short name stays open for a new category
            // and locked for one picked from the list.
            EXPECT_EQ(d.eShortName->isEnabled(), c.shortName != nullptr);
            EXPECT_FALSE(d.eShortName->text().isEmpty());
        });
        EXPECT_EQ(Ui().BoxLog(),
                  QStringList({"Error/Ok: " + c.problems.join(u'\n') + "\n\nEs wurde nichts gespeichert."}));
        EXPECT_EQ(sandbox.ReadFile(IniPath()), before) << "nothing stored";
    }

    // Corrected, the same entry is stored.
    kvx::IniFile(IniPath()).WriteString("CMYK_RGB_COLORS", "ColorType", QStringLiteral("CMYK"));
    Ui().Clear();
    Run([](TFormEditTrainTypes& d) {
        Pick(d, "IC");
        // The blanks around the number are accepted and dropped: "25" is what gets stored.
        Type(d.ePrio, QStringLiteral(" 25 "));
        const char* cmyk[] = {"0", "60", "100", "0"};
        QLineEdit* colour[] = {d.eCMYK1, d.eCMYK2, d.eCMYK3, d.eCMYK4};
        for (int i = 0; i < 4; ++i)
            Type(colour[i], QString::fromLatin1(cmyk[i]));
        QTest::mouseClick(d.btSave, Qt::LeftButton);
    });
    EXPECT_TRUE(Ui().Boxes().empty()) << Ui().BoxLog().join(u'\n').toStdString();
    EXPECT_EQ(Controller().ReadTrainTypePriority("IC"), "25");
    EXPECT_EQ(VLConfigurationData::Instance()->getTrainTypeColorText("IC"), "0-60-100-0");
    // The colour is found for "IC 2012" although it was stored under "IC". With 0-60-100-0, red
    // stays 255, green is 255 * (1 - 0.6) = 102 and blue is 0.
    EXPECT_EQ(VLConfigurationData::Instance()->getTrainTypeColor("IC 2012"), Colours::FromRgb(255, 102, 0));
}

} // namespace
