// The destination dialog as the user fills it on the sample station: every
// opening starts from the clicked train, and the document gets what was
// typed and nothing else.

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "MainGridTestSupport.h"
#include "shell/FormEditDestStation.h"

namespace kvxtest {
namespace {

constexpr int kDestinationColumn = 5;

class DestinationEntryTest : public SampleGridTest {
protected:
    // Opens the destination of the train in the row and runs the steps.
    void EditDestination(int row, std::function<void(TFormEditDestStation&)> steps) {
        WhenShown<TFormEditDestStation>(steps);
        DoubleClick(kDestinationColumn, row);
        EXPECT_EQ(Ui().Dialogs().size(), dialogsSeen + 1) << "no dialog for row " << row;
        dialogsSeen = Ui().Dialogs().size();
    }
    // The dump's changes when the train of the row got the four parts.
    QStringList FourPartsChanged(const QStringList& before, int row) const {
        return Changed(before, TrainLine(row),
                       {{"Dest", ""},
                        {"DestVia", kParts.join(u'\n')},
                        {"DestViaLines", "8"},
                        {"ThirdFourthDestination", "true"}});
    }
    std::size_t dialogsSeen = 0;
    // Range and destination of four train parts, as the user types them.
    const QStringList kParts = {"links", "Ostvik",   "rechts", "Brenna",
                                "vorne", "Kardelen", "hinten", "Halvik"};
};

// How the user leaves the dialog of the second train.
enum class Leave { OkButton, EnterOnOk, Escape, CloseBox, CancelButton };

TEST_F(DestinationEntryTest, EveryOpeningStartsFromTheClickedTrain) {
    // The first train is given four parts, typed as the user types them.
    const QStringList& parts = kParts;
    const QStringList before = DocumentDump(Station());
    EditDestination(2, [&](TFormEditDestStation& d) {
        Tick(d.cbThirdFourthDest);
        ASSERT_TRUE(d.cbThirdFourthDest->isChecked());
        for (int i = 0; i < 8; ++i)
            TypeInto(d.FourPartEdits()[i], parts[i]);
        QTest::mouseClick(d.btOk, Qt::LeftButton);
    });
    const QStringList afterFirst = DocumentDump(Station());
    ASSERT_EQ(DumpChanges(before, afterFirst), FourPartsChanged(before, 2));

    // The second train, an ordinary one, shows its own destination and
    // keeps it, however the dialog is left.
    const TVLTrain& second = TrainAt(3);
    const QString dest = second.Dest;
    const QStringList via = second.DestVia;
    ASSERT_FALSE(dest.isEmpty());
    struct Case {
        const char* what;
        Leave leave;
    };
    const Case cases[] = {{"OK", Leave::OkButton},
                          {"Enter on OK", Leave::EnterOnOk},
                          {"Escape", Leave::Escape},
                          {"close box", Leave::CloseBox},
                          {"Abbrechen", Leave::CancelButton}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EditDestination(3, [&](TFormEditDestStation& d) {
            EXPECT_FALSE(d.cbThirdFourthDest->isChecked());
            EXPECT_FALSE(d.cbSecondDest->isChecked());
            EXPECT_TRUE(d.pNormalEdit->isVisible());
            EXPECT_FALSE(d.pThirdFourthDest->isVisible());
            EXPECT_EQ(d.eDestStation->text(), dest);
            EXPECT_EQ(d.Memo1->toPlainText(), via.join(u'\n'));
            for (QLineEdit* edit : d.FourPartEdits())
                EXPECT_TRUE(edit->text().isEmpty()) << edit->objectName().toStdString();
            switch (c.leave) {
            case Leave::OkButton:
                QTest::mouseClick(d.btOk, Qt::LeftButton);
                break;
            case Leave::EnterOnOk:
                d.btOk->setFocus();
                QTest::keyClick(d.btOk, Qt::Key_Return);
                break;
            case Leave::Escape:
                QTest::keyClick(d.eDestStation, Qt::Key_Escape);
                break;
            case Leave::CloseBox:
                CloseBox(&d);
                break;
            case Leave::CancelButton:
                QTest::mouseClick(d.btCancel, Qt::LeftButton);
                break;
            }
            EXPECT_FALSE(d.isVisible());
        });
        EXPECT_EQ(DumpChanges(afterFirst, DocumentDump(Station())), QStringList());
    }

    // The first train opens with its four parts again.
    EditDestination(2, [&](TFormEditDestStation& d) {
        EXPECT_TRUE(d.cbThirdFourthDest->isChecked());
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(d.FourPartEdits()[i]->text(), parts[i]);
        QTest::keyClick(d.eZugteil1Bereich, Qt::Key_Escape);
    });
    EXPECT_EQ(DumpChanges(afterFirst, DocumentDump(Station())), QStringList());
}

TEST_F(DestinationEntryTest, CancelledPartsLeaveTheTrainAsItWas) {
    // Ticking the part boxes and typing, then cancelling in any way, keeps
    // the train's own destination, also at the next opening.
    const QStringList before = DocumentDump(Station());
    const QString dest = TrainAt(2).Dest;
    for (Leave leave : {Leave::Escape, Leave::CloseBox, Leave::CancelButton}) {
        EditDestination(2, [&](TFormEditDestStation& d) {
            Tick(d.cbSecondDest);
            TypeInto(d.eRange1, "links");
            TypeInto(d.eSecondDestStation_1, "Halvik");
            if (leave == Leave::Escape)
                QTest::keyClick(d.eSecondDestStation_1, Qt::Key_Escape);
            else if (leave == Leave::CloseBox)
                CloseBox(&d);
            else
                QTest::mouseClick(d.btCancel, Qt::LeftButton);
        });
        EXPECT_EQ(DumpChanges(before, DocumentDump(Station())), QStringList());
        EditDestination(2, [&](TFormEditDestStation& d) {
            EXPECT_FALSE(d.cbSecondDest->isChecked());
            EXPECT_EQ(d.eDestStation->text(), dest);
            QTest::keyClick(d.eDestStation, Qt::Key_Escape);
        });
    }
}

TEST_F(DestinationEntryTest, EnterGoesFromFieldToFieldAndOnlyOkWrites) {
    // The parts typed in one go: text, Enter, text, Enter ... past the
    // "Bearbeiten" buttons; the last Enter leaves the dialog open.
    const QStringList& parts = kParts;
    const QStringList before = DocumentDump(Station());
    EditDestination(6, [&](TFormEditDestStation& d) {
        Tick(d.cbThirdFourthDest);
        QTest::mouseClick(d.eZugteil1Bereich, Qt::LeftButton);
        for (const QString& part : parts) {
            QWidget* field = d.focusWidget();
            QTest::keyClicks(field, part);
            QTest::keyClick(field, Qt::Key_Return);
            EXPECT_TRUE(d.isVisible());
        }
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(d.FourPartEdits()[i]->text(), parts[i]);
        EXPECT_EQ(DumpChanges(before, DocumentDump(Station())), QStringList());
        d.btOk->setFocus();
        QTest::keyClick(d.btOk, Qt::Key_Return);
    });
    EXPECT_EQ(DumpChanges(before, DocumentDump(Station())), FourPartsChanged(before, 6));
}

TEST_F(DestinationEntryTest, TheViaListKeepsWhatWasTyped) {
    struct Case {
        const char* what;
        QList<QString> typed; // lines; each followed by Enter unless it is the last
        QString via;          // stored lines, joined by line breaks
        int lines;
    };
    const Case cases[] = {
        {"closing line break", {"Kardelen", "Brenna", ""}, "Kardelen\nBrenna", 2},
        {"several closing line breaks", {"Kardelen", "", "", ""}, "Kardelen", 1},
        {"closing blanks", {"Kardelen", "   "}, "Kardelen", 1},
        {"inner empty line", {"Kardelen", "", "Brenna"}, "Kardelen\n\nBrenna", 3},
        {"no line break", {"Kardelen"}, "Kardelen", 1},
        {"nothing", {""}, "", 0},
    };
    // Each case on a train of its own, from row 4 on.
    int row = 4;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QStringList before = DocumentDump(Station());
        EditDestination(row, [&](TFormEditDestStation& d) {
            TypeInto(d.Memo1, QString());
            for (int i = 0; i < c.typed.size(); ++i) {
                QTest::keyClicks(d.Memo1, c.typed[i]);
                if (i + 1 < c.typed.size())
                    QTest::keyClick(d.Memo1, Qt::Key_Return);
            }
            // Enter in the memo is a new line, never OK.
            EXPECT_TRUE(d.isVisible());
            QTest::mouseClick(d.btOk, Qt::LeftButton);
        });
        EXPECT_EQ(DumpChanges(before, DocumentDump(Station())),
                  Changed(before, TrainLine(row),
                          {{"DestVia", c.via}, {"DestViaLines", QString::number(c.lines)}}));
        ++row;
    }
}

TEST_F(DestinationEntryTest, TheCutWarningStandsWhileAnyPartIsCutAndMovesNothing) {
    // A name far wider than the poster's destination column.
    const QString tooLong = QStringLiteral("Kardelen Hauptbahnhof Nord ").repeated(3).left(80);
    const QString warning = QStringLiteral("!!! Achtung! Text wird auf dem Ausdruck abgeschnitten !!!");
    using Field = std::function<QWidget*(TFormEditDestStation&)>;
    const auto destination = [](int part) -> Field {
        return [part](TFormEditDestStation& d) { return d.FourPartEdits()[2 * part + 1]; };
    };
    const auto range = [](int part) -> Field {
        return [part](TFormEditDestStation& d) { return d.FourPartEdits()[2 * part]; };
    };
    struct Case {
        const char* what;
        bool fourParts;
        int cutPart; // the part given the long name; -1 for the single destination
        Field cut;
        Field typedAfter; // a short text typed after the long one; null for none
    };
    const Case cases[] = {
        {"part 1, part 4 typed after", true, 0, destination(0), destination(3)},
        {"part 2, the range of part 3 typed after", true, 1, destination(1), range(2)},
        {"part 3, part 1 typed after", true, 2, destination(2), destination(0)},
        {"part 4, typed last", true, 3, destination(3), nullptr},
        {"the single destination", false, -1, [](TFormEditDestStation& d) { return d.eDestStation; },
         nullptr},
    };
    const QStringList before = DocumentDump(Station());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EditDestination(2, [&](TFormEditDestStation& d) {
            if (c.fourParts) {
                Tick(d.cbThirdFourthDest);
                for (int i = 0; i < 8; ++i)
                    TypeInto(d.FourPartEdits()[i], kParts[i]);
            }
            QCoreApplication::processEvents();
            ASSERT_FALSE(d.lCutWarning->isVisible()) << "the sample's texts fit";
            // The dialog as it stands without the warning: the fields of the
            // panel in front, their gauges, the boxes and buttons below.
            QList<QWidget*> below = {d.cbSecondDest, d.cbThirdFourthDest, d.btOk, d.btCancel, d.Memo1};
            for (QWidget* widget : d.findChildren<QWidget*>()) {
                if (widget->isVisible() && (qobject_cast<QLineEdit*>(widget) ||
                                            widget->objectName().endsWith(QStringLiteral("CurrentArea"))))
                    below << widget;
            }
            const auto place = [&d](const QWidget* widget) {
                return QRect(widget->mapTo(&d, QPoint(0, 0)), widget->size());
            };
            QList<QRect> places;
            for (QWidget* widget : below)
                places << place(widget);
            const QSize size = d.size();

            TypeInto(c.cut(d), tooLong);
            if (c.typedAfter)
                TypeInto(c.typedAfter(d), QStringLiteral("Brenna"));
            QCoreApplication::processEvents();
            EXPECT_TRUE(d.lCutWarning->isVisible());
            EXPECT_EQ(d.lCutWarning->text(), warning);
            for (int part = 0; part < 4 && c.fourParts; ++part) {
                const auto* mark = d.findChild<QFrame*>(QStringLiteral("shZugteil%1Current").arg(part + 1));
                ASSERT_NE(mark, nullptr);
                EXPECT_EQ(mark->property("penColor").value<QColor>() == QColor(Qt::red), part == c.cutPart)
                    << "part " << part + 1;
            }
            for (int i = 0; i < below.size(); ++i)
                EXPECT_EQ(place(below[i]), places[i]) << below[i]->objectName().toStdString();
            EXPECT_EQ(d.size(), size);
            if (const QString folder = qEnvironmentVariable("KVX_SHOTS"); !folder.isEmpty() && c.cutPart == 0)
                d.grab().save(folder + QStringLiteral("/destination-part-cut.png"));

            // The long name shortened: no part is cut any more.
            TypeInto(c.cut(d), QStringLiteral("Halvik"));
            QCoreApplication::processEvents();
            EXPECT_FALSE(d.lCutWarning->isVisible());
            for (int i = 0; i < below.size(); ++i)
                EXPECT_EQ(place(below[i]), places[i]) << below[i]->objectName().toStdString();
            QTest::keyClick(d.btCancel, Qt::Key_Escape);
        });
        EXPECT_EQ(DumpChanges(before, DocumentDump(Station())), QStringList());
    }
}

} // namespace
} // namespace kvxtest
