#pragma once

#include <QMenu>

#include <map>

#include "document/VLDataToGrid.h"
#include "document/VLMain.h"
#include "platform/FontMap.h"
#include "platform/PageControl.h"
#include "platform/StringGrid.h"
#include "platform/StringGridView.h"
#include "platform/TextCodec.h"
#include "platform/TextFile.h"
#include "settings/VLConfigurationData.h"
#include "shell/FormZoom.h"
#include "shell/ShellTestSupport.h"
#include "showcases/VLClassVitrineData.h"
#include "transfer/dm_XML.h"

namespace kvxtest {

// The real main window on the real document, with the program folder of a
// station: settings with the train categories, colour bars, schema.
class MainGridTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        kvx::Environment::SetScreenDpi(96, 96);
        TVLDataToGrid::ReleaseInstance();
        TVLMain::ReleaseInstance();
    }
    void TearDown() override {
        form.reset();
        TVLDataToGrid::ReleaseInstance();
        TVLMain::SetStationCodes({});
        TVLMain::ReleaseInstance();
        VLClassVitrineData::FreeVitrineList();
        Tdm_XML::ReleaseInstance();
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
    // Imports the raw data through the window's flow: no save, no period now.
    void ImportSample(const QString& file = SampleFile()) {
        Ui().Clear();
        if (TVLDataToGrid::Instance()->Tracks && TVLDataToGrid::Instance()->Tracks->size() >= 2)
            Ui().Answer(kvx::MsgResult::No);
        Ui().AnswerPath(file);
        form->OpenRawDataExecute();
        ASSERT_GT(form->PageControl->PageCount(), 0) << Ui().BoxLog().join(u'\n').toStdString();
        Ui().Clear();
    }
    // Gives the order header a validity period, so that it can be saved.
    void GiveThePeriod() {
        TVLShowCase* header = TVLDataToGrid::Instance()->OrderHeader.get();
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

    QStringList Pages() const {
        QStringList captions;
        for (int i = 0; i < form->PageControl->PageCount(); ++i)
            captions << form->PageControl->Caption(i);
        return captions;
    }
    // Tracks (by name) and their trains as text: what a document is made of.
    static QStringList Snapshot() {
        QStringList lines;
        const TVLDataToGrid* renderer = TVLDataToGrid::Instance();
        if (!renderer->Tracks)
            return lines;
        std::map<QString, QStringList> tracks;
        for (const auto& track : *renderer->Tracks) {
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
        if (renderer->OrderHeader)
            lines << QStringLiteral("header ") + renderer->OrderHeader->StationName;
        return lines;
    }
};

} // namespace kvxtest
