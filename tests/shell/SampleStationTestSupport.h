#pragma once

#include <QLineEdit>

#include "MainGridTestSupport.h"
#include "shell/FormEditWagon.h"

namespace kvxtest {

// The program started in the staged program folder (moved into the
// sandbox), the sample station opened from the tool bar.
class SampleStationTest : public MainGridTest {
protected:
    const TVLTrack* Track(const QString& name) const { return Controller().FindTrack(name); }
};

// The sample station opened from the tool bar, its first track in front.
class SampleStationAtHandTest : public SampleGridTest {
protected:
    void SetUp() override {
        // Not the raw import of SampleGridTest: the program as main() starts
        // it, on the staged sample station.
        MainGridTest::SetUp();
        kvx::Environment::SetClock([] { return QDateTime(QDate(2026, 12, 1), QTime(9, 30)); });
        StartInTheStagedProgramFolder();
        OpenTheSample();
        ASSERT_TRUE(Ui().Boxes().empty()) << Ui().BoxLog().join(u'\n').toStdString();
        Ui().Clear();
        ShowTrack(QStringLiteral("Gleis 1"));
    }

    QString SampleFile() const { return sandbox.ProgramFolder() + kSampleStationFile; }

    void ShowTrack(const QString& name) {
        const int page = int(Pages().indexOf(name));
        ASSERT_GE(page, 0) << name.toStdString();
        form->PageControl->SetActivePageIndex(page);
        view = form->PageControl->GridView(page);
        track = Controller().FindTrack(name);
        ASSERT_NE(track, nullptr);
    }
    // The sample station opened again over the open one, not saved.
    void OpenTheSampleAgain() {
        Ui().Clear();
        Ui().Answer(kvx::MsgResult::No);
        OpenTheSample();
        Ui().Clear();
        ShowTrack(QStringLiteral("Gleis 1"));
    }
    // "Transferdaten speichern" into a new file of the export folder; its bytes.
    QByteArray SaveAs(const QString& name) {
        const QString file = sandbox.ProgramFolder() + QStringLiteral("Transferdaten/") + name;
        Ui().AnswerPath(file);
        form->SaveXMLDataExecute();
        EXPECT_TRUE(QFileInfo::exists(file)) << Ui().BoxLog().join(u'\n').toStdString();
        return kvx::TextFile::ReadBytes(file);
    }
    // Every file below the program folder with its bytes.
    std::map<QString, QByteArray> FilesOnDisk() const {
        std::map<QString, QByteArray> files;
        QDirIterator it(sandbox.ProgramFolder(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            files[file] = kvx::TextFile::ReadBytes(file);
        }
        return files;
    }
    // A double click on a cell, scrolled into view first, as the user
    // scrolls to it.
    void OpenCell(int col, int row) {
        view->ScrollToCell(col, row);
        DoubleClick(col, row);
    }
    void ClickCell(int col, int row) {
        view->ScrollToCell(col, row);
        Click(col, row);
    }
    // The first item of the track (in row order) that the test asks for.
    std::pair<int, int> CellOf(const std::function<bool(const TVLWaggon&)>& wanted) const {
        for (const auto& train : track->Trains) {
            for (const auto& item : train->Waggons) {
                if (wanted(*item))
                    return {item->GridCol, train->GridRow};
            }
        }
        ADD_FAILURE() << "no such item on " << track->No.toStdString();
        return {-1, -1};
    }
    // Unsaved work: a car number typed in the car dialog.
    void TypeACarNumber() {
        const auto [col, row] = CellOf([](const TVLWaggon& i) { return i.IsWaggon && !i.No.isEmpty(); });
        WhenShown<TFormEditWagon>([](TFormEditWagon& d) {
            TypeInto(d.eWagonNr, QStringLiteral("99"));
            QTest::mouseClick(d.btOk, Qt::LeftButton);
        });
        OpenCell(col, row);
    }
    // The ways the planner can leave the open station, which ask whether to
    // save it first.
    struct Flow {
        const char* name;
        std::function<void()> start;
    };
    std::vector<Flow> FlowsThatAskToSave() {
        return {
            {"the window's close button", [this] { CloseBox(form.get()); }},
            {"Beenden", [this] { form->findChild<QAction*>(QStringLiteral("MenuCloseApp"))->trigger(); }},
            {"Transferdaten öffnen",
             [this] {
                 auto* action = form->ToolBar2->findChild<QAction*>(QStringLiteral("ToolButtonOpenXMLData"));
                 qobject_cast<QToolButton*>(form->ToolBar2->widgetForAction(action))->click();
             }},
            {"Rohdaten importieren",
             [this] { form->findChild<QAction*>(QStringLiteral("MenuOpenRawData"))->trigger(); }},
        };
    }
    // The first train of the track that the test asks for.
    int RowOf(const std::function<bool(const TVLTrain&)>& wanted) const {
        for (const auto& train : track->Trains) {
            if (wanted(*train))
                return train->GridRow;
        }
        ADD_FAILURE() << "no such train on " << track->No.toStdString();
        return -1;
    }
};

} // namespace kvxtest
