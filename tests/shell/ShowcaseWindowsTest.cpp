// The showcase windows as the main window opens them: the showcase editor
// and the print dialog of a track's or the station's showcases through the
// main window's document, and the order wizard's list of the showcases in
// the order a German reader looks for names.

#include <QListWidget>
#include <QTableWidget>

#include "poster/FormPrintVitrines.h"
#include "poster/PrintJobTestSupport.h"
#include "poster/TestPostProcessor.h"

#include "document/VLStation.h"
#include "shell/FormOrderingProcessVitrines.h"
#include "shell/ShellDocument.h"
#include "showcases/FormEditVitrineData.h"
#include "showcases/ShowcaseTestSupport.h"

namespace {

using namespace showcasetest;

class ShowcaseWindowsTest : public ShowcaseTest, public kvxtest::TestPostProcessor {};

TEST_F(ShowcaseWindowsTest, TheWizardOffersTheShowcasesInGermanOrder) {
    Store(kFileOrder);
    TFormOrderingProcessVitrines wizard(Controller(), PostProcessor(), &pages);
    QStringList rows;
    for (int row = 0; row < wizard.StringGridVitrines->rowCount(); ++row)
        rows << wizard.StringGridVitrines->item(row, TFormOrderingProcessVitrines::ColName)->text();
    EXPECT_EQ(rows, kGermanOrder);
}

TEST_F(ShowcaseWindowsTest, ShellDocumentShowsTheEditorAndFreesItAtTheNextUse) {
    // The main window's document of the station.
    std::unique_ptr<TShellDocument> document = MakeShellDocument(PostProcessor());
    document->Station().AdoptDocument(Station());
    Ui().OnDialog([](QDialog& d) { return int(QDialog::Rejected); }); // the offered new showcase
    Ui().OnDialog([](QDialog& d) { return int(QDialog::Rejected); });
    document->ShowShowcaseEditor(nullptr, true, false, false);
    ASSERT_EQ(Ui().Dialogs().size(), 2u);
    EXPECT_EQ(Ui().Dialogs()[0].objectName, QStringLiteral("FormCreateVitrine"));
    EXPECT_EQ(Ui().Dialogs()[1].objectName, QStringLiteral("FormEditVitrineData"));
    // The validity check's start: no offer; the controller's no_message
    // reaches the editor.
    document->Controller().no_message = true;
    bool noMessage = false;
    WhenShown<TFormEditVitrineData>([&](TFormEditVitrineData& editor) { noMessage = editor.NoMessage; });
    document->ShowShowcaseEditor(nullptr, false, false, false);
    EXPECT_EQ(Ui().Dialogs().size(), 3u);
    EXPECT_TRUE(noMessage);
    document->FreeShowcaseEditor();
    document->FreeShowcaseEditor();
}

class MainWindowPrintTest : public printjobtest::StationTest {};

TEST_F(MainWindowPrintTest, TheMainWindowOpensTheDialogForItsTrackOrTheStation) {
    AddVitrine(QStringLiteral("Nord"), QStringLiteral("1"));
    AddVitrine(QStringLiteral("Süd"), QStringLiteral("2"));
    // The main window's document of the station.
    const std::unique_ptr<TShellDocument> document = MakeShellDocument(PostProcessor());
    document->Station().AdoptDocument(Station());
    QStringList seen;
    auto look = [&seen](QDialog& dialog) {
        auto& print = dynamic_cast<TFormPrintVitrines&>(dialog);
        seen << print.windowTitle();
        for (int i = 0; i < print.frmListboxVitrines->count(); ++i)
            seen << print.frmListboxVitrines->item(i)->text();
        return int(QDialog::Rejected);
    };
    Ui().OnDialog(look).OnDialog(look);
    EXPECT_TRUE(document->ShowPrintDialogForTrack(nullptr, QStringLiteral("Gleis 2")));
    EXPECT_FALSE(document->ShowPrintDialogForTrack(nullptr, QStringLiteral("Gleis 7")));
    document->ShowPrintDialogForStation(nullptr);
    EXPECT_EQ(seen, QStringList({QStringLiteral("Vitrinen drucken für Gleis 2"), QStringLiteral("Süd"),
                                 QStringLiteral("Bahnhof drucken"), QStringLiteral("Nord"),
                                 QStringLiteral("Süd")}));
    EXPECT_EQ(Ui().Dialogs().size(), 2u);
}

} // namespace
