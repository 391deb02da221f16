// The window shows the station as it is, whatever the planner did last: the
// train line of the status bar names the train of the selected row after
// keys, clicks and commands; a text that does not fit the bar ends in "…"
// and shows whole as a tool tip; the header rows of the track pages show the
// validity the showcase editor set and keep their look when a track is
// emptied; the zoom window opens on the selected cell. Driven on the sample
// station in the program as main() starts it.

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QTabBar>
#include <QToolTip>

#include <map>
#include <set>

#include "SampleStationTestSupport.h"

namespace kvxtest {
namespace {

// The train line of a row of the track, as the controller writes it; empty
// for a row without a train.
QString LineOf(const TVLTrack& track, int row) {
    for (const auto& train : track.Trains) {
        if (train->GridRow == row)
            return QStringLiteral("Uhrzeit: ") + train->Time + QStringLiteral("  Zugnummer: ") + train->No;
    }
    return {};
}

// The texts of row 0 of a grid, the header row of a track page.
QStringList HeaderRow(const kvx::StringGrid& grid) {
    QStringList cells;
    for (int col = 0; col < grid.ColCount(); ++col)
        cells << grid.Cell(col, 0);
    while (!cells.isEmpty() && cells.last().isEmpty())
        cells.removeLast();
    return cells;
}

class WindowShowsTheStationTest : public SampleStationAtHandTest {
protected:
    // The page chosen by its tab, the user's hand on its grid.
    void ChoosePage(const QString& caption) {
        ClickTab(caption);
        view = FrontView();
        track = FrontTrack();
    }
    // The row of the cell the grid in front has selected.
    int CurrentRow() const { return FrontView()->Grid()->CurrentRow(); }
    QString TrainLine() const { return form->SimpleText(); }
    // Every track page with its header row.
    std::map<QString, QStringList> HeaderRows() const {
        std::map<QString, QStringList> rows;
        for (const auto& each : *Station().Tracks) {
            if (each->Grid && each->No != QStringLiteral("Zugspeicher"))
                rows[each->No] = HeaderRow(*each->Grid);
        }
        return rows;
    }
};

// --- The train line --------------------------------------------------------------------------

TEST_F(WindowShowsTheStationTest, TheTrainLineNamesTheTrainOfTheSelectedRow) {
    // Nothing selected on the station just opened.
    EXPECT_EQ(TrainLine(), QString());

    // The first train clicked, then the arrow keys: the line goes with the
    // selected row, as the position panel does.
    ClickCell(1, 2);
    EXPECT_EQ(TrainLine(), LineOf(*track, 2));
    const struct {
        const char* what;
        int key;
        Qt::KeyboardModifiers modifiers;
        int row; // selected afterwards
    } moves[] = {
        {"down", Qt::Key_Down, Qt::NoModifier, 3},
        {"down again", Qt::Key_Down, Qt::NoModifier, 4},
        {"and again", Qt::Key_Down, Qt::NoModifier, 5},
        {"up", Qt::Key_Up, Qt::NoModifier, 4},
        {"right, in the same row", Qt::Key_Right, Qt::NoModifier, 4},
    };
    for (const auto& move : moves) {
        SCOPED_TRACE(move.what);
        Press(move.key, move.modifiers);
        ASSERT_EQ(CurrentRow(), move.row);
        EXPECT_EQ(form->PanelText(4).section(u'/', 1), QString::number(move.row - 1));
        EXPECT_EQ(TrainLine(), LineOf(*track, move.row));
        EXPECT_NE(TrainLine(), QString());
    }
    // Shift held down over two steps: the rows 4 to 6 selected, the line
    // names the train the selection has reached.
    {
        QKeyEvent shift(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier);
        QCoreApplication::sendEvent(view, &shift);
        for (int row : {5, 6}) {
            SCOPED_TRACE(row);
            Key(view, Qt::Key_Down, Qt::ShiftModifier);
            ASSERT_EQ(CurrentRow(), row);
            EXPECT_EQ(TrainLine(), LineOf(*track, row));
        }
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Shift, Qt::NoModifier);
        QCoreApplication::sendEvent(view, &release);
        ASSERT_EQ(view->Grid()->Selection().size(), 1);
        EXPECT_EQ(view->Grid()->Selection().first().top(), 4);
        EXPECT_EQ(view->Grid()->Selection().first().bottom(), 6);
        EXPECT_EQ(TrainLine(), LineOf(*track, 6));
    }

    // A header row holds no train.
    Press(Qt::Key_Up);
    for (int row = CurrentRow(); row > 0; --row)
        Press(Qt::Key_Up);
    ASSERT_EQ(CurrentRow(), 0);
    EXPECT_EQ(TrainLine(), QString());

    // A click on the last train, then "Zug löschen" by its key: the line
    // names the train now selected, never the deleted one.
    const int last = track->Trains.back()->GridRow;
    const QString deleted = LineOf(*track, last);
    ClickCell(1, last);
    EXPECT_EQ(TrainLine(), deleted);
    Press(Qt::Key_Delete, Qt::ControlModifier);
    ASSERT_EQ(track->Trains.back()->GridRow, last - 1) << Ui().BoxLog().join(u'\n').toStdString();
    // The row above is selected now.
    const QList<QRect> selected = view->Grid()->Selection();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected.first().top(), last - 1);
    EXPECT_EQ(TrainLine(), LineOf(*track, last - 1));
    EXPECT_NE(TrainLine(), deleted);
    EXPECT_NE(TrainLine(), QString());

    // Another page, where nothing is selected yet.
    ChoosePage(QStringLiteral("Gleis 2"));
    EXPECT_EQ(TrainLine(), QString());
    ClickCell(1, 3);
    EXPECT_EQ(TrainLine(), LineOf(*track, 3));

    // The raw data imported from the menu: the new station has no selected
    // row, and the line no train of the one before.
    Ui().Clear();
    Ui().Answer(kvx::MsgResult::No)
        .AnswerPath(sandbox.ProgramFolder() + QStringLiteral("Rohdaten/Lumetra_Rohdaten.csv"));
    form->findChild<QAction*>(QStringLiteral("MenuOpenRawData"))->trigger();
    ASSERT_EQ(Front(), QStringLiteral("ohne Gleisnummer")) << Ui().BoxLog().join(u'\n').toStdString();
    EXPECT_EQ(TrainLine(), QString());
    view = FrontView();
    track = FrontTrack();
    ClickCell(2, 4);
    EXPECT_EQ(TrainLine(), LineOf(*track, 4));

    // The sample opened again from the tool bar: no row selected there.
    Ui().Clear();
    Ui().Answer(kvx::MsgResult::No);
    OpenTheSample();
    EXPECT_EQ(TrainLine(), QString());
}

// On the laptop screen the window has its designed size; a text of the
// status bar that does not fit it ends in "…" and shows whole as the tool
// tip of its place, a text that fits has no tool tip.
TEST_F(WindowShowsTheStationTest, ATextThatDoesNotFitTheStatusBarShowsWholeAsItsToolTip) {
    ASSERT_EQ(form->size(), QSize(982, 629));
    QCoreApplication::processEvents();
    const auto toolTipOf = [](QLabel* label) {
        // The tip of the text before goes (it fades out).
        QToolTip::hideText();
        for (int i = 0; i < 100 && QToolTip::isVisible(); ++i)
            QTest::qWait(20);
        const QPoint pos = label->rect().center();
        QHelpEvent help(QEvent::ToolTip, pos, label->mapToGlobal(pos));
        QCoreApplication::sendEvent(label, &help);
        const QString tip = QToolTip::isVisible() ? QToolTip::text() : QString();
        QToolTip::hideText();
        return tip;
    };
    const auto cut = [](QLabel* label) {
        return label->fontMetrics().horizontalAdvance(label->text()) > label->contentsRect().width();
    };
    auto* line = form->StatusBar1->findChild<QLabel*>(QStringLiteral("StatusSimpleText"));
    ASSERT_NE(line, nullptr);

    // The hints of the tool bar's buttons, as the mouse comes over them;
    // when it goes, the line names the selected train again. (The hint of
    // cut is "Objekt(e) / Text &ausschneiden".)
    ClickCell(1, 3);
    const QString train = LineOf(*track, 3);
    ASSERT_EQ(line->text(), train);
    int cuts = 0;
    for (const char* name : {"ToolButtonOpenShowCase", "ToolButtonMoveObjectsRightMultiple", "ToolButtonZoom",
                             "ToolButtonCutMarkedObjects"}) {
        SCOPED_TRACE(name);
        auto* action = form->ToolBar2->findChild<QAction*>(QString::fromLatin1(name));
        ASSERT_NE(action, nullptr);
        QWidget* button = form->ToolBar2->widgetForAction(action);
        QEnterEvent enter(QPointF(2, 2), button->mapTo(form.get(), QPointF(2, 2)),
                          button->mapToGlobal(QPointF(2, 2)));
        QCoreApplication::sendEvent(button, &enter);
        QCoreApplication::processEvents();
        // The hint as text: the "&" of a menu key is no part of it.
        const QString hint = QString(action->statusTip()).remove(u'&');
        EXPECT_EQ(line->text(), hint);
        if (cut(line)) {
            ++cuts;
            EXPECT_EQ(toolTipOf(line), hint);
        } else {
            EXPECT_EQ(toolTipOf(line), QString());
        }
        EXPECT_TRUE(form->rect().contains(QRect(line->mapTo(form.get(), QPoint()), line->size())));
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(button, &leave);
        QCoreApplication::processEvents();
        EXPECT_EQ(line->text(), train);
        EXPECT_GE(line->width(), 100) << "the line has its room beside the panels";
        EXPECT_EQ(toolTipOf(line), cut(line) ? train : QString());
    }
    EXPECT_GE(cuts, 1) << "the long hint does not fit beside the panels";

    // The panels too: a long file name.
    const QString file = QStringLiteral("Lumetra Hauptbahnhof Fahrplanwechsel Dezember 2026.xml");
    form->SetPanelText(0, file);
    QCoreApplication::processEvents();
    auto* panel0 = form->StatusBar1->findChild<QLabel*>(QStringLiteral("StatusPanel0"));
    ASSERT_TRUE(cut(panel0));
    EXPECT_EQ(toolTipOf(panel0), file);
    EXPECT_EQ(form->size(), QSize(982, 629));
}

// --- The header rows of the track pages -------------------------------------------------------

// The validity set in the showcase editor, from "Vitrine anzeigen" (F12) or
// from the order sheet's tab, is in the header row of every track page at
// once, as the file saved next holds it and shows it when opened again.
TEST_F(WindowShowsTheStationTest, TheTrackPagesShowTheValidityTheEditorSet) {
    TVLShowCase& header = *Station().OrderHeader;
    const QString opened = header.ValidityRange();
    std::map<QString, QStringList> before = HeaderRows();
    ASSERT_GE(before.size(), 3u);
    for (const auto& [name, cells] : before)
        EXPECT_TRUE(cells.contains(opened)) << name.toStdString() << ": " << cells.join(u'|').toStdString();

    const struct {
        const char* how;
        const char* field; // the date edited
        QString typed;
        std::function<void()> open;
    } changes[] = {
        {"the end, from Vitrine anzeigen", "dtTo", QStringLiteral("30.06.2028"),
         [this] { Press(Qt::Key_F12); }},
        {"the start, from the order sheet's tab", "dtFrom", QStringLiteral("01.02.2027"),
         [this] { ChoosePage(QStringLiteral("Vitrinenangabe")); }},
    };
    for (const auto& change : changes) {
        SCOPED_TRACE(change.how);
        const QString shownBefore = header.ValidityRange();
        Ui().Clear();
        Ui().OnDialog([&](QDialog& editor) {
            EXPECT_EQ(editor.objectName(), QStringLiteral("FormEditVitrineData"));
            QApplication::setActiveWindow(&editor);
            TypeDate(editor.findChild<QDateEdit*>(QString::fromLatin1(change.field)), change.typed);
            QTest::mouseClick(editor.findChild<QPushButton*>(QStringLiteral("buttonClose")), Qt::LeftButton);
            return editor.result();
        });
        change.open();
        ASSERT_EQ(Ui().Dialogs().size(), 1u);
        ASSERT_TRUE(header.ValidityRange().contains(change.typed)) << header.ValidityRange().toStdString();
        for (const auto& [name, cells] : HeaderRows()) {
            EXPECT_TRUE(cells.contains(header.ValidityRange())) << name.toStdString();
            EXPECT_FALSE(cells.contains(shownBefore)) << name.toStdString();
        }
    }

    // Saved and opened again, the pages show what they showed.
    const std::map<QString, QStringList> shown = HeaderRows();
    Ui().Clear();
    SaveAs(QStringLiteral("Neue Gültigkeit.xml"));
    Ui().Clear();
    Ui().Answer(kvx::MsgResult::No)
        .AnswerPath(sandbox.ProgramFolder() + QStringLiteral("Transferdaten/Neue Gültigkeit.xml"));
    auto* button = form->ToolBar2->findChild<QAction*>(QStringLiteral("ToolButtonOpenXMLData"));
    qobject_cast<QToolButton*>(form->ToolBar2->widgetForAction(button))->click();
    EXPECT_TRUE(Ui().Boxes().size() == 1u) << Ui().BoxLog().join(u'\n').toStdString();
    EXPECT_EQ(HeaderRows(), shown);
}

// "Züge direkt auf Gleis verschieben" empties the imported track: its
// header rows keep the look they had with the trains, as the tracks that
// took the trains have it.
TEST_F(WindowShowsTheStationTest, ATrackEmptiedByTheDirectMoveKeepsTheLookOfItsHeaderRows) {
    Ui().Clear();
    Ui().Answer(kvx::MsgResult::No)
        .AnswerPath(sandbox.ProgramFolder() + QStringLiteral("Rohdaten/Lumetra_Rohdaten.csv"));
    form->findChild<QAction*>(QStringLiteral("MenuOpenRawData"))->trigger();
    ASSERT_EQ(Front(), QStringLiteral("ohne Gleisnummer")) << Ui().BoxLog().join(u'\n').toStdString();
    view = FrontView();
    track = FrontTrack();
    ASSERT_FALSE(track->Trains.empty());

    // The look of the cells of the two header rows, and the column widths.
    const auto look = [](const kvx::StringGrid& grid) {
        QStringList cells;
        for (int row = 0; row < 2; ++row) {
            for (int col = 0; col < 50; ++col) {
                const kvx::CellStyle& style = grid.Style(col, row);
                cells << QStringLiteral("%1/%2 %3 %4 %5")
                             .arg(col)
                             .arg(row)
                             .arg(style.background.name())
                             .arg(style.fontSize)
                             .arg(style.bold);
            }
        }
        return cells;
    };
    const auto widths = [](const kvx::StringGrid& grid) {
        QList<int> widths;
        for (int col = 0; col < grid.ColCount(); ++col)
            widths << grid.ColWidth(col);
        return widths;
    };
    const QStringList withTrains = look(*track->Grid);
    const QList<int> widthsWithTrains = widths(*track->Grid);
    ASSERT_NE(track->Grid->Style(7, 1).background, QColor()) << "row 1 has its grey";

    ClickCell(1, 2);
    Press(Qt::Key_X, Qt::ControlModifier | Qt::AltModifier);
    ASSERT_TRUE(track->Trains.empty()) << Ui().BoxLog().join(u'\n').toStdString();
    EXPECT_EQ(look(*track->Grid), withTrains);
    EXPECT_EQ(widths(*track->Grid), widthsWithTrains);
    for (const char* name : {"Gleis 1", "Gleis 2", "Gleis 3"}) {
        const TVLTrack* filled = Controller().FindTrack(QString::fromLatin1(name));
        ASSERT_NE(filled, nullptr) << name;
        EXPECT_EQ(look(*filled->Grid), withTrains) << name;
    }
}

// --- The zoom window ---------------------------------------------------------------------------

// F11 opens the zoom window on the cell selected in the grid in front, with
// "Zelle fixieren." ticked; with no cell selected it names none.
TEST_F(WindowShowsTheStationTest, TheZoomWindowOpensOnTheSelectedCell) {
    const auto [col, row] = CellOf([](const TVLWaggon& i) { return i.IsWaggon; });
    ClickCell(col, row);
    Press(Qt::Key_F11);
    ASSERT_NE(form->FormZoom, nullptr);
    EXPECT_TRUE(form->FormZoom->isVisible());
    EXPECT_TRUE(form->FormZoom->cbShowOnlySelectedCell->isChecked());
    EXPECT_EQ(form->FormZoom->laCellCoord->text(), QStringLiteral("Zelle: %1/%2").arg(col + 1).arg(row - 1));
    const kvx::StringGrid* zoom = form->FormZoom->advSgZoom->Grid();
    EXPECT_FALSE(zoom->Cell(0, 0).trimmed().isEmpty());
    EXPECT_EQ(zoom->Cell(0, 0).count(QStringLiteral("pt\"")),
              view->Grid()->Cell(col, row).count(QStringLiteral("pt\"")));
    EXPECT_EQ(zoom->Style(0, 0).background, view->Grid()->Style(col, row).background);
    if (const QString folder = qEnvironmentVariable("KVX_SHOTS"); !folder.isEmpty())
        form->FormZoom->grab().save(folder + QStringLiteral("/zoom-opened.png"));

    // Closed, another page in front with nothing selected, opened again.
    Press(Qt::Key_F11);
    EXPECT_FALSE(form->FormZoom->isVisible());
    ChoosePage(QStringLiteral("Gleis 3"));
    Press(Qt::Key_F11);
    EXPECT_TRUE(form->FormZoom->isVisible());
    EXPECT_EQ(form->FormZoom->laCellCoord->text(), QStringLiteral("Zelle: -/-"));
}

// The colours that cover a noticeable share of the picture: what the eye
// takes the cell to be, without the edges of the letters.
std::set<QRgb> MainColours(const QImage& picture) {
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    std::map<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y) & RGB_MASK];
    }
    std::set<QRgb> main;
    for (const auto& [colour, count] : counts) {
        if (count * 25 >= image.width() * image.height())
            main.insert(colour);
    }
    return main;
}

int CountOf(const QImage& picture, QRgb colour) {
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            count += (image.pixel(x, y) & RGB_MASK) == (colour & RGB_MASK) ? 1 : 0;
    }
    return count;
}

// A two-coloured car zoomed looks as the grid draws it: its colour bars over
// the hatching, the bars' key colour see-through in both.
TEST_F(WindowShowsTheStationTest, TheZoomDrawsATwoColouredCarAsTheGridDoes) {
    constexpr QRgb keyColour = qRgb(255, 0, 255);
    // A car with a class bar whose key colour is the one the zoom drew.
    const auto [col, row] = CellOf([this](const TVLWaggon& item) {
        const kvx::CellPicture* picture = view->Grid()->Picture(item.GridCol, item.GridRow);
        return item.IsWaggon && picture && CountOf(picture->image, keyColour) > 0;
    });
    ASSERT_GE(col, 0);
    // The cell as the grid draws it, before the selection tints it.
    view->ScrollToCell(col, row);
    QCoreApplication::processEvents();
    const QRect inGrid = view->CellRect(col, row).intersected(view->viewport()->rect());
    ASSERT_FALSE(inGrid.isEmpty());
    const QImage drawn = view->viewport()->grab(inGrid).toImage();
    ClickCell(col, row);
    Press(Qt::Key_F11);
    ASSERT_NE(form->FormZoom, nullptr);
    ASSERT_EQ(form->FormZoom->laCellCoord->text(), QStringLiteral("Zelle: %1/%2").arg(col + 1).arg(row - 1));
    QCoreApplication::processEvents();

    const QImage zoomed = form->FormZoom->advSgZoom->viewport()->grab().toImage();
    EXPECT_EQ(CountOf(drawn, keyColour), 0);
    EXPECT_EQ(CountOf(zoomed, keyColour), 0);
    EXPECT_EQ(MainColours(zoomed), MainColours(drawn));
    if (const QString folder = qEnvironmentVariable("KVX_SHOTS"); !folder.isEmpty()) {
        form->FormZoom->grab().save(folder + QStringLiteral("/zoom-two-coloured.png"));
        drawn.save(folder + QStringLiteral("/grid-two-coloured.png"));
    }
}

} // namespace
} // namespace kvxtest
