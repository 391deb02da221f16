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
#include "document/TextFitFonts.h"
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

// The panels of the dialog, each with the moving marks of its gauges.
enum class Panel { Normal, TwoParts, FourParts };

QStringList MarksOf(Panel panel) {
    switch (panel) {
    case Panel::Normal:
        return {QStringLiteral("shCurrent")};
    case Panel::TwoParts:
        return {QStringLiteral("shCurrent1"), QStringLiteral("shCurrent2")};
    case Panel::FourParts:
        break;
    }
    return {QStringLiteral("shZugteil1Current"), QStringLiteral("shZugteil2Current"),
            QStringLiteral("shZugteil3Current"), QStringLiteral("shZugteil4Current")};
}

bool IsRed(const TFormEditDestStation& d, const QString& mark) {
    const auto* frame = d.findChild<QFrame*>(mark);
    return frame && frame->property("penColor").value<QColor>() == QColor(Qt::red);
}

using Field = std::function<QWidget*(TFormEditDestStation&)>;

Field PartDestination(int part) {
    return [part](TFormEditDestStation& d) { return d.FourPartEdits()[2 * part + 1]; };
}
Field PartRange(int part) {
    return [part](TFormEditDestStation& d) { return d.FourPartEdits()[2 * part]; };
}
Field EditNamed(const char* name) {
    return [name](TFormEditDestStation& d) { return d.findChild<QWidget*>(QLatin1String(name)); };
}

TEST_F(DestinationEntryTest, TheCutWarningStandsWhileAnyPartIsCutAndMovesNothing) {
    // A name far wider than the poster's destination column.
    const QString tooLong = QStringLiteral("Kardelen Hauptbahnhof Nord ").repeated(3).left(80);
    const QString warning = QStringLiteral("!!! Achtung! Text wird auf dem Ausdruck abgeschnitten !!!");
    struct Case {
        const char* what;
        Panel panel;
        int cutGauge; // the gauge whose text is given the long name
        Field cut;
        Field typedAfter; // a short text typed after the long one; null for none
    };
    const Case cases[] = {
        {"part 1, part 4 typed after", Panel::FourParts, 0, PartDestination(0), PartDestination(3)},
        {"part 2, the range of part 3 typed after", Panel::FourParts, 1, PartDestination(1), PartRange(2)},
        {"part 3, part 1 typed after", Panel::FourParts, 2, PartDestination(2), PartDestination(0)},
        {"part 4, typed last", Panel::FourParts, 3, PartDestination(3), nullptr},
        {"the single destination", Panel::Normal, 0, EditNamed("eDestStation"), nullptr},
        {"the single destination, a via line typed after", Panel::Normal, 0, EditNamed("eDestStation"),
         EditNamed("Memo1")},
        {"a via line, the destination typed after", Panel::Normal, 0, EditNamed("Memo1"),
         EditNamed("eDestStation")},
        {"part 1 of two, part 2 typed after", Panel::TwoParts, 0, EditNamed("eSecondDestStation_1"),
         EditNamed("eSecondDestStation_2")},
        {"the range of part 2 of two, part 1 typed after", Panel::TwoParts, 1, EditNamed("eRange2"),
         EditNamed("eSecondDestStation_1")},
        {"part 2 of two, its range typed after", Panel::TwoParts, 1, EditNamed("eSecondDestStation_2"),
         EditNamed("eRange2")},
    };
    const QStringList before = DocumentDump(Station());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EditDestination(2, [&](TFormEditDestStation& d) {
            if (c.panel == Panel::FourParts) {
                Tick(d.cbThirdFourthDest);
                for (int i = 0; i < 8; ++i)
                    TypeInto(d.FourPartEdits()[i], kParts[i]);
            } else if (c.panel == Panel::TwoParts) {
                Tick(d.cbSecondDest);
                QLineEdit* edits[] = {d.eRange1, d.eSecondDestStation_1, d.eRange2, d.eSecondDestStation_2};
                for (int i = 0; i < 4; ++i)
                    TypeInto(edits[i], kParts[i]);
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
            const QStringList marks = MarksOf(c.panel);
            for (int gauge = 0; gauge < marks.size(); ++gauge)
                EXPECT_EQ(IsRed(d, marks[gauge]), gauge == c.cutGauge) << marks[gauge].toStdString();
            for (int i = 0; i < below.size(); ++i)
                EXPECT_EQ(place(below[i]), places[i]) << below[i]->objectName().toStdString();
            EXPECT_EQ(d.size(), size);
            if (const QString folder = qEnvironmentVariable("KVX_SHOTS");
                !folder.isEmpty() && c.cutGauge == 0)
                d.grab().save(folder + QStringLiteral("/destination-%1-cut.png").arg(int(c.panel)));

            // The long name shortened: no part is cut any more.
            TypeInto(c.cut(d), QStringLiteral("Halvik"));
            QCoreApplication::processEvents();
            EXPECT_FALSE(d.lCutWarning->isVisible());
            for (const QString& mark : marks)
                EXPECT_FALSE(IsRed(d, mark)) << mark.toStdString();
            for (int i = 0; i < below.size(); ++i)
                EXPECT_EQ(place(below[i]), places[i]) << below[i]->objectName().toStdString();
            QTest::keyClick(d.btCancel, Qt::Key_Escape);
        });
        EXPECT_EQ(DumpChanges(before, DocumentDump(Station())), QStringList());
    }
}

// The longest beginning of the text that a measure lets pass within the
// room, and that beginning with one character more.
std::pair<QString, QString> AtTheLimit(const QString& text, int room,
                                       const std::function<int(const QString&)>& measure) {
    QString fits;
    for (QChar ch : text) {
        if (measure(fits + ch) > room)
            return {fits, fits + ch};
        fits += ch;
    }
    ADD_FAILURE() << "the whole text fits";
    return {fits, fits};
}

TEST_F(DestinationEntryTest, EveryGaugeTurnsRedAtTheCharacterThePosterCuts) {
    // The gauges count in the poster's fonts (14 points, the destinations
    // bold) whatever font the edits show: the text that just fits keeps its
    // mark green, one character more turns it red and shows the warning.
    // Typed key by key, so in letters the keyboard has.
    const QString text = QStringLiteral("Ober-Unterhausen-Nord-Abzweig-Muehlbachtal-Lindenstadt-Aehrenfeld");
    const TextFitFonts fonts = TextFitFonts::LayoutDefaults();
    const auto regular = [&](const QString& t) { return TextFitFonts::Width(fonts.Via, t); };
    const auto bold = [&](const QString& t) { return TextFitFonts::Width(fonts.Destination, t); };
    const auto afterRange = [&](const QString& t) {
        return TextFitFonts::PartWidth(fonts, QStringLiteral("Zugteil B"), t);
    };
    struct Case {
        const char* what;
        Panel panel;
        Field field;
        int gauge;
        const char* anchor;
        std::function<int(const QString&)> measure;
    };
    const Case cases[] = {
        {"the destination", Panel::Normal, EditNamed("eDestStation"), 0, "eDestStation", bold},
        {"a via line", Panel::Normal, EditNamed("Memo1"), 0, "eDestStation", regular},
        {"the range of part 1 of two", Panel::TwoParts, EditNamed("eRange1"), 0, "eRange1", regular},
        {"the destination of part 2 of two", Panel::TwoParts, EditNamed("eSecondDestStation_2"), 1,
         "eSecondDestStation_2", bold},
        {"the destination of part 2 of four", Panel::FourParts, PartDestination(1), 1, "eCheckMarkers2",
         afterRange},
    };
    const QStringList before = DocumentDump(Station());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EditDestination(2, [&](TFormEditDestStation& d) {
            if (c.panel == Panel::FourParts) {
                Tick(d.cbThirdFourthDest);
                TypeInto(PartRange(1)(d), QStringLiteral("Zugteil B"));
            } else if (c.panel == Panel::TwoParts) {
                Tick(d.cbSecondDest);
            } else {
                TypeInto(d.eDestStation, QString());
                TypeInto(d.Memo1, QString());
            }
            const QString mark = MarksOf(c.panel)[c.gauge];
            const QString limit = QString(mark).replace(QStringLiteral("Current"), QStringLiteral("Max"));
            const auto* limitMark = d.findChild<QFrame*>(limit);
            const auto* current = d.findChild<QFrame*>(mark);
            ASSERT_NE(limitMark, nullptr);
            ASSERT_NE(current, nullptr);
            // The room the dialog gives: from the left edge of the edit the
            // gauge hangs from to its limit mark.
            const auto* anchor = d.findChild<QWidget*>(QLatin1String(c.anchor));
            ASSERT_NE(anchor, nullptr);
            const int room = limitMark->x() - anchor->x();
            ASSERT_GT(room, 200);
            const auto [fits, over] = AtTheLimit(text, room, c.measure);
            TypeInto(c.field(d), fits);
            EXPECT_FALSE(IsRed(d, mark)) << fits.toStdString();
            EXPECT_FALSE(d.lCutWarning->isVisible());
            QTest::keyClicks(c.field(d), over.right(1));
            EXPECT_TRUE(IsRed(d, mark)) << over.toStdString();
            EXPECT_TRUE(d.lCutWarning->isVisible());
            QTest::keyClick(d.btCancel, Qt::Key_Escape);
        });
        EXPECT_EQ(DumpChanges(before, DocumentDump(Station())), QStringList());
    }
}

} // namespace
} // namespace kvxtest
