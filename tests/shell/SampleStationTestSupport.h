#pragma once

#include <QDirIterator>
#include <QToolBar>
#include <QToolButton>

#include "MainGridTestSupport.h"
#include "document/TextFitFonts.h"
#include "platform/TextMeasure.h"
#include "poster/PrintForm.h"
#include "poster/VLPrinterToolBox.h"
#include "shell/ProgramStart.h"

namespace kvxtest {

const QString kSampleFile = QStringLiteral("Transferdaten/Lumetra Hbf.xml");

// The staged program folder as the build leaves it, moved into the sandbox:
// its settings name the sandbox's folders; the packed library is unpacked
// into the sandbox's temporary folder by the program's first start.
class SampleStationTest : public MainGridTest {
protected:
    void TearDown() override {
        form.reset();
        DestroyPrintForm();
        VLClassVitrineData::ReleaseTables();
        VLPrinterToolBox::ReleaseInstance();
        kvx::TextMeasure::Install(nullptr);
        TextFitFonts::SetSource({});
        MainGridTest::TearDown();
    }

    void StartInTheStagedProgramFolder() {
        const QString staged = QStringLiteral(KORVANEX_PROGRAM_DIR "/");
        ASSERT_TRUE(QFileInfo::exists(staged + kSampleFile)) << "the build stages the sample station";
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
        Ui().AnswerPath(sandbox.ProgramFolder() + kSampleFile);
        auto* button = form->ToolBar2->findChild<QAction*>(QStringLiteral("ToolButtonOpenXMLData"));
        ASSERT_NE(button, nullptr);
        qobject_cast<QToolButton*>(form->ToolBar2->widgetForAction(button))->click();
        ASSERT_EQ(Ui().PathDialogs().size(), 1u);
    }

    static const TVLTrack* Track(const QString& name) { return TVLMain::Instance()->FindTrack(name); }
};

} // namespace kvxtest
