// The car dialog as the user works in it on the sample station: warnings
// that follow the pictograms shown, lists that show whole names, one
// "Ausstattung:" heading, and a dialog that writes nothing unless OK.

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "MainGridTestSupport.h"
#include "shell/FormEditWagon.h"

namespace kvxtest {
namespace {

class CarDialogEntryTest : public SampleGridTest {
protected:
    int ColumnOf(int row, int index) const { return TrainAt(row).Waggons.at(index)->GridCol; }
    // Opens the car and runs the steps while the dialog is shown.
    void EditCar(int row, int index, std::function<void(TFormEditWagon&)> steps) {
        WhenShown<TFormEditWagon>(steps);
        DoubleClick(ColumnOf(row, index), row);
    }
    // A pictogram added as the user adds it: clicked in the list of all,
    // then Space.
    static void Add(TFormEditWagon& d, const QString& name) {
        const auto found = d.lbAllItems->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << name.toStdString();
        d.lbAllItems->scrollToItem(found.first());
        QTest::mouseClick(d.lbAllItems->viewport(), Qt::LeftButton, Qt::NoModifier,
                          d.lbAllItems->visualItemRect(found.first()).center());
        ASSERT_EQ(d.lbAllItems->currentItem(), found.first());
        QTest::keyClick(d.lbAllItems, Qt::Key_Space);
    }
    // A pictogram of the car's list removed: clicked, then Space.
    static void Remove(TFormEditWagon& d, const QString& name) {
        const auto found = d.lbWagonItems->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << name.toStdString();
        QTest::mouseClick(d.lbWagonItems->viewport(), Qt::LeftButton, Qt::NoModifier,
                          d.lbWagonItems->visualItemRect(found.first()).center());
        QTest::keyClick(d.lbWagonItems, Qt::Key_Space);
        EXPECT_TRUE(d.lbWagonItems->findItems(name, Qt::MatchExactly).isEmpty());
    }
    static QStringList Warnings(const TFormEditWagon& d) {
        QStringList shown;
        for (const QLabel* label : {d.MessageOut, d.MessageOut2, d.MessageOut3, d.MessageOut4})
            if (!label->text().isEmpty())
                shown << label->objectName() + QStringLiteral(": ") + label->text();
        return shown;
    }
    static QStringList VisibleLabels(const QDialog& d, const QString& text) {
        QStringList names;
        for (const QLabel* label : d.findChildren<QLabel*>())
            if (label->isVisible() && label->text() == text)
                names << label->objectName();
        return names;
    }
};

const QString kNoNumber =
    QStringLiteral("MessageOut2: Doppelstockwagen nur bei Wagen\nohne Wagennummer darstellbar!");
const QString kMaxTwo =
    QStringLiteral("MessageOut: Max. 2 Wagensymbole druckbar!\n(Doppelstockwagen ausgenommen)");

TEST_F(CarDialogEntryTest, WarningsFollowThePictogramsShown) {
    // Row 2, car 1: a numbered first-class car with three pictograms.
    struct Case {
        const char* what;
        std::function<void(TFormEditWagon&)> undo; // what takes the double-deck case away
        QStringList after;
    };
    const Case cases[] = {
        {"the double-deck pictogram removed", [](TFormEditWagon& d) { Remove(d, "Doppelstockwagen"); }, {}},
        {"the number cleared", [](TFormEditWagon& d) { TypeInto(d.eWagonNr, QString()); }, {}},
        {"another class chosen",
         [](TFormEditWagon& d) {
             QTest::mouseClick(d.cbWaggonClass, Qt::LeftButton);
             d.cbWaggonClass->setCurrentText(QStringLiteral("2. Klasse / Restaurant"));
             Q_EMIT d.cbWaggonClass->activated(d.cbWaggonClass->currentIndex());
             ASSERT_EQ(d.lbWagonItems->count(), 1);
         },
         {}},
    };
    const QStringList before = DocumentDump(Station());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EditCar(2, 1, [&](TFormEditWagon& d) {
            ASSERT_FALSE(d.eWagonNr->text().isEmpty());
            ASSERT_EQ(d.lbWagonItems->count(), 3);
            EXPECT_EQ(Warnings(d), QStringList());
            // The shortened long car.
            d.cbWaggonWidth->setFocus();
            QTest::keyClick(d.cbWaggonWidth, Qt::Key_Down);
            ASSERT_EQ(d.cbWaggonWidth->currentIndex(), 1);
            Add(d, "Doppelstockwagen");
            EXPECT_EQ(Warnings(d), QStringList({kMaxTwo, kNoNumber}));
            c.undo(d);
            EXPECT_EQ(Warnings(d), c.after);
            QTest::keyClick(d.lbAllItems, Qt::Key_Escape);
        });
        EXPECT_EQ(DumpChanges(before, DocumentDump(Station())), QStringList());
    }
    // The next car opens without the warnings of the last one.
    EditCar(3, 1, [&](TFormEditWagon& d) {
        Add(d, "Doppelstockwagen");
        EXPECT_EQ(Warnings(d), QStringList({kNoNumber}));
        CloseBox(&d);
    });
    EditCar(3, 2, [&](TFormEditWagon& d) {
        EXPECT_EQ(Warnings(d), QStringList());
        QTest::keyClick(d.eWagonNr, Qt::Key_Escape);
    });
    EXPECT_EQ(DumpChanges(before, DocumentDump(Station())), QStringList());
}

TEST_F(CarDialogEntryTest, ThePictogramListsShowWholeNamesAndOneHeading) {
    struct Case {
        const char* what;
        int row, index; // a car of that kind
        bool regio;
    };
    // Row 4 holds double-deck regional cars.
    for (const Case& c : {Case{"single list", 2, 1, false}, Case{"regional halves", 4, 1, true}}) {
        SCOPED_TRACE(c.what);
        EditCar(c.row, c.index, [&](TFormEditWagon& d) {
            ASSERT_EQ(d.lbRegioItems->isVisible(), c.regio);
            // Laid out as the screen shows it.
            QCoreApplication::processEvents();
            EXPECT_EQ(VisibleLabels(d, QStringLiteral("Ausstattung:")).size(), 1)
                << VisibleLabels(d, QStringLiteral("Ausstattung:")).join(u' ').toStdString();
            const QFontMetrics metrics(d.lbWagonItems->font());
            const int row = d.lbAllItems->sizeHintForRow(0);
            QList<QListWidget*> lists = {d.lbWagonItems};
            if (c.regio)
                lists << d.lbRegioItems;
            for (QListWidget* list : lists) {
                // Room for every name beside a scroll bar, and for every
                // pictogram a half may carry.
                const int room =
                    list->viewport()->width() - 8 - d.style()->pixelMetric(QStyle::PM_ScrollBarExtent);
                for (int i = 0; i < d.lbAllItems->count(); ++i) {
                    const QString name = d.lbAllItems->item(i)->text();
                    EXPECT_LE(metrics.horizontalAdvance(name), room) << name.toStdString();
                }
                const int rows =
                    list == d.lbWagonItems ? TFormEditWagon::kSymbolLimit + 1 : TFormEditWagon::kSymbolLimit;
                EXPECT_GE(list->viewport()->height(), rows * row) << list->objectName().toStdString();
            }
            if (const QString folder = qEnvironmentVariable("KVX_SHOTS"); !folder.isEmpty())
                d.grab().save(folder + (c.regio ? QStringLiteral("/car-dialog-regio.png")
                                                : QStringLiteral("/car-dialog.png")));
            QTest::keyClick(d.lbAllItems, Qt::Key_Escape);
        });
    }
}

TEST_F(CarDialogEntryTest, APictureMissingFromTheLibraryStaysUntilTheUserChoosesAnother) {
    // A car whose picture this library lacks (a file from another station).
    TVLWaggon& car = *TrainAt(3).Waggons.at(1);
    car.SetImageFile(QStringLiteral("Fernverkehr\\Panoramawagen"));
    const QStringList before = DocumentDump(Station());
    EditCar(3, 1, [&](TFormEditWagon& d) {
        TypeInto(d.eWagonNr, QStringLiteral("99"));
        QTest::mouseClick(d.btOk, Qt::LeftButton);
    });
    EXPECT_EQ(DumpChanges(before, DocumentDump(Station())), Changed(before, ItemLine(3, 1), {{"No", "99"}}));
    EXPECT_EQ(car.ImageFile(), QStringLiteral("Fernverkehr\\Panoramawagen"));

    // The picture dialog: OK keeps it, "Grafik entfernen" takes it away.
    const QStringList afterCar = DocumentDump(Station());
    for (const char* button : {"btOk", "btReset"}) {
        SCOPED_TRACE(button);
        WhenShown<QDialog>([&](QDialog& d) {
            QTest::mouseClick(d.findChild<QPushButton*>(QString::fromLatin1(button)), Qt::LeftButton);
        });
        RightClick(ColumnOf(3, 1), 3);
        ChooseFromMenu(QStringLiteral("PopUpInsertImage"));
    }
    EXPECT_EQ(DumpChanges(afterCar, DocumentDump(Station())),
              Changed(afterCar, ItemLine(3, 1), "ImageFile", ""));
}

} // namespace
} // namespace kvxtest
