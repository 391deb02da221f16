#pragma once

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QWindow>

#include <memory>
#include <vector>

#include "common/TestStation.h"
#include "common/TestSupport.h"
#include "document/VLClassVitrineData.h"
#include "document/VLDataToGrid.h"
#include "document/VLMain.h"
#include "document/VLTrack.h"
#include "document/VLTrain.h"
#include "document/VLWaggon.h"
#include "platform/Environment.h"
#include "platform/FontMap.h"
#include "platform/PageControl.h"
#include "platform/StringGrid.h"
#include "platform/TextFile.h"
#include "platform/TextMeasure.h"
#include "poster/PrintForm.h"
#include "poster/TestPostProcessor.h"
#include "poster/VLEPS.h"
#include "poster/VLGraphicContainer.h"
#include "poster/VLPrinterToolBox.h"
#include "settings/VLConfigurationData.h"
#include "settings/VLErrorManagement.h"

namespace printjobtest {

// A small station as the planner has it open: the sample settings of the
// staged program folder (its folders moved into the sandbox), the graphic
// library unpacked, two platform tracks with a few trains of cars with
// pictures, the train store and the order page as tab pages, and showcases.
class StationTest : public kvxtest::SandboxTest,
                    public kvxtest::TestStation,
                    public kvxtest::TestPostProcessor {
protected:
    void SetUp() override {
        kvx::Environment::SetScreenDpi(96, 96);
        kvx::FontMap::Instance().AddFontFolder(QStringLiteral(KORVANEX_PROGRAM_DIR "/fonts"));
        // The sample settings, with the program folder of the sandbox.
        QByteArray ini = kvx::TextFile::ReadBytes(QStringLiteral(KORVANEX_PROGRAM_DIR "/Lumetra.ini"));
        ini.replace(QByteArray(KORVANEX_PROGRAM_DIR "/"), sandbox.ProgramFolder().toUtf8());
        kvx::TextFile::WriteBytes(sandbox.ProgramFolder() + QStringLiteral("Lumetra.ini"), ini);
        QFile::copy(QStringLiteral(KORVANEX_PROGRAM_DIR "/REVIVoraza.pfa"),
                    sandbox.ProgramFolder() + QStringLiteral("REVIVoraza.pfa"));
        ASSERT_NE(VLConfigurationData::Instance(), nullptr) << VLConfigurationData::LastError().toStdString();
        InstallLibrary();

        Station().NewTrackList();
        TVLShowCase::Values header;
        header.StationName = QStringLiteral("Lumetra Süd");
        header.StationShortName = QStringLiteral("XLS");
        header.OrderRangeFrom = QStringLiteral("13.12.2026");
        header.OrderRangeTo = QStringLiteral("11.12.2027");
        Station().OrderHeader = std::make_unique<TVLShowCase>(header);

        TVLTrack* one = AddTrack(QStringLiteral("Gleis 1"));
        AddTrain(one, QStringLiteral("06.12"), QStringLiteral("IC"), QStringLiteral("2012"),
                 QStringLiteral("Nordhafen"), 5);
        AddTrain(one, QStringLiteral("07.45"), QStringLiteral("RE"), QStringLiteral("4711"),
                 QStringLiteral("Westend"), 3);
        AddTrain(one, QStringLiteral("09.03"), QStringLiteral("IC"), QStringLiteral("2014"),
                 QStringLiteral("Nordhafen"), 4);
        TVLTrack* two = AddTrack(QStringLiteral("Gleis 2"));
        AddTrain(two, QStringLiteral("08.30"), QStringLiteral("ICE"), QStringLiteral("598"),
                 QStringLiteral("Südstadt"), 6);

        pages.AddPage(QStringLiteral("Gleis 1"));
        pages.AddPage(QStringLiteral("Gleis 2"));
        ShowSectionLetters(one, pages.Grid(0));
        ShowSectionLetters(two, pages.Grid(1));
        pages.AddPage(QStringLiteral("Zugspeicher"));
        pages.AddPage(QStringLiteral("Vitrinenangabe"));
        pages.SetActivePageIndex(3);

        output = sandbox.TempFolder() + QStringLiteral("Ausgabe");
        QDir().mkpath(output);
    }

    void TearDown() override {
        // A new start reads the settings again (the job cases change them).
        sandbox.RenewSettings();
        kvx::TextMeasure::Install(nullptr);
    }

    VLConfigurationData& S() { return *VLConfigurationData::Instance(); }

    // The library as it lies unpacked in VOD_TMP.
    static void InstallLibrary() {
        const QString source = QStringLiteral(KORVANEX_SOURCE_DIR "/resources/library/");
        QDirIterator it(source, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            const QString target = TVLEPS::getTempPath() + file.mid(source.size());
            QDir().mkpath(QFileInfo(target).path());
            QFile::copy(file, target);
        }
    }

    // The track's grid with its section letters in row 1, as the renderer
    // writes them: the character at position p of the section line stands
    // over grid column p + 6.
    static void ShowSectionLetters(TVLTrack* track, kvx::StringGrid* grid) {
        track->Grid = grid;
        grid->SetColCount(60);
        grid->SetRowCount(int(track->Trains.size()) + 2);
        for (int p = 1; p <= track->Reference.size(); ++p)
            grid->SetCell(p + 6, 1, track->Reference.mid(p - 1, 1).trimmed());
    }

    TVLTrack* AddTrack(const QString& name) {
        TVLTrack::Values v;
        v.No = name;
        v.Reference = TVLTrack::DefaultReference;
        auto& tracks = *Station().Tracks;
        tracks.insert(tracks.end() - 1, std::make_unique<TVLTrack>(v, TrainList()));
        return (tracks.end() - 2)->get();
    }

    // A train with a locomotive and `cars` long cars in second class (the
    // first in first class), pictures from the library.
    TVLTrain* AddTrain(TVLTrack* track, const QString& time, const QString& type, const QString& no,
                       const QString& dest, int cars) {
        TVLTrain::Values v;
        v.Time = time;
        v.Type = type;
        v.No = no;
        v.Dest = dest;
        v.GridRow = int(track->Trains.size()) + 2;
        WaggonList items;
        TVLWaggon::Values head;
        head.Type = QStringLiteral("s");
        head.Length = 1;
        head.GridRow = v.GridRow;
        head.GridCol = 7;
        items.push_back(std::make_unique<TVLWaggon>(head));
        items.back()->SetImageFile(QStringLiteral("Elektrolok\\E_Lok_rot"));
        for (int i = 0; i < cars; ++i) {
            TVLWaggon::Values car;
            car.IsWaggon = true;
            car.Type = i == 0 ? QStringLiteral("1") : QStringLiteral("2");
            car.Length = 2;
            car.No = QString::number(i + 1);
            car.Symbols = i == 1 ? QStringLiteral("AQ") : QString();
            car.GridRow = v.GridRow;
            car.GridCol = 8 + i;
            car.SizeWagonLongWidth = S().SIZE_Wagon_Long_WIDTH;
            car.SizeWagonShortWidth = S().SIZE_Wagon_Short_WIDTH;
            items.push_back(std::make_unique<TVLWaggon>(car));
            items.back()->SetImageFile(i == 0 ? QStringLiteral("Fernverkehr\\IC_1Kl")
                                              : QStringLiteral("Fernverkehr\\IC_2Kl"));
        }
        track->Trains.push_back(std::make_unique<TVLTrain>(v, std::move(items)));
        return track->Trains.back().get();
    }

    // A showcase of the sample table "Standard 1050x960" (22 trains per page)
    // on a track, registered in the showcase list.
    VLClassVitrineData* AddVitrine(const QString& name, const QString& track, int printHeight = 960,
                                   const QString& language = QStringLiteral("DE")) {
        auto vitrine = std::make_unique<VLClassVitrineData>(name);
        vitrine->PrintHeight = printHeight;
        vitrine->PrintWidth = 1050;
        vitrine->PaperHeight = printHeight;
        vitrine->PaperWidth = 1050;
        vitrine->setVitrineStyle(1);
        vitrine->Track = track;
        vitrine->SectionLetter = QStringLiteral("B");
        vitrine->SectionPercentage = 50;
        vitrine->PositionLineColor = 255;
        vitrine->PositionLineWidth = 2;
        vitrine->Language = language;
        VLClassVitrineData* kept = Station().AdoptVitrine(std::move(vitrine));
        Station().AddToVitrineList(kept);
        return kept;
    }
    VLClassVitrineData* AddCollective(const QString& tracks) {
        VLClassVitrineData* collective =
            AddVitrine(VLClassVitrineData::CollectiveVitrineName, QString(), 1350);
        collective->AUX = tracks;
        return collective;
    }

    bool AnyGraphicContainer() const { return !Station().WaggonGraphics.empty(); }

    QString Pdf(const QString& name) const { return output + u'/' + name; }

    kvx::PageControl pages;
    QString output; // the folder the user picks
};

// Watches what reaches the screen during a print: every paint of the job
// window's status and progress labels (with the text they showed and
// whether their window was on the screen) and of a window that stands in
// for the main window, in the order they came.
class ScreenWatch : public QObject {
public:
    explicit ScreenWatch(QWidget* mainWindow) : mainWindow_(mainWindow) { qApp->installEventFilter(this); }
    ~ScreenWatch() override { qApp->removeEventFilter(this); }

    QStringList seen; // "lbStatus: text", "lbProgress: text", "main window"
    bool shownBeforeStatus = true;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint)
            return false;
        if (watched == mainWindow_) {
            Note(QStringLiteral("main window"));
            return false;
        }
        auto* label = qobject_cast<QLabel*>(watched);
        if (!label || (label->objectName() != QLatin1String("lbStatus") &&
                       label->objectName() != QLatin1String("lbProgress")))
            return false;
        const QWindow* window = label->window()->windowHandle();
        if (!window || !window->isExposed())
            shownBeforeStatus = false;
        if (label->isVisible() && !label->text().isEmpty())
            Note(label->objectName() + QStringLiteral(": ") + label->text());
        return false;
    }

private:
    void Note(const QString& text) {
        if (seen.isEmpty() || seen.back() != text)
            seen << text;
    }
    QWidget* mainWindow_;
};

} // namespace printjobtest
