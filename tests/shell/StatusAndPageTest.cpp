// The main window keeps showing the document as it is while the planner
// works on the imported sample station: the status bar after every edit,
// and the page the planner chose in front after the showcase editor and
// after a print that failed.

#include <QCloseEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>

#include <algorithm>

#include "MainGridTestSupport.h"
#include "poster/FormPrintVitrines.h"

namespace kvxtest {
namespace {

class StatusAndPageTest : public SampleGridTest {
protected:
    void TearDown() override {
        form.reset();
        SampleGridTest::TearDown();
    }

    // The train of a row of the grid in front moved to the track typed into
    // the box of the context menu's command.
    void MoveTrain(int row, const QString& typed) {
        view = FrontView();
        Click(1, row);
        RightClick(1, row);
        Ui().AnswerInput(typed);
        ChooseFromMenu(QStringLiteral("PopUpMoveTrain"));
    }

    // The showcase editor opened by a command or a tab: the new showcase it
    // offers at first (the sample has none yet) is declined with Escape, then
    // the steps run in the editor.
    void InTheShowcaseEditor(std::function<void(QDialog&)> steps) {
        Ui().OnDialog([](QDialog& create) {
            EXPECT_EQ(create.objectName(), QStringLiteral("FormCreateVitrine"));
            QTest::keyClick(&create, Qt::Key_Escape);
            return create.result();
        });
        Ui().OnDialog([steps](QDialog& editor) {
            EXPECT_EQ(editor.objectName(), QStringLiteral("FormEditVitrineData"));
            QApplication::setActiveWindow(&editor);
            steps(editor);
            EXPECT_FALSE(editor.isVisible());
            return editor.result();
        });
    }

    // What the status bar should say of the page in front.
    void ExpectTheStatusOfTheDocument() {
        const TVLShowCase* header = Station().OrderHeader.get();
        ASSERT_NE(header, nullptr);
        EXPECT_EQ(form->PanelText(0), QStringLiteral("Lumetra_Rohdaten.csv"));
        EXPECT_EQ(form->PanelText(1), QStringLiteral("Bahnhof: ") + header->StationName);
        // Rows without a category (blank rows) are no trains to count.
        int trains = 0;
        if (const TVLTrack* front = FrontTrack())
            trains = int(std::count_if(front->Trains.begin(), front->Trains.end(),
                                       [](const auto& train) { return !train->Type.trimmed().isEmpty(); }));
        EXPECT_TRUE(form->PanelText(2).startsWith(QStringLiteral("Anzahl der Züge: %1;").arg(trains)))
            << Front().toStdString() << ": " << form->PanelText(2).toStdString();
    }
};

enum class Leave { CloseButton, Escape, CloseBox };

void LeaveTheEditor(QDialog& editor, Leave leave) {
    if (leave == Leave::CloseButton) {
        QTest::mouseClick(editor.findChild<QPushButton*>("buttonClose"), Qt::LeftButton);
    } else if (leave == Leave::Escape) {
        QTest::keyClick(&editor, Qt::Key_Escape);
    } else {
        QCloseEvent close;
        QCoreApplication::sendEvent(&editor, &close);
    }
}

// Every edit that changes the trains of the page in front, or the station,
// shows in the status bar at once: the train count is that of the rows the
// planner sees, the station that of the order header.
TEST_F(StatusAndPageTest, TheStatusBarShowsEveryEditAtOnce) {
    const int imported = int(track->Trains.size());
    ASSERT_GE(imported, 8);
    ExpectTheStatusOfTheDocument();

    struct Case {
        const char* what;
        std::function<void()> steps;
        QString front; // the page in front afterwards
        int trains;    // its trains
    };
    const Case cases[] = {
        {"a train moved to track 1 by the context menu", [&] { MoveTrain(2, QStringLiteral("1")); },
         QStringLiteral("ohne Gleisnummer"), imported - 1},
        {"two trains marked and moved by the key",
         [&] {
             Drag(1, 2, 1, 3);
             Ui().AnswerInput(QStringLiteral("1"));
             Press(Qt::Key_M, Qt::ControlModifier | Qt::AltModifier);
         },
         QStringLiteral("ohne Gleisnummer"), imported - 3},
        {"a train deleted by the key",
         [&] {
             Click(1, 2);
             Press(Qt::Key_Delete, Qt::ControlModifier);
         },
         QStringLiteral("ohne Gleisnummer"), imported - 4},
        {"a train copied onto its own track",
         [&] {
             Click(1, 3);
             Ui().AnswerInput(QStringLiteral("o"));
             Press(Qt::Key_C, Qt::ControlModifier | Qt::AltModifier);
         },
         QStringLiteral("ohne Gleisnummer"), imported - 3},
        {"the page of track 1 chosen by its tab", [&] { ClickTab(QStringLiteral("Gleis 1")); },
         QStringLiteral("Gleis 1"), 3},
        {"a blank row inserted and a train moved away",
         [&] {
             view = FrontView();
             Click(1, 2);
             Press(Qt::Key_N, Qt::ControlModifier);
             MoveTrain(2, QStringLiteral("2"));
         },
         QStringLiteral("Gleis 1"), 3},
        {"the station renamed in the showcase editor",
         [&] {
             InTheShowcaseEditor([](QDialog& editor) {
                 TypeInto(editor.findChild<QLineEdit*>("eStationName"), QStringLiteral("Lumetra Nord"));
                 QTest::keyClick(editor.findChild<QLineEdit*>("eStationName"), Qt::Key_Tab);
                 LeaveTheEditor(editor, Leave::Escape);
             });
             Press(Qt::Key_F12, Qt::NoModifier);
         },
         QStringLiteral("Gleis 1"), 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.steps();
        EXPECT_EQ(Front(), c.front);
        ASSERT_NE(FrontTrack(), nullptr);
        EXPECT_EQ(int(FrontTrack()->Trains.size()), c.trains) << Ui().BoxLog().join(u'\n').toStdString();
        ExpectTheStatusOfTheDocument();
        Ui().Clear();
    }
    EXPECT_EQ(form->PanelText(1), QStringLiteral("Bahnhof: Lumetra Nord"));
}

// The order sheet's tab opens the showcase editor (the sheet itself is never
// shown); when the editor closes, however it is closed, the page the planner
// came from is in front again, with its count, and the validity set in the
// editor is the document's.
TEST_F(StatusAndPageTest, ThePageTheEditorWasOpenedFromComesBack) {
    MoveTrain(2, QStringLiteral("1"));
    struct Case {
        const char* from; // the page in front before
        Leave leave;
        QString to; // typed as the validity's end
    };
    const Case cases[] = {
        {"Gleis 1", Leave::CloseButton, "30.06.2027"},
        {"Zugspeicher", Leave::Escape, "31.12.2027"},
        {"ohne Gleisnummer", Leave::CloseBox, "01.03.2028"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        const QString from = QString::fromUtf8(c.from);
        ClickTab(from);
        ASSERT_EQ(Front(), from);
        InTheShowcaseEditor([&](QDialog& editor) {
            auto* to = editor.findChild<QDateEdit*>("dtTo");
            to->setFocus(Qt::TabFocusReason);
            QTest::keyClicks(to, c.to);
            QTest::keyClick(to, Qt::Key_Tab);
            LeaveTheEditor(editor, c.leave);
        });
        ClickTab(QStringLiteral("Vitrinenangabe"));
        ASSERT_EQ(Ui().Dialogs().size(), 2u);
        EXPECT_EQ(Ui().Dialogs().back().objectName, QStringLiteral("FormEditVitrineData"));
        EXPECT_EQ(Front(), from);
        EXPECT_EQ(Station().OrderHeader->OrderRangeTo, c.to);
        ExpectTheStatusOfTheDocument();
        Ui().Clear();
    }
}

// A print that fails says so, and the page the planner printed from stays in
// front all the while, behind the boxes too: the job finds its track by the
// showcase. The sample's library is not unpacked here, so no poster can be
// finished.
TEST_F(StatusAndPageTest, AFailedPrintLeavesThePageInFront) {
    for (const char* target : {"1", "2", "1", "2"})
        MoveTrain(2, QString::fromLatin1(target));
    ClickTab(QStringLiteral("Gleis 2"));
    struct Case {
        const char* what;
        QString showcase, track; // the showcase printed and its track
        const char* command;
    };
    const Case cases[] = {
        {"the showcase of the track in front", "Gleis 2, B", "2", "Gleisdrucken1"},
        {"the showcase of the first track", "Gleis 1, B", "1", "SammelWSAdrucken1"},
        {"the collective poster with no track ticked", VLClassVitrineData::CollectiveVitrineName, "",
         "SammelWSAdrucken1"},
    };
    const QString output = sandbox.ProgramFolder() + QStringLiteral("PDF");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Station().FreeVitrineList();
        VLClassVitrineData* showcase =
            Station().AdoptVitrine(std::make_unique<VLClassVitrineData>(c.showcase));
        showcase->SetPrintWidth(1050);
        showcase->SetPrintHeight(960);
        showcase->SetPaperWidth(1050);
        showcase->SetPaperHeight(960);
        showcase->Track = c.track;
        showcase->SectionLetter = QStringLiteral("B");
        Station().AddToVitrineList(showcase);
        Ui().Clear();
        QStringList shown; // every page brought to the front meanwhile
        const QMetaObject::Connection watch =
            QObject::connect(form->PageControl, &kvx::PageControl::activePageChanged,
                             [&](int index) { shown << form->PageControl->Caption(index); });
        Ui().OnDialog([&](QDialog& dialog) {
            auto* print = qobject_cast<TFormPrintVitrines*>(&dialog);
            EXPECT_NE(print, nullptr);
            if (!print)
                return int(QDialog::Rejected);
            print->frmListboxVitrines->item(0)->setCheckState(Qt::Checked);
            Ui().AnswerPath(output);
            QTest::mouseClick(print->buttonPrintPDF, Qt::LeftButton);
            QTest::keyClick(print, Qt::Key_Escape);
            return print->result();
        });
        form->menuItemKVXOut->findChild<QAction*>(QString::fromLatin1(c.command))->trigger();
        QObject::disconnect(watch);
        ASSERT_EQ(Ui().Dialogs().size(), 1u);
        EXPECT_GE(Ui().BoxLog().size(), 2) << Ui().BoxLog().join(u'\n').toStdString();
        EXPECT_EQ(Ui().BoxLog().value(Ui().BoxLog().size() - 1),
                  QStringLiteral("Error/Ok: Der Druck wurde abgebrochen."));
        EXPECT_EQ(shown, QStringList());
        EXPECT_EQ(Front(), QStringLiteral("Gleis 2"));
        ExpectTheStatusOfTheDocument();
        EXPECT_TRUE(QDir(output).entryList(QDir::Files).isEmpty());
    }
}

} // namespace
} // namespace kvxtest
