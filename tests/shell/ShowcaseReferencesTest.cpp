// What the showcases and the order header refer to, on the sample station
// opened in the main window: the station code the editor shows is the
// header's own until the planner types another, and a track keeps its
// showcases when it is renamed - in the file and on the posters.

#include <QListWidget>
#include <QPushButton>

#include "SampleStationTestSupport.h"
#include "common/PdfProbe.h"
#include "poster/FormPrintVitrines.h"

namespace kvxtest {
namespace {

class ShowcaseReferencesTest : public SampleStationAtHandTest {
protected:
    TVLShowCase& Header() { return *Station().OrderHeader; }
    // The header's fields that the editor shows.
    QStringList HeaderFields() {
        const TVLShowCase& h = Header();
        return {h.StationShortName, h.StationName, h.OrderRangeFrom, h.OrderRangeTo};
    }
    // "Transferdaten öffnen" with a file of the export folder, the open
    // station not saved.
    void Open(const QString& name) {
        Ui().Clear();
        Ui().Answer(kvx::MsgResult::No)
            .AnswerPath(sandbox.ProgramFolder() + QStringLiteral("Transferdaten/") + name);
        auto* button = form->ToolBar2->findChild<QAction*>(QStringLiteral("ToolButtonOpenXMLData"));
        qobject_cast<QToolButton*>(form->ToolBar2->widgetForAction(button))->click();
        ASSERT_TRUE(Ui().Boxes().size() <= 1u) << Ui().BoxLog().join(u'\n').toStdString();
        Ui().Clear();
    }
    // "Vitrinen bearbeiten" from its menu entry; the steps run while the
    // editor is the window the user works in.
    void EditShowcases(const std::function<void(QDialog&)>& steps) {
        Ui().OnDialog([steps](QDialog& shown) {
            EXPECT_EQ(shown.objectName(), QStringLiteral("FormEditVitrineData"));
            QApplication::setActiveWindow(&shown);
            steps(shown);
            QCoreApplication::processEvents();
            return shown.result();
        });
        form->Action(QStringLiteral("ActionEditVitrinenDaten"))->trigger();
        ASSERT_FALSE(Ui().Dialogs().empty());
        EXPECT_EQ(Ui().Dialogs().back().objectName, QStringLiteral("FormEditVitrineData"));
    }
    // The showcases as names with their track and list of tracks.
    QStringList Showcases() {
        QStringList lines;
        for (const VLClassVitrineData* v : Station().VitrineList)
            lines << v->VitrineName + QStringLiteral(" | ") + v->Track + QStringLiteral(" | ") + v->AUX;
        lines.sort();
        return lines;
    }
    // The print dialog of the station's showcases: the named ones ticked and
    // printed as PDF into the folder; what it listed.
    QStringList PrintStation(const QStringList& ticked, const QString& output) {
        QStringList listed;
        Ui().OnDialog([&](QDialog& dialog) {
            auto* print = qobject_cast<TFormPrintVitrines*>(&dialog);
            if (!print)
                return int(QDialog::Rejected);
            for (int i = 0; i < print->frmListboxVitrines->count(); ++i) {
                QListWidgetItem* item = print->frmListboxVitrines->item(i);
                listed << item->text();
                if (ticked.contains(item->text()))
                    item->setCheckState(Qt::Checked);
            }
            Ui().AnswerPath(output);
            print->buttonPrintPDF->click();
            return int(QDialog::Accepted);
        });
        form->menuItemKVXOut->findChild<QAction*>(QStringLiteral("SammelWSAdrucken1"))->trigger();
        return listed;
    }
};

// A click into the text of a date field (the edit that shows the date lies
// over the field).
void ClickDate(QDateEdit* field) {
    auto* text = field->findChild<QLineEdit*>();
    ASSERT_NE(text, nullptr);
    QTest::mouseClick(text, Qt::LeftButton);
}

const QString kPrinted = QStringLiteral(
    "Information/Ok: Der Druck wurde abgeschlossen.\n\nDie PDF-Dateien wurden im  Ausgabeverzeichnis "
    "gespeichert.");

// A header code that the station list does not know ("KVX"): the editor
// opens with the focus in the code field, the planner clicks through the
// dates and the name and closes it - nothing is told, the code stays, and the
// file saved after it is byte for byte the file saved before. A code typed
// that the list does not know is refused and kept for correction.
TEST_F(ShowcaseReferencesTest, TheEditorKeepsAStationCodeThePlannerDidNotTouch) {
    QByteArray bytes = kvx::TextFile::ReadBytes(SampleFile());
    ASSERT_EQ(bytes.count("<StationShortName>LUM</StationShortName>"), 1);
    bytes.replace("<StationShortName>LUM</StationShortName>", "<StationShortName>KVX</StationShortName>");
    kvx::TextFile::WriteBytes(sandbox.ProgramFolder() + QStringLiteral("Transferdaten/KVX.xml"), bytes);
    Open(QStringLiteral("KVX.xml"));
    ASSERT_EQ(Header().StationShortName, QStringLiteral("KVX"));
    const QStringList header = HeaderFields();

    const auto clickThrough = [](QDialog& editor) {
        auto* code = editor.findChild<QLineEdit*>(QStringLiteral("eDS100"));
        EXPECT_TRUE(code->hasFocus());
        EXPECT_EQ(code->text(), QStringLiteral("KVX"));
        ClickDate(editor.findChild<QDateEdit*>(QStringLiteral("dtFrom")));
        QTest::mouseClick(code, Qt::LeftButton);
        QTest::mouseClick(editor.findChild<QLineEdit*>(QStringLiteral("eStationName")), Qt::LeftButton);
        ClickDate(editor.findChild<QDateEdit*>(QStringLiteral("dtTo")));
    };
    // The first opening also makes the collective showcase, as every one does
    // when the station has none.
    EditShowcases([&](QDialog& editor) {
        clickThrough(editor);
        QTest::mouseClick(editor.findChild<QPushButton*>(QStringLiteral("buttonClose")), Qt::LeftButton);
    });
    EXPECT_EQ(Ui().BoxLog(), QStringList());
    EXPECT_EQ(HeaderFields(), header);
    const QByteArray before = SaveAs(QStringLiteral("Vorher.xml"));

    // Again, and this time a code typed wrong: refused, the entry kept, the
    // focus back in the field; closed without correcting it.
    Ui().Clear();
    bool refocused = false;
    QString kept;
    EditShowcases([&](QDialog& editor) {
        clickThrough(editor);
        auto* code = editor.findChild<QLineEdit*>(QStringLiteral("eDS100"));
        TypeInto(code, QStringLiteral("QQQ"));
        ClickDate(editor.findChild<QDateEdit*>(QStringLiteral("dtFrom")));
        QCoreApplication::processEvents();
        refocused = code->hasFocus();
        kept = code->text();
        EXPECT_EQ(code->selectedText(), QStringLiteral("QQQ"));
        QTest::keyClick(&editor, Qt::Key_Escape);
    });
    EXPECT_EQ(Ui().BoxLog(), QStringList({QStringLiteral("Warning/Ok: Das eingegebene Kürzel QQQ ist nicht "
                                                         "bekannt!\n\nBitte korrigieren Sie die Eingabe.")}));
    EXPECT_TRUE(refocused);
    EXPECT_EQ(kept, QStringLiteral("QQQ"));
    EXPECT_EQ(HeaderFields(), header);
    Ui().Clear();
    EXPECT_EQ(SaveAs(QStringLiteral("Nachher.xml")), before);
}

// "Gleis 2" renamed "Gleis 2a" through the tab's rename dialog: its showcase
// and its entry in the collective showcase's list go with it, through a save
// and a new opening, and the station's print makes both posters.
TEST_F(ShowcaseReferencesTest, ARenamedTrackKeepsItsShowcases) {
    VLClassVitrineData* collective = Station().AdoptVitrine(
        std::make_unique<VLClassVitrineData>(VLClassVitrineData::CollectiveVitrineName));
    collective->SetPrintWidth(1050);
    collective->SetPrintHeight(1350);
    collective->SetPaperWidth(1050);
    collective->SetPaperHeight(1350);
    collective->SetPositionLineColor(QStringLiteral("clRed"));
    collective->SetPositionLineWidth(2);
    collective->AUX = QStringLiteral("1,2,3,");
    Station().AddToVitrineList(collective);
    const QStringList before = Showcases();
    ASSERT_TRUE(before.contains(QStringLiteral("Gleis 2, C | 2 | "))) << before.join(u'\n').toStdString();

    ShowTrack(QStringLiteral("Gleis 2"));
    WhenShown<QDialog>([](QDialog& dialog) {
        TypeInto(dialog.findChild<QLineEdit*>(QStringLiteral("edTrackCaption")), QStringLiteral("2a"));
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("btAccept")), Qt::LeftButton);
    });
    form->Action(QStringLiteral("RenameTrack"))->trigger();
    ASSERT_TRUE(Pages().contains(QStringLiteral("Gleis 2a"))) << Pages().join(u'|').toStdString();

    QStringList expected = before;
    expected.replaceInStrings(QStringLiteral("Gleis 2, C | 2 | "), QStringLiteral("Gleis 2a, C | 2a | "));
    expected.replaceInStrings(QStringLiteral("| 1,2,3,"), QStringLiteral("| 1,2a,3,"));
    expected.sort();
    EXPECT_EQ(Showcases(), expected);

    // Saved and opened again.
    Ui().Clear();
    SaveAs(QStringLiteral("Umbenannt.xml"));
    Open(QStringLiteral("Umbenannt.xml"));
    EXPECT_EQ(Showcases(), expected);

    // "Gleis drucken" on the renamed track offers its showcase.
    ShowTrack(QStringLiteral("Gleis 2a"));
    QStringList offered;
    Ui().OnDialog([&](QDialog& dialog) {
        if (auto* print = qobject_cast<TFormPrintVitrines*>(&dialog))
            for (int i = 0; i < print->frmListboxVitrines->count(); ++i)
                offered << print->frmListboxVitrines->item(i)->text();
        return int(QDialog::Rejected);
    });
    form->menuItemKVXOut->findChild<QAction*>(QStringLiteral("Gleisdrucken1"))->trigger();
    EXPECT_EQ(offered, QStringList{QStringLiteral("Gleis 2a, C")});

    // "Bahnhof drucken" with the track's showcase and the collective one.
    const QString output = sandbox.ProgramFolder() + QStringLiteral("PDF/Umbenannt");
    QDir().mkpath(output);
    Ui().Clear();
    const QStringList listed =
        PrintStation({QStringLiteral("Gleis 2a, C"), VLClassVitrineData::CollectiveVitrineName}, output);
    EXPECT_TRUE(listed.contains(QStringLiteral("Gleis 2a, C"))) << listed.join(u'|').toStdString();
    EXPECT_EQ(Ui().BoxLog(), QStringList{kPrinted});
    const QString single = output + QStringLiteral("/Lumetra Hbf_Gleis 2a, C.pdf");
    const QString joined = output + QStringLiteral("/Lumetra Hbf_Sammel.pdf");
    ASSERT_TRUE(QFileInfo::exists(single)) << QDir(output).entryList(QDir::Files).join(u'|').toStdString();
    ASSERT_TRUE(QFileInfo::exists(joined));
    const TVLTrack* renamed = Controller().FindTrack(QStringLiteral("Gleis 2a"));
    ASSERT_NE(renamed, nullptr);
    const QString text = pdfprobe::Text(single);
    for (const auto& train : renamed->Trains)
        EXPECT_TRUE(text.contains(train->No)) << train->No.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Gleis 2a"))) << text.left(400).toStdString();
    EXPECT_EQ(pdfprobe::Text(joined).count(QStringLiteral("Wagenreihungsplan")), 3);
}

} // namespace
} // namespace kvxtest
