// The program as a new planner meets it: started as main() starts it, on a
// 1280 x 800 laptop screen, on a machine whose locale is LANG=C.

#include <QAbstractButton>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QTableView>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>

#include <QPainter>
#include <QSvgRenderer>

#include <clocale>
#include <map>

#include "platform/QtUi.h"
#include "shell/ActionIcons.h"
#include "shell/FrameDateChange.h"
#include "shell/ProgramStart.h"
#include "shell/ShellTestSupport.h"

namespace kvxtest {
namespace {

class DesktopTest : public ShellTest {
protected:
    void StartAsThePlannerDoes() {
        WriteProgramFolder();
        form = StartProgram();
        ASSERT_NE(form, nullptr) << Ui().BoxLog().join(u'\n').toStdString();
        Ui().Clear();
    }
    QToolButton* ToolButton(const QString& action) const {
        auto* item = form->ToolBar2->findChild<QAction*>(QStringLiteral("ToolButton") + action);
        return item ? qobject_cast<QToolButton*>(form->ToolBar2->widgetForAction(item)) : nullptr;
    }
};

// Every text a user can read in a dialog: captions, labels, buttons and
// their tool tips, list entries and column titles.
QStringList VisibleTexts(QWidget& dialog) {
    QStringList texts{dialog.windowTitle()};
    for (QWidget* widget : dialog.findChildren<QWidget*>()) {
        if (auto* label = qobject_cast<QLabel*>(widget))
            texts << label->text();
        if (auto* button = qobject_cast<QAbstractButton*>(widget))
            texts << button->text() << button->toolTip();
        if (auto* combo = qobject_cast<QComboBox*>(widget)) {
            for (int i = 0; i < combo->count(); ++i)
                texts << combo->itemText(i);
        }
        if (auto* header = qobject_cast<QHeaderView*>(widget); header && header->model()) {
            for (int i = 0; i < header->count(); ++i)
                texts << header->model()->headerData(i, header->orientation()).toString();
        }
    }
    QStringList cleaned;
    for (QString text : texts) {
        text.remove(u'&');
        if (!text.trimmed().isEmpty())
            cleaned << text.trimmed();
    }
    return cleaned;
}

void WaitAMoment() {
    QThread::msleep(10);
    QCoreApplication::processEvents();
}

// Runs the callback on the first modal window that opens, then closes it.
template <typename Callback> void OnNextModal(Callback callback) {
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, callback] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        timer->stop();
        timer->deleteLater();
        callback(*modal);
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
    });
    timer->start();
}

// --- German ---------------------------------------------------------------------------

TEST_F(DesktopTest, TheFileDialogOfTransferdatenOeffnenSpeaksGerman) {
    SCOPED_TRACE("system locale " + QLocale::system().name().toStdString() +
                 ", LANG=" + qgetenv("LANG").toStdString());
    StartAsThePlannerDoes();
    // A transfer file in the folder the dialog starts in.
    sandbox.WriteFile(QStringLiteral("Import/Bahnhof.xml"), QByteArray(5000, 'x'));
    kvx::QtUi screen;
    kvx::Ui* const scripted = kvx::setUi(&screen);
    QStringList texts;
    QStringList fileRow;
    bool fileDialog = false;
    OnNextModal([&](QWidget& modal) {
        fileDialog = qobject_cast<QFileDialog*>(&modal) != nullptr;
        texts = VisibleTexts(modal);
        // The file's row in the detail view, once the folder is read.
        auto* view = modal.findChild<QTreeView*>(QStringLiteral("treeView"));
        for (int i = 0; view && i < 200 && view->model()->rowCount(view->rootIndex()) == 0; ++i)
            WaitAMoment();
        if (view && view->model()->rowCount(view->rootIndex()) > 0) {
            for (int col = 0; col < 4; ++col)
                fileRow << view->model()->index(0, col, view->rootIndex()).data().toString();
        }
    });
    // The planner clicks the tool button; the real file dialog opens.
    QToolButton* open = ToolButton(QStringLiteral("OpenXMLData"));
    ASSERT_NE(open, nullptr);
    open->click();
    kvx::setUi(scripted);

    ASSERT_TRUE(fileDialog);
    for (const char* german : {"Suchen in:", "Dateiname:", "Dateien des Typs:", "Abbrechen", "Öffnen"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(german))) << german << "\n"
                                                               << texts.join(u'|').toStdString();
    for (const char* english :
         {"Look in:", "File name:", "Files of type:", "Cancel", "Open", "Back", "Forward", "Parent Directory",
          "Create New Folder", "List View", "Detail View", "Size", "Type", "Date Modified", "Computer"})
        EXPECT_FALSE(texts.contains(QString::fromLatin1(english))) << english;
    EXPECT_TRUE(texts.contains(QStringLiteral("XML-Datei (*.xml)")));
    // Its size, kind and date as a German reads them.
    ASSERT_EQ(fileRow.size(), 4);
    EXPECT_EQ(fileRow[0], QStringLiteral("Bahnhof.xml"));
    EXPECT_EQ(fileRow[1], QStringLiteral("4,88 KiB"));
    EXPECT_EQ(fileRow[2], QStringLiteral("XML-Dokument"));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d\\.\\d\\d\\.\\d\\d \\d\\d:\\d\\d$"))
                    .match(fileRow[3])
                    .hasMatch())
        << fileRow[3].toStdString();
}

TEST_F(DesktopTest, CalendarsNumbersAndStandardButtonsAreGerman) {
    StartAsThePlannerDoes();
    // The date picker of the remark editor, made at the window's first show.
    ASSERT_NE(form->CellEditors().FrameDateChange(), nullptr);
    QCalendarWidget* calendar = form->CellEditors().FrameDateChange()->Calendar;
    calendar->setSelectedDate(QDate(2027, 1, 15));
    auto* month = calendar->findChild<QToolButton*>(QStringLiteral("qt_calendar_monthbutton"));
    ASSERT_NE(month, nullptr);
    EXPECT_EQ(month->text(), QStringLiteral("Januar"));
    auto* days = calendar->findChild<QTableView*>(QStringLiteral("qt_calendar_calendarview"));
    ASSERT_NE(days, nullptr);
    // Weeks start on Monday, named in German.
    EXPECT_EQ(days->model()->data(days->model()->index(0, 1)).toString(), QStringLiteral("Mo."));

    // German for Qt, whatever the machine says; numbers of the C library
    // stay those of every file format.
    for (const QLocale& locale : {QLocale(), QLocale::system()}) {
        EXPECT_EQ(locale.toString(1234.5, 'f', 1), QStringLiteral("1.234,5"));
        EXPECT_EQ(locale.monthName(1), QStringLiteral("Januar"));
    }
    EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
    EXPECT_EQ(QString::asprintf("%.1f", 2.5), QStringLiteral("2.5"));
    const QLocale locale;
    EXPECT_EQ(locale.toString(QDate(2027, 3, 1), QLocale::LongFormat),
              QStringLiteral("Montag, 1. März 2027"));

    QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Yes |
                             QDialogButtonBox::No);
    QStringList captions;
    for (QAbstractButton* button : buttons.buttons())
        captions << button->text().remove(u'&');
    captions.sort();
    EXPECT_EQ(captions, QStringList({"Abbrechen", "Ja", "Nein", "OK"}));
}

// --- The window on the screen ------------------------------------------------------------

TEST_F(DesktopTest, TheWindowHasItsDesignedSizeCentredOnTheLaptopScreen) {
    StartAsThePlannerDoes();
    const QRect screen = form->screen()->availableGeometry();
    ASSERT_EQ(screen.size(), QSize(1280, 800));
    EXPECT_EQ(form->size(), QSize(982, 629));
    EXPECT_LE(form->minimumSizeHint().width(), 982);
    EXPECT_LE(form->minimumSizeHint().height(), 629);
    EXPECT_LE(form->minimumWidth(), 982);
    const QRect frame = form->frameGeometry();
    EXPECT_TRUE(screen.contains(frame))
        << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
    EXPECT_LE((frame.center() - screen.center()).manhattanLength(), 2);
}

TEST_F(DesktopTest, EveryControlIsReachableAtTheDesignedSize) {
    StartAsThePlannerDoes();
    form->resize(982, 629);
    QCoreApplication::processEvents();
    ASSERT_EQ(form->size(), QSize(982, 629));
    const QRect client = form->rect();
    const auto inside = [&](QWidget* widget) {
        return widget->isVisible() &&
               client.contains(QRect(widget->mapTo(form.get(), QPoint()), widget->size()));
    };
    // Every tool button shows in full; none hides behind the bar's end.
    for (QAction* item : form->ToolBar2->actions()) {
        if (item->isSeparator())
            continue;
        QWidget* button = form->ToolBar2->widgetForAction(item);
        ASSERT_NE(button, nullptr) << item->objectName().toStdString();
        EXPECT_TRUE(inside(button)) << item->objectName().toStdString();
    }
    // The menus, the page control and the six status panels; a panel
    // without a text gives its room to those with one.
    for (QAction* menu : form->MainMenu1->actions())
        EXPECT_TRUE(client.contains(
            form->MainMenu1->actionGeometry(menu).translated(form->MainMenu1->mapTo(form.get(), QPoint()))))
            << menu->text().toStdString();
    EXPECT_TRUE(inside(form->PageControl));
    for (int panel = 0; panel < 6; ++panel) {
        auto* label = form->StatusBar1->findChild<QLabel*>(QStringLiteral("StatusPanel%1").arg(panel));
        ASSERT_NE(label, nullptr);
        EXPECT_TRUE(inside(label)) << panel;
        if (!label->text().isEmpty()) {
            EXPECT_GE(label->width(), 40) << panel;
        }
    }
    // On a wide screen the panels keep their designed widths.
    form->resize(1260, 700);
    QCoreApplication::processEvents();
    const int widths[6] = {150, 200, 450, 250, 50, 50};
    for (int panel = 0; panel < 6; ++panel)
        EXPECT_EQ(form->StatusBar1->findChild<QLabel*>(QStringLiteral("StatusPanel%1").arg(panel))->width(),
                  widths[panel]);
}

// --- Pictures --------------------------------------------------------------------------

// How a picture sits on the pixel grid: pixels fully drawn, and pixels only
// partly covered (the blur at edges that miss the grid).
struct Coverage {
    int full = 0;
    int partial = 0;
};

Coverage CoverageOf(const QImage& picture) {
    Coverage c;
    const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const int alpha = qAlpha(image.pixel(x, y));
            if (alpha == 255)
                ++c.full;
            else if (alpha > 0)
                ++c.partial;
        }
    return c;
}

// The pixel grid a picture is drawn for: its size, else its view box.
int DesignGrid(const QByteArray& svg) {
    const QRegularExpression width(QStringLiteral("<svg[^>]*\\swidth=\"(\\d+)\""));
    const QRegularExpressionMatch sized = width.match(QString::fromUtf8(svg));
    if (sized.hasMatch())
        return sized.captured(1).toInt();
    const QRegularExpression box(QStringLiteral("viewBox=\"0 0 (\\d+) \\d+\""));
    return box.match(QString::fromUtf8(svg)).captured(1).toInt();
}

// The picture drawn a fraction of a pixel off the grid.
QImage RenderOffGrid(const QString& file, int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    QSvgRenderer(file).render(&painter, QRectF(0.4, 0.3, size, size));
    return image;
}

TEST_F(DesktopTest, EveryCommandShowsItsOwnPictureCrispAt16And32Pixels) {
    StartAsThePlannerDoes();
    // Pictures by their pixels, with the commands that show them.
    std::map<QByteArray, QStringList> commandsOfPicture;
    for (QAction* action : form->ActionListMain()) {
        const std::string name = action->objectName().toStdString();
        const QString picture = action->property("iconName").toString();
        for (const int size : {16, 32}) {
            const QString file = ActionIcons::File(picture, size);
            ASSERT_FALSE(file.isEmpty()) << name;
            QFile source(file);
            ASSERT_TRUE(source.open(QIODevice::ReadOnly)) << name;
            const QByteArray svg = source.readAll();
            // A drawing, not a letter of a font, drawn for a grid that the
            // size is a whole multiple of.
            EXPECT_TRUE(svg.contains("<svg")) << name;
            EXPECT_FALSE(svg.contains("<text")) << name;
            const int grid = DesignGrid(svg);
            EXPECT_TRUE(grid == 16 || grid == 32) << name << " " << grid;
            EXPECT_EQ(size % grid, 0) << name << " " << size;
            // On the grid it is sharper than a fraction of a pixel off it.
            const QPixmap pixmap = action->icon().pixmap(size, size);
            ASSERT_EQ(pixmap.size(), QSize(size, size)) << name;
            const Coverage shown = CoverageOf(pixmap.toImage());
            const Coverage off = CoverageOf(RenderOffGrid(file, size));
            EXPECT_GE(shown.full + shown.partial, size * size / 16) << name << " " << size;
            EXPECT_LT(shown.partial, off.partial) << name << " " << size;
        }
        const QImage small = action->icon().pixmap(16, 16).toImage();
        commandsOfPicture[QByteArray(reinterpret_cast<const char*>(small.constBits()), small.sizeInBytes())]
            << action->text().remove(u'&');
    }
    // Different commands look different; only the twins with one caption
    // (cut, copy, paste of objects and of cell texts) and the two roads to
    // the showcase editor share a picture.
    for (const auto& [pixels, captions] : commandsOfPicture) {
        QStringList distinct = captions;
        distinct.removeDuplicates();
        if (distinct.size() > 1) {
            EXPECT_EQ(distinct, QStringList({"Vitrine anzeigen", "Vitrinendaten"}))
                << distinct.join(u'|').toStdString();
        }
    }
    // The tool buttons and the menu items show the pictures of their actions.
    for (QAction* item : form->ToolBar2->actions()) {
        if (auto* link = qobject_cast<TMenuItem*>(item)) {
            EXPECT_FALSE(link->icon().isNull()) << link->objectName().toStdString();
            EXPECT_EQ(link->icon().cacheKey(), link->Action()->icon().cacheKey());
        }
    }
    for (const char* item : {"MenuOpenXMLData", "MenuCloseApp", "Gleisdrucken1", "MenuItemInfo"})
        EXPECT_FALSE(form->findChild<QAction*>(QString::fromLatin1(item))->icon().isNull()) << item;
}

} // namespace
} // namespace kvxtest
