// The open station is never changed or lost behind the planner's back: the
// save question can be escaped, a file that holds no raw data does not
// replace the station, and a dialog left with OK and no change writes
// nothing. Driven on the sample station in the program as main() starts it;
// the saved files are compared byte for byte.

#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include "SampleStationTestSupport.h"
#include "platform/QtUi.h"
#include "shell/FormEditWagon.h"

namespace kvxtest {
namespace {

const QString kSaveQuestion = QStringLiteral("Wollen Sie die aktuellen Daten speichern");

// The first line where two files differ, to show what a save changed.
QString FirstDifference(const QByteArray& expected, const QByteArray& actual) {
    const QList<QByteArray> a = expected.split('\n');
    const QList<QByteArray> b = actual.split('\n');
    for (qsizetype i = 0; i < std::max(a.size(), b.size()); ++i) {
        if (a.value(i) != b.value(i))
            return QStringLiteral("line %1: %2 -> %3")
                .arg(i + 1)
                .arg(QString::fromLatin1(a.value(i).trimmed()), QString::fromLatin1(b.value(i).trimmed()));
    }
    return {};
}

// --- OK without a change ----------------------------------------------------------------

// Enter on the control that has the focus when the dialog opens (its OK).
void EnterOnOk(QDialog& dialog) {
    QWidget* focus = dialog.focusWidget();
    ASSERT_NE(focus, nullptr) << dialog.objectName().toStdString();
    QTest::keyClick(focus, Qt::Key_Return);
}

TEST_F(SampleStationAtHandTest, OkWithoutAChangeLeavesTheSavedFileAsItWas) {
    // A save of the station as opened gives the sample back byte for byte,
    // so a save made without the dialog is the oracle.
    ASSERT_EQ(SaveAs(QStringLiteral("ohne Dialog.xml")), kvx::TextFile::ReadBytes(SampleFile()));

    const auto isCar = [](const char* type) {
        return [type](const TVLWaggon& item) { return item.IsWaggon && item.Type == QLatin1String(type); };
    };
    const auto withRemarks = [](const TVLTrain& t) { return !t.Anno.isEmpty() && !t.DestVia.isEmpty(); };
    struct Case {
        const char* what;
        const char* track;
        // Opens the dialog (its OK is Enter where not said otherwise).
        std::function<void()> open;
        // What the user did before: part of the file saved without the dialog.
        std::function<void()> before = {};
        // OK clicked (these dialogs leave Enter on their OK to the button).
        bool clickOk = false;
        // How the dialog ends: OK, or "Beenden" of the showcase editor.
        int closedWith = QDialog::Accepted;
    };
    const auto cell = [this](int col, const std::function<bool(const TVLTrain&)>& train) {
        return [this, col, train] { OpenCell(col, RowOf(train)); };
    };
    const auto item = [this](const std::function<bool(const TVLWaggon&)>& wanted) {
        return [this, wanted] {
            const auto [col, row] = CellOf(wanted);
            OpenCell(col, row);
        };
    };
    const auto orderSheet = [this](int row) {
        return [this, row] {
            // The sheet's grid is hidden (its tab opens the showcase editor),
            // so its dialogs start where the controller opens them.
            form->PageControl->SetActivePageIndex(int(Pages().indexOf(QStringLiteral("Vitrinenangabe"))));
            form->CellEditors().EditCell(row, 1, false, form->PageControl);
        };
    };
    const auto showcaseEditor = [this] {
        Ui().OnDialog([](QDialog& editor) {
            // Every showcase looked at, then "Übernehmen" and "Beenden".
            auto* list = editor.findChild<QListWidget*>(QStringLiteral("listBoxVitrines"));
            for (int i = 0; list && i < list->count(); ++i)
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                                  list->visualItemRect(list->item(i)).center());
            QTest::mouseClick(editor.findChild<QPushButton*>(QStringLiteral("buttonSave")), Qt::LeftButton);
            QTest::mouseClick(editor.findChild<QPushButton*>(QStringLiteral("buttonClose")), Qt::LeftButton);
            EXPECT_FALSE(editor.isVisible());
            return editor.result();
        });
        form->findChild<QAction*>(QStringLiteral("OpenShowCase"))->trigger();
    };
    const Case cases[] = {
        {"time", "Gleis 1", cell(1, [](const TVLTrain& t) { return !t.Time.isEmpty(); })},
        {"train categories and numbers", "Gleis 1",
         cell(2, [](const TVLTrain& t) { return !t.No.isEmpty(); })},
        {"name and remarks of several lines", "Gleis 1", cell(3, withRemarks)},
        {"destination and via stations", "Gleis 1", cell(5, withRemarks)},
        {"car of the class 1.Kl", "Gleis 1", item(isCar("1.Kl"))},
        {"car of the class 2.Kl", "Gleis 2", item(isCar("2.Kl"))},
        {"regional car with a number", "Gleis 3",
         item([](const TVLWaggon& i) { return i.IsWaggon && i.Type == "h.Kl" && !i.No.isEmpty(); })},
        {"locomotive", "Gleis 1", item([](const TVLWaggon& i) { return i.Type == "s"; })},
        {"order data", "Gleis 1", orderSheet(3), {}, true},
        // The editor makes sure the station has its collective showcase:
        // the first opening adds it, the one after changes nothing.
        {"showcase editor", "Gleis 1", showcaseEditor, showcaseEditor, false, QDialog::Rejected},
        {"showcase row", "Gleis 1", orderSheet(13),
         [this] {
             Ui().OnDialog([](QDialog& row) {
                 for (const char* field : {"eHeight_1", "eWidth_1", "eHeight_2", "eWidth_2"})
                     TypeInto(row.findChild<QLineEdit*>(QString::fromLatin1(field)), QStringLiteral("90,5"));
                 TypeInto(row.findChild<QLineEdit*>(QStringLiteral("eTrack")), QStringLiteral("2"));
                 QTest::mouseClick(row.findChild<QPushButton*>(QStringLiteral("btOk")), Qt::LeftButton);
                 return row.result();
             });
             form->PageControl->SetActivePageIndex(int(Pages().indexOf(QStringLiteral("Vitrinenangabe"))));
             form->CellEditors().EditCell(13, 1, false, form->PageControl);
         },
         true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OpenTheSampleAgain();
        ShowTrack(QString::fromLatin1(c.track));
        if (c.before)
            c.before();
        Ui().Clear();
        const QByteArray withoutDialog = SaveAs(QStringLiteral("ohne-%1.xml").arg(++n));
        ASSERT_FALSE(withoutDialog.isEmpty());
        ShowTrack(QString::fromLatin1(c.track));
        QString shown;
        if (!std::string_view(c.what).starts_with("showcase editor")) {
            Ui().OnDialog([&](QDialog& dialog) {
                shown = dialog.objectName();
                if (c.clickOk)
                    QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("btOk")), Qt::LeftButton);
                else
                    EnterOnOk(dialog);
                EXPECT_FALSE(dialog.isVisible()) << "OK did not close " << shown.toStdString();
                return dialog.result();
            });
        }
        c.open();
        ASSERT_EQ(Ui().Dialogs().size(), 1u);
        EXPECT_EQ(Ui().Dialogs().front().result, c.closedWith);
        EXPECT_TRUE(Ui().Boxes().empty()) << Ui().BoxLog().join(u'\n').toStdString();
        const QByteArray withDialog = SaveAs(QStringLiteral("mit-%1.xml").arg(n));
        EXPECT_TRUE(withDialog == withoutDialog) << FirstDifference(withoutDialog, withDialog).toStdString();
    }
}

// "Objekt bearbeiten" on the row of a train just deleted has nothing to
// edit: the dialog opened there would keep the train of its last use, and
// its OK would write the emptied fields into that train.
TEST_F(SampleStationAtHandTest, TheRowOfADeletedTrainOpensNoDialog) {
    for (int col : {1, 2, 3, 5}) {
        SCOPED_TRACE(col);
        OpenTheSampleAgain();
        const int last = track->Trains.back()->GridRow;
        // The train before the last one edited and left with OK ...
        Ui().OnDialog([](QDialog& dialog) {
            EnterOnOk(dialog);
            return dialog.result();
        });
        OpenCell(col, last - 1);
        ASSERT_EQ(Ui().Dialogs().size(), 1u);
        // ... the last one clicked and deleted, then "Objekt bearbeiten".
        ClickCell(col, last);
        form->findChild<QAction*>(QStringLiteral("MenuDeleteTrain"))->trigger();
        ASSERT_EQ(track->Trains.back()->GridRow, last - 1);
        const QStringList before = DocumentDump(Station());
        Ui().Clear();
        Ui().OnDialog([](QDialog& dialog) {
            EnterOnOk(dialog);
            return dialog.result();
        });
        form->findChild<QAction*>(QStringLiteral("MenuEditObject"))->trigger();
        EXPECT_TRUE(Ui().Dialogs().empty());
        EXPECT_EQ(DumpChanges(before, DocumentDump(Station())), QStringList());
    }
}

// --- The save question -----------------------------------------------------------------------

// Shows the program's boxes for real (the Qt ones) while it lives; the
// callback gets the box, and any other modal window (a file dialog) is
// recorded and closed.
class RealBoxes {
public:
    explicit RealBoxes(std::function<void(QMessageBox&)> answer) : answer_(std::move(answer)) {
        previous_ = kvx::setUi(&qt_);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || modal == handled_)
                return;
            handled_ = modal;
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                texts << box->text();
                QStringList buttons;
                for (QAbstractButton* button : box->buttons())
                    buttons << button->text();
                buttons.sort();
                this->buttons << buttons.join(u'|');
                answer_(*box);
            } else {
                others << QString::fromLatin1(modal->metaObject()->className());
                if (auto* dialog = qobject_cast<QDialog*>(modal))
                    dialog->reject();
            }
        });
        timer_.start(10);
    }
    ~RealBoxes() { kvx::setUi(previous_); }

    QStringList texts;   // of the boxes, in order
    QStringList buttons; // of each box, sorted
    QStringList others;  // other modal windows

private:
    kvx::QtUi qt_;
    kvx::Ui* previous_ = nullptr;
    std::function<void(QMessageBox&)> answer_;
    QTimer timer_;
    QPointer<QWidget> handled_;
};

TEST_F(SampleStationAtHandTest, EscapeOnTheSaveQuestionKeepsTheWindowAndTheDocument) {
    TypeACarNumber();
    const QStringList edited = DocumentDump(Station());
    ASSERT_NE(edited, QStringList()) << "the number was typed";
    const QStringList pages = Pages();
    const QString panel0 = form->PanelText(0);
    const auto files = FilesOnDisk();
    const QString rawFolder = VLConfigurationData::Instance()->Rawdatapath;
    const QString importFolder = VLConfigurationData::Instance()->Importpath;

    const struct {
        const char* how;
        std::function<void(QMessageBox&)> answer;
    } answers[] = {
        {"Escape", [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Escape); }},
        {"the box's close button", [](QMessageBox& box) { box.close(); }},
    };
    for (const auto& flow : FlowsThatAskToSave()) {
        for (const auto& answer : answers) {
            SCOPED_TRACE(std::string(flow.name) + ", " + answer.how);
            {
                RealBoxes boxes(answer.answer);
                flow.start();
                EXPECT_EQ(boxes.texts, QStringList{kSaveQuestion});
                EXPECT_EQ(boxes.buttons, QStringList{QStringLiteral("Abbrechen|Ja|Nein")});
                EXPECT_EQ(boxes.others, QStringList()) << "no file dialog after Abbrechen";
            }
            QCoreApplication::processEvents();
            EXPECT_TRUE(form->isVisible());
            EXPECT_EQ(DumpChanges(edited, DocumentDump(Station())), QStringList());
            EXPECT_EQ(Pages(), pages);
            EXPECT_EQ(form->PanelText(0), panel0);
            EXPECT_TRUE(FilesOnDisk() == files) << "nothing written";
            EXPECT_EQ(VLConfigurationData::Instance()->Rawdatapath, rawFolder);
            EXPECT_EQ(VLConfigurationData::Instance()->Importpath, importFolder);
        }
    }
    // Nein still closes without saving.
    {
        RealBoxes boxes([](QMessageBox& box) {
            for (QAbstractButton* button : box.buttons()) {
                if (button->text() == QStringLiteral("Nein"))
                    QTest::mouseClick(button, Qt::LeftButton);
            }
        });
        EXPECT_TRUE(form->close());
    }
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(FilesOnDisk() == files);
}

// --- A save inside the save question that stores nothing ---------------------------------------

// "Ja" on the save question, and the save does not store the station: its
// file cannot be written, or the planner cancels the save dialog. The
// command ends there: no file dialog follows, the station stays open as it
// is, the window stays, nothing in the program folder changes; a box names
// the file and why it was not written.
TEST_F(SampleStationAtHandTest, ASaveInTheQuestionThatStoresNothingEndsTheCommand) {
    TypeACarNumber();
    const QStringList edited = DocumentDump(Station());
    // A folder where the chosen file should go, and a folder that is not there.
    const QString inTheWay = sandbox.ProgramFolder() + QStringLiteral("Transferdaten/Lumetra Hbf neu.xml");
    ASSERT_TRUE(QDir().mkpath(inTheWay));
    const QString nowhere = sandbox.ProgramFolder() + QStringLiteral("Fehlt/Lumetra Hbf.xml");
    const QStringList pages = Pages();
    const QString panel0 = form->PanelText(0);
    const auto files = FilesOnDisk();

    const struct {
        const char* how;
        QString file;   // picked in the save dialog; empty: cancelled
        QString reason; // in the box; empty: no box
    } saves[] = {
        {"a folder in the way", inTheWay, QStringLiteral("Unter diesem Namen gibt es bereits einen Ordner.")},
        {"a folder that is not there", nowhere,
         QStringLiteral("Der Ordner \"%1\" existiert nicht.").arg(sandbox.ProgramFolder() + "Fehlt")},
        {"the save dialog cancelled", QString(), QString()},
    };
    for (const auto& flow : FlowsThatAskToSave()) {
        for (const auto& save : saves) {
            SCOPED_TRACE(std::string(flow.name) + ", " + save.how);
            Ui().Clear();
            // Ja; the file; Ja to overwriting what stands under its name.
            Ui().Answer(kvx::MsgResult::Yes).AnswerPath(save.file).Answer(kvx::MsgResult::Yes);
            flow.start();
            QCoreApplication::processEvents();
            const QStringList boxes = Ui().BoxLog();
            ASSERT_FALSE(boxes.isEmpty());
            EXPECT_EQ(boxes.first(), QStringLiteral("Confirmation/YesNoCancel: ") + kSaveQuestion);
            if (save.reason.isEmpty()) {
                EXPECT_EQ(boxes.size(), 1) << boxes.join(u'\n').toStdString();
            } else {
                EXPECT_TRUE(boxes.last().startsWith(
                    QStringLiteral(
                        "Error/Ok: Die Transferdaten wurden nicht in der Datei \"%1\" gespeichert.")
                        .arg(save.file)))
                    << boxes.last().toStdString();
                EXPECT_TRUE(boxes.last().contains(save.reason)) << boxes.last().toStdString();
            }
            ASSERT_EQ(Ui().PathDialogs().size(), 1u) << "no open dialog after the save";
            EXPECT_EQ(Ui().PathDialogs().front().kind, kvx::ScriptedUi::PathKind::Save);
            EXPECT_TRUE(form->isVisible());
            EXPECT_EQ(DumpChanges(edited, DocumentDump(Station())), QStringList());
            EXPECT_EQ(Pages(), pages);
            EXPECT_EQ(form->PanelText(0), panel0);
            EXPECT_TRUE(FilesOnDisk() == files) << "nothing written";
        }
    }
}

// --- A file that cannot be read --------------------------------------------------------------

// The scripted boxes, and a look at the window while each of them is up.
class LookingUi : public kvx::ScriptedUi {
public:
    std::function<void()> whileShown;

protected:
    kvx::MsgResult ShowMessage(kvx::MsgKind kind, const QString& caption, const QString& text,
                               kvx::MsgButtons buttons) override {
        if (whileShown)
            whileShown();
        return ScriptedUi::ShowMessage(kind, caption, text, buttons);
    }
};

// A picture renamed to .xml: while the box says that it cannot be read, and
// after it, the station that is open stays on screen with its pages.
TEST_F(SampleStationAtHandTest, AFileThatCannotBeReadLeavesTheStationOnScreen) {
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        QImage picture(16, 16, QImage::Format_RGB32);
        picture.fill(Qt::darkGreen);
        picture.save(&buffer, "PNG");
    }
    const QString file = sandbox.WriteFile(QStringLiteral("Transferdaten/Bahnsteig.xml"), png);
    const QStringList before = DocumentDump(Station());
    const QStringList pages = Pages();
    const QString panel0 = form->PanelText(0);
    const auto files = FilesOnDisk();

    LookingUi ui;
    QStringList seen; // what the window showed behind each box
    ui.whileShown = [&] {
        const int front = form->PageControl->ActivePageIndex();
        seen << QStringLiteral("%1 %2 %3")
                    .arg(form->PageControl->isVisible() ? "pages shown" : "pages hidden",
                         form->PageControl->Caption(front),
                         form->PageControl->GridView(front) && form->PageControl->GridView(front)->isVisible()
                             ? "grid shown"
                             : "grid hidden");
    };
    ui.Answer(kvx::MsgResult::No).AnswerPath(file);
    kvx::Ui* previous = kvx::setUi(&ui);
    auto* action = form->ToolBar2->findChild<QAction*>(QStringLiteral("ToolButtonOpenXMLData"));
    qobject_cast<QToolButton*>(form->ToolBar2->widgetForAction(action))->click();
    kvx::setUi(previous);

    ASSERT_EQ(ui.Boxes().size(), 2u) << ui.BoxLog().join(u'\n').toStdString();
    EXPECT_TRUE(ui.BoxTexts().at(1).startsWith(QStringLiteral("Laden der XML-Daten fehlgeschlagen")))
        << ui.BoxTexts().at(1).toStdString();
    EXPECT_EQ(seen, QStringList({QStringLiteral("pages shown Gleis 1 grid shown"),
                                 QStringLiteral("pages shown Gleis 1 grid shown")}));
    EXPECT_TRUE(form->PageControl->isVisible());
    EXPECT_TRUE(form->AdvCircularProgressMain->isHidden());
    EXPECT_EQ(DumpChanges(before, DocumentDump(Station())), QStringList());
    EXPECT_EQ(Pages(), pages);
    EXPECT_EQ(form->PanelText(0), panel0);
    EXPECT_TRUE(FilesOnDisk() == files);
}

// --- A refused name ------------------------------------------------------------------------------

// "Neue Vitrine erstellen" with the name of a showcase the station has: the
// box says so and the dialog stays open with the type, track and section
// chosen; an extra part of the name then makes it unique, and the showcase
// is made. Nothing is written before the planner saves.
TEST_F(SampleStationAtHandTest, ANameInUseIsRefusedWithTheChoicesKept) {
    ASSERT_NE(Station().getVitrineByName(QStringLiteral("Gleis 1, B")), nullptr);
    const auto names = [this] {
        QStringList names;
        for (const VLClassVitrineData* showcase : Station().VitrineList)
            names << showcase->VitrineName;
        names.sort();
        return names;
    };
    // The editor adds the collective showcase to the sample's.
    QStringList expected = names() << VLClassVitrineData::CollectiveVitrineName
                                   << QStringLiteral("Gleis 1, B, Nord");
    expected.removeDuplicates();
    expected.sort();
    const auto files = FilesOnDisk();
    QStringList kept;
    Ui().OnDialog([&](QDialog& editor) {
        EXPECT_EQ(editor.objectName(), QStringLiteral("FormEditVitrineData"));
        Ui().OnDialog([&](QDialog& create) {
            QApplication::setActiveWindow(&create);
            auto* type = create.findChild<QComboBox*>(QStringLiteral("cbType"));
            auto* track = create.findChild<QComboBox*>(QStringLiteral("cbTrack"));
            auto* section = create.findChild<QComboBox*>(QStringLiteral("cbSection"));
            // The last type, track 1, section B: as the user picks them.
            type->setFocus(Qt::TabFocusReason);
            QTest::keyClick(type, Qt::Key_End);
            track->setFocus(Qt::TabFocusReason);
            QTest::keyClicks(track, QStringLiteral("1"));
            section->setFocus(Qt::TabFocusReason);
            QTest::keyClicks(section, QStringLiteral("B"));
            const QStringList chosen = {type->currentText(), track->currentText(), section->currentText()};
            EXPECT_EQ(chosen.mid(1), QStringList({QStringLiteral("1"), QStringLiteral("B")}));
            auto* ok = create.findChild<QPushButton*>(QStringLiteral("buttonOk"));
            QTest::mouseClick(ok, Qt::LeftButton);
            EXPECT_TRUE(create.isVisible()) << "the refusal closed the dialog";
            kept = QStringList({type->currentText(), track->currentText(), section->currentText()});
            EXPECT_EQ(kept, chosen);
            TypeInto(create.findChild<QLineEdit*>(QStringLiteral("editAdditionalNamePart")),
                     QStringLiteral("Nord"));
            QTest::mouseClick(ok, Qt::LeftButton);
            EXPECT_FALSE(create.isVisible());
            return create.result();
        });
        QTest::mouseClick(editor.findChild<QPushButton*>(QStringLiteral("buttonAddVitrine")), Qt::LeftButton);
        QTest::mouseClick(editor.findChild<QPushButton*>(QStringLiteral("buttonClose")), Qt::LeftButton);
        return editor.result();
    });
    form->findChild<QAction*>(QStringLiteral("OpenShowCase"))->trigger();
    EXPECT_EQ(Ui().BoxLog(), QStringList({QStringLiteral(
                                 "Information/Ok: Die Bezeichnung der Vitrine muss eindeutig sein. \r\n"
                                 "Bitte verwenden sie gegebenfalls einen eindeutigen Namens-Zusatz.")}));
    EXPECT_FALSE(kept.isEmpty());
    const VLClassVitrineData* made = Station().getVitrineByName(QStringLiteral("Gleis 1, B, Nord"));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->Track, QStringLiteral("1"));
    EXPECT_EQ(made->SectionLetter, QStringLiteral("B"));
    EXPECT_EQ(names(), expected);
    EXPECT_TRUE(FilesOnDisk() == files);
}

// --- A file that holds no raw data -------------------------------------------------------------

TEST_F(SampleStationAtHandTest, RohdatenImportierenOfAFileWithoutTrainsKeepsTheStation) {
    const QStringList before = DocumentDump(Station());
    const QStringList pages = Pages();
    const QString panel0 = form->PanelText(0);
    const QString rawFolder = VLConfigurationData::Instance()->Rawdatapath;
    const QByteArray header = "KVX-Rohdaten;LUM;Lumetra Hbf;;;;;;;;;13.12.2026 - 11.12.2027;\r\n"
                              ";;;;;;A;;;;B;;;;C;;;;D;;;;E;;;;F;;;\r\n";
    const struct {
        const char* file;
        QByteArray bytes;
        QString box;
    } cases[] = {
        {"Adressen.csv",
         "Name;Strasse;Ort\r\nErika Muster;Hauptstr. 1;Lumetra\r\nMax Beispiel;Gleisweg 7;Ostvik\r\n",
         QStringLiteral(
             "Die Datei \"Adressen.csv\" ist keine Rohdaten-Datei: sie enthält keine Zugdaten (keinen Zug, "
             "der mit \"Zugende\" endet).\nEs wurden keine Daten eingelesen.")},
        {"Hallo.csv", "Hallo Welt\r\n\r\n",
         QStringLiteral("Die Datei \"Hallo.csv\" ist keine Rohdaten-Datei: sie beginnt nicht mit den beiden "
                        "Kopfzeilen, deren Angaben durch \";\" getrennt sind, und enthält keinen Zug.\nEs "
                        "wurden keine Daten eingelesen.")},
        {"Kopf.csv", header,
         QStringLiteral("Die Datei \"Kopf.csv\" enthält keine Züge: nach den beiden Kopfzeilen folgen keine "
                        "Zugdaten.\nEs wurden keine Daten eingelesen.")},
        {"abgebrochen.csv", header + "\"100001\";'07.05';'ICE$595';'|';'Ostvik|OST'\r\n;'2.Kl1'\r\n",
         QStringLiteral(
             "Aus der Datei \"abgebrochen.csv\" konnte kein Zug gelesen werden.\nDie Zugdaten ab Zeile 3 "
             "enden ohne \"Zugende\".\nEs wurden keine Daten eingelesen.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        Ui().Clear();
        Ui().Answer(kvx::MsgResult::No)
            .AnswerPath(
                sandbox.WriteFile(QStringLiteral("Rohdaten/") + QString::fromLatin1(c.file), c.bytes));
        form->findChild<QAction*>(QStringLiteral("MenuOpenRawData"))->trigger();
        EXPECT_EQ(Ui().BoxLog(), QStringList({QStringLiteral("Confirmation/YesNoCancel: ") + kSaveQuestion,
                                              QStringLiteral("Warning/Ok: ") + c.box}));
        EXPECT_EQ(DumpChanges(before, DocumentDump(Station())), QStringList());
        EXPECT_EQ(Pages(), pages);
        EXPECT_EQ(form->PanelText(0), panel0);
        EXPECT_EQ(VLConfigurationData::Instance()->Rawdatapath, rawFolder);
        EXPECT_FALSE(Ui().BusyCursorShown());
    }
    // The station with every train and showcase: saved, it is the sample.
    Ui().Clear();
    EXPECT_TRUE(SaveAs(QStringLiteral("danach.xml")) == kvx::TextFile::ReadBytes(SampleFile()));
}

} // namespace
} // namespace kvxtest
