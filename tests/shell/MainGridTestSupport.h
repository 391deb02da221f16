#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QDateEdit>
#include <QDirIterator>
#include <QMenu>
#include <QTabBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <map>

#include "common/DocumentDump.h"
#include "document/TextFitFonts.h"
#include "document/VLClassVitrineData.h"
#include "document/VLDataToGrid.h"
#include "document/VLMain.h"
#include "platform/FontMap.h"
#include "platform/PageControl.h"
#include "platform/StringGrid.h"
#include "platform/StringGridView.h"
#include "platform/TextCodec.h"
#include "platform/TextFile.h"
#include "platform/TextMeasure.h"
#include "poster/PrintForm.h"
#include "settings/VLConfigurationData.h"
#include "shell/FormZoom.h"
#include "shell/ProgramStart.h"
#include "shell/ShellTestSupport.h"

namespace kvxtest {

// The sample station the build stages, relative to the program folder.
inline const QString kSampleStationFile = QStringLiteral("Transferdaten/Lumetra Hbf.xml");

// The real main window on the real document, with the program folder of a
// station: settings with the train categories, colour bars, schema.
class MainGridTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        kvx::Environment::SetScreenDpi(96, 96);
    }
    void TearDown() override {
        form.reset();
        // What the program's start and its poster jobs leave behind.
        kvx::TextMeasure::Install(nullptr);
        ShellTest::TearDown();
    }

    static QString Staged(const char* name) {
        return QStringLiteral(KORVANEX_PROGRAM_DIR "/") + QString::fromLatin1(name);
    }
    static QString SampleFile() {
        return QStringLiteral(KORVANEX_SOURCE_DIR "/resources/sample/Rohdaten/Lumetra_Rohdaten.csv");
    }

    // The window after a good start, shown.
    void Start() {
        WriteProgramFolder();
        // The sample program's settings (colours, categories, symbols), with
        // its folders moved into the sandbox.
        QString settings = kvx::TextCodec::DecodeWindows1252(kvx::TextFile::ReadBytes(Staged("Lumetra.ini")));
        settings.replace(QStringLiteral(KORVANEX_PROGRAM_DIR "/"), sandbox.ProgramFolder());
        WriteIni(settings);
        for (const char* folder : {"Transferdaten", "PDF", "Druck"})
            Folder(QString::fromLatin1(folder));
        kvx::FontMap::Instance().AddFontFolder(QStringLiteral(KORVANEX_PROGRAM_DIR "/fonts"));
        kvx::FontMap::Instance().RegisterApplicationFonts();
        for (const QString& stem : TVLDataToGrid::ClassBarNames()) {
            const QString name = QStringLiteral("Graphics/") + stem + QStringLiteral("_100x50px.bmp");
            QDir().mkpath(sandbox.ProgramFolder() + QStringLiteral("Graphics"));
            kvx::TextFile::WriteBytes(
                sandbox.ProgramFolder() + name,
                kvx::TextFile::ReadBytes(QStringLiteral(KORVANEX_PROGRAM_DIR "/") + name));
        }
        // The sample station's own list: the import names its station by it.
        kvx::TextFile::WriteBytes(
            sandbox.ProgramFolder() + QStringLiteral("DS100.csv"),
            kvx::TextFile::ReadBytes(QStringLiteral(KORVANEX_SOURCE_DIR "/resources/sample/DS100.csv")));
        QFile::copy(QStringLiteral(KORVANEX_SOURCE_DIR "/resources/sample/wagenstand.xsd"),
                    sandbox.ProgramFolder() + QStringLiteral("wagenstand.xsd"));
        form = std::make_unique<TMainForm>();
        ASSERT_FALSE(form->StartupFailed());
        form->resize(1400, 900);
        form->show();
        Ui().Clear();
    }
    // The staged program folder as the build leaves it, moved into the
    // sandbox: its settings name the sandbox's folders; the packed library is
    // unpacked into the sandbox's temporary folder by the program's first
    // start, which runs as main() runs it.
    void StartInTheStagedProgramFolder() {
        const QString staged = QStringLiteral(KORVANEX_PROGRAM_DIR "/");
        ASSERT_TRUE(QFileInfo::exists(staged + kSampleStationFile)) << "the build stages the sample station";
        QDirIterator it(staged, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            const QString relative = file.mid(staged.size());
            if (relative == QStringLiteral("korvanex") || relative.startsWith(QStringLiteral("PDF/")) ||
                relative.startsWith(QStringLiteral("Druck/")))
                continue;
            const QString target = sandbox.ProgramFolder() + relative;
            QDir().mkpath(QFileInfo(target).absolutePath());
            QFile::remove(target);
            ASSERT_TRUE(QFile::copy(file, target)) << relative.toStdString();
        }
        for (const char* folder : {"PDF", "Druck", "Bilder", "Freigabe", "Update", "Rohdaten"})
            Folder(QString::fromLatin1(folder));
        QByteArray ini = kvx::TextFile::ReadBytes(IniPath());
        ini.replace(QByteArray(KORVANEX_PROGRAM_DIR "/"), sandbox.ProgramFolder().toUtf8());
        kvx::TextFile::WriteBytes(IniPath(), ini);

        form = StartProgram();
        ASSERT_NE(form, nullptr) << Ui().BoxLog().join(u'\n').toStdString();
        EXPECT_TRUE(Ui().Boxes().empty()) << Ui().BoxLog().join(u'\n').toStdString();
        Ui().Clear();
    }

    // "Transferdaten öffnen" from the tool bar, the sample picked in the dialog.
    void OpenTheSample() {
        Ui().AnswerPath(sandbox.ProgramFolder() + kSampleStationFile);
        auto* button = form->ToolBar2->findChild<QAction*>(QStringLiteral("ToolButtonOpenXMLData"));
        ASSERT_NE(button, nullptr);
        qobject_cast<QToolButton*>(form->ToolBar2->widgetForAction(button))->click();
        ASSERT_EQ(Ui().PathDialogs().size(), 1u);
    }
    // Imports the raw data through the window's flow: no save, no period now.
    void ImportSample(const QString& file = SampleFile()) {
        Ui().Clear();
        if (Station().Tracks && Station().Tracks->size() >= 2)
            Ui().Answer(kvx::MsgResult::No);
        Ui().AnswerPath(file);
        form->OpenRawDataExecute();
        ASSERT_GT(form->PageControl->PageCount(), 0) << Ui().BoxLog().join(u'\n').toStdString();
        Ui().Clear();
    }
    // Gives the order header a validity period, so that it can be saved.
    void GiveThePeriod() {
        TVLShowCase* header = Station().OrderHeader.get();
        ASSERT_NE(header, nullptr);
        header->OrderRangeFrom = QStringLiteral("13.12.2026");
        header->OrderRangeTo = QStringLiteral("11.12.2099");
    }
    static QByteArray SmallRawData() {
        QByteArray data = kvx::TextFile::ReadBytes(SampleFile());
        // The header lines and the first train block only.
        const QList<QByteArray> lines = data.split('\n');
        QByteArray small;
        int blocks = 0;
        for (const QByteArray& line : lines) {
            if (line.startsWith('"') && ++blocks > 1)
                break;
            small += line + '\n';
        }
        return small;
    }

    QString Front() const { return form->PageControl->Caption(form->PageControl->ActivePageIndex()); }
    TVLTrack* FrontTrack() const { return Controller().FindTrack(Front()); }
    kvx::StringGridView* FrontView() const {
        return form->PageControl->GridView(form->PageControl->ActivePageIndex());
    }
    // A left click on a page's tab, as the user changes the page.
    void ClickTab(const QString& caption) {
        QTabBar* tabs = form->PageControl->tabBar();
        const int index = form->PageControl->IndexOfCaption(caption);
        ASSERT_GE(index, 0) << caption.toStdString();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(index).center());
    }
    // A key of a command, pressed in the grid in front, the window active.
    void Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QApplication::setActiveWindow(form.get());
        FrontView()->setFocus();
        QTest::keyClick(FrontView(), Qt::Key(key), modifiers);
    }

    QStringList Pages() const {
        QStringList captions;
        for (int i = 0; i < form->PageControl->PageCount(); ++i)
            captions << form->PageControl->Caption(i);
        return captions;
    }
    // Tracks (by name) and their trains as text: what a document is made of.
    QStringList Snapshot() const {
        QStringList lines;
        const TVLStation& station = Station();
        if (!station.Tracks)
            return lines;
        std::map<QString, QStringList> tracks;
        for (const auto& track : *station.Tracks) {
            QStringList& block = tracks[track->No];
            block << QStringLiteral("track ") + track->No + u'|' + track->Reference;
            for (const auto& train : track->Trains) {
                QString items;
                for (const auto& item : train->Waggons)
                    items += item->Type + u',';
                block << train->Time + u' ' + train->Type + u' ' + train->No + u' ' + train->Dest + u' ' +
                             items;
            }
        }
        for (const auto& [name, block] : tracks)
            lines << block;
        if (station.OrderHeader)
            lines << QStringLiteral("header ") + station.OrderHeader->StationName;
        return lines;
    }
};

// A click into a field, everything in it selected and replaced by typing.
inline void TypeInto(QWidget* field, const QString& text) {
    QTest::mouseClick(field, Qt::LeftButton);
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    if (text.isEmpty())
        QTest::keyClick(field, Qt::Key_Delete);
    else
        QTest::keyClicks(field, text);
}
// A date typed into a date field reached by Tab, ended with Tab.
inline void TypeDate(QDateEdit* field, const QString& date) {
    ASSERT_NE(field, nullptr);
    field->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(field, date);
    QTest::keyClick(field, Qt::Key_Tab);
}
// The box that refuses a validity period ending before it starts.
inline QString ReversedPeriodBox(const QString& from, const QString& to) {
    return QStringLiteral("Error/Ok: Der Gültigkeitszeitraum endet vor seinem Beginn:\n\n%1 – %2\n\n"
                          "Bitte wählen Sie ein Ende, das nicht vor dem Beginn liegt.")
        .arg(from, to);
}
// A click on a check box's own box (the widget may be wider than its text).
inline void Tick(QAbstractButton* box) {
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(6, box->height() / 2));
}
// The user closes the window with its close box.
inline void CloseBox(QWidget* window) {
    QCloseEvent close;
    QCoreApplication::sendEvent(window, &close);
}

// The window with the sample station imported, and the user's hand on its
// first track grid: clicks, double clicks and keys at grid cells.
class SampleGridTest : public MainGridTest {
protected:
    void SetUp() override {
        MainGridTest::SetUp();
        Start();
        ImportSample();
        view = form->PageControl->GridView(0);
        ASSERT_NE(view, nullptr);
        track = Controller().ImportTrack;
        ASSERT_NE(track, nullptr);
    }

    // A point in that column of the cell: a merged block is drawn as one,
    // so its halves are told apart near its edges.
    QPoint At(int col, int row) const {
        const QRect rect = view->CellRect(col, row);
        const QRect block = view->Grid()->MergedRect(col, row);
        QPoint pos = rect.center();
        if (block.width() > 1)
            pos.setX(col == block.left() ? rect.left() + 3 : rect.right() - 3);
        EXPECT_TRUE(view->viewport()->rect().contains(pos)) << col << "/" << row;
        return pos;
    }
    void Mouse(QEvent::Type type, const QPoint& pos, Qt::MouseButton button = Qt::LeftButton,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QMouseEvent event(type, pos, view->viewport()->mapToGlobal(pos), button,
                          type == QEvent::MouseButtonRelease || type == QEvent::MouseMove ? Qt::NoButton
                                                                                          : button,
                          modifiers);
        QCoreApplication::sendEvent(view->viewport(), &event);
    }
    void Click(int col, int row, Qt::MouseButton button = Qt::LeftButton) {
        Mouse(QEvent::MouseButtonPress, At(col, row), button);
        Mouse(QEvent::MouseButtonRelease, At(col, row), button);
    }
    // A drag with the left button held from one cell to another.
    void Drag(int fromCol, int fromRow, int toCol, int toRow) {
        Mouse(QEvent::MouseButtonPress, At(fromCol, fromRow));
        const QPoint to = At(toCol, toRow);
        QMouseEvent move(QEvent::MouseMove, to, view->viewport()->mapToGlobal(to), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view->viewport(), &move);
        Mouse(QEvent::MouseButtonRelease, to);
    }
    // What the user does in the next modal dialog; the run's result is the
    // dialog's own (rejected when it is still open afterwards).
    template <typename Dialog> void WhenShown(std::function<void(Dialog&)> steps) {
        Ui().OnDialog([steps](QDialog& shown) {
            steps(static_cast<Dialog&>(shown));
            return shown.isVisible() ? int(QDialog::Rejected) : shown.result();
        });
    }
    // A double click opens the cell's editor.
    void DoubleClick(int col, int row) {
        Click(col, row);
        Mouse(QEvent::MouseButtonDblClick, At(col, row));
        Mouse(QEvent::MouseButtonRelease, At(col, row));
    }
    // A right click as the window system gives it: press, release, then the
    // request for the context menu.
    void RightClick(int col, int row) {
        Click(col, row, Qt::RightButton);
        const QPoint pos = At(col, row);
        QContextMenuEvent menu(QContextMenuEvent::Mouse, pos, view->viewport()->mapToGlobal(pos));
        QCoreApplication::sendEvent(view->viewport(), &menu);
    }
    void MoveTo(const QPoint& pos) { Mouse(QEvent::MouseMove, pos, Qt::NoButton); }
    // A click on the named item of the context menu that a right click
    // opened.
    void ChooseFromMenu(const QString& itemName) {
        QMenu* menu = form->PopupMenu1;
        ASSERT_TRUE(menu->isVisible()) << "no context menu for " << itemName.toStdString();
        QAction* item = nullptr;
        for (QAction* action : menu->actions()) {
            if (action->objectName() == itemName)
                item = action;
        }
        ASSERT_NE(item, nullptr) << itemName.toStdString();
        ASSERT_TRUE(item->isEnabled()) << itemName.toStdString();
        const QRect place = menu->actionGeometry(item);
        if (menu->rect().contains(place)) {
            QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, place.center());
        } else {
            // Below the screen's edge: pointed at as the scrolled menu does, then Enter.
            menu->setActiveAction(item);
            QTest::keyClick(menu, Qt::Key_Return);
        }
        EXPECT_FALSE(menu->isVisible());
    }
    static void Key(QWidget* target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                    const QString& text = {}) {
        QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
        QCoreApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
        QCoreApplication::sendEvent(target, &release);
    }
    // The train drawn in a row of the first track.
    TVLTrain& TrainAt(int row) const {
        for (const auto& train : track->Trains) {
            if (train->GridRow == row)
                return *train;
        }
        throw std::runtime_error("no train in row " + std::to_string(row));
    }
    // The dump names of the train in a row and of one of its items.
    QString TrainLine(int row) const {
        return QStringLiteral("train ") + TrainDumpName(*track, TrainAt(row));
    }
    QString ItemLine(int row, int index) const {
        return QStringLiteral("item ") + TrainDumpName(*track, TrainAt(row)) + u'/' + QString::number(index);
    }

    kvx::StringGridView* view = nullptr;
    TVLTrack* track = nullptr;
};

} // namespace kvxtest
