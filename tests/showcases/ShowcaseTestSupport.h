#pragma once

#include <QAbstractButton>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QStringList>

#include <functional>
#include <memory>

#include "common/TestStation.h"
#include "common/TestSupport.h"
#include "document/VLClassVitrineData.h"
#include "platform/PageControl.h"
#include "platform/TextFile.h"
#include "settings/VLErrorManagement.h"

namespace showcasetest {

// A small station: tracks 1, 2, 4 and 10 with section letters, their pages
// as the main window has them (with the page of deleted trains, the train
// store and the order page), an order header, the showcase tables of our
// graphic library and a station list.
class ShowcaseTest : public kvxtest::SandboxTest, public kvxtest::TestStation {
protected:
    void SetUp() override {
        InstallLibraryTables();
        TVLStation& station = Station();
        station.NewTrackList();
        for (const auto& [name, reference] :
             {std::pair{"Gleis 1", " A   B   C   D   E   F"}, std::pair{"Gleis 2", " A   B"},
              std::pair{"Gleis 4", "     "}, std::pair{"Gleis 10", " A   B   C"}}) {
            auto track = std::make_unique<TVLTrack>();
            track->No = QString::fromUtf8(name);
            track->Reference = QString::fromUtf8(reference);
            station.Tracks->push_back(std::move(track));
        }
        station.OrderHeader = std::make_unique<TVLShowCase>();
        station.OrderHeader->StationName = QStringLiteral("Astadt");
        for (const char* caption : {"Gleis 1", "Gleis 4", "Gleis gelöschte Züge", "Gleis 2", "Gleis 10",
                                    "Zugspeicher", "Vitrinenangabe"})
            pages.AddPage(QString::fromUtf8(caption));
        Renderer().BuildOrderSheet(pages.Grid(pages.PageCount() - 1));
        Controller().SetStationCodes({QStringLiteral("AST;Astadt"), QStringLiteral("BDO;Bdorf")});
    }

    QString VitrinesFolder() const { return sandbox.TempFolder() + "VOD_TMP/Vitrines/"; }
    void InstallLibraryTables() {
        QDir().mkpath(VitrinesFolder());
        const QString source = KORVANEX_SOURCE_DIR "/resources/library/Vitrines/";
        for (const QString& name : QDir(source).entryList(QDir::Files)) {
            QFile::remove(VitrinesFolder() + name);
            ASSERT_TRUE(QFile::copy(source + name, VitrinesFolder() + name));
        }
    }
    TVLShowCase* Header() { return Station().OrderHeader.get(); }
    // The showcases as a transfer file hands them over, in file order.
    void Store(const QStringList& names) {
        for (const QString& name : names)
            Station().VitrineList.append(Station().AdoptVitrine(std::make_unique<VLClassVitrineData>(name)));
    }

    // Queues what the user does in the next modal dialog; the result is the
    // dialog's own (accepted by OK, rejected otherwise or when it stays open).
    template <typename Dialog> void WhenShown(std::function<void(Dialog&)> action) {
        Ui().OnDialog([action](QDialog& shown) {
            action(static_cast<Dialog&>(shown));
            return shown.result();
        });
    }

    kvx::PageControl pages;
};

// Showcase names in the order of a file and in the order a German reader
// looks for them: umlauts beside their letter, capitals beside small letters.
inline const QStringList kFileOrder = {
    QStringLiteral("Gleis 1, Süd"),   QStringLiteral("Sammel-KVX"),     QStringLiteral("Gleis 1, nord"),
    QStringLiteral("Gleis 1, Ärzte"), QStringLiteral("Gleis 1, Ost"),   QStringLiteral("Gleis 1, Bahnsteig"),
    QStringLiteral("Gleis 1, Zoo"),   QStringLiteral("Gleis 1, Alpha"), QStringLiteral("Gleis 1, ostende"),
};
inline const QStringList kGermanOrder = {
    QStringLiteral("Gleis 1, Alpha"), QStringLiteral("Gleis 1, Ärzte"), QStringLiteral("Gleis 1, Bahnsteig"),
    QStringLiteral("Gleis 1, nord"),  QStringLiteral("Gleis 1, Ost"),   QStringLiteral("Gleis 1, ostende"),
    QStringLiteral("Gleis 1, Süd"),   QStringLiteral("Gleis 1, Zoo"),   QStringLiteral("Sammel-KVX"),
};

template <typename T> T* Child(QWidget& dialog, const char* name) {
    T* child = dialog.findChild<T*>(QString::fromLatin1(name));
    EXPECT_TRUE(child) << name;
    return child;
}
inline void Click(QWidget& dialog, const char* name) {
    if (auto* button = Child<QAbstractButton>(dialog, name))
        button->click();
}
inline void SetText(QWidget& dialog, const char* name, const QString& text) {
    if (auto* edit = Child<QLineEdit>(dialog, name))
        edit->setText(text);
}
// Types the text and leaves the field.
inline void Enter(QWidget& dialog, const char* name, const QString& text) {
    if (auto* edit = Child<QLineEdit>(dialog, name)) {
        edit->setText(text);
        Q_EMIT edit->editingFinished();
    }
}
inline QString Text(QWidget& dialog, const char* name) {
    auto* edit = Child<QLineEdit>(dialog, name);
    return edit ? edit->text() : QString();
}
// Chooses an entry of a drop-down list as the user does.
inline void Choose(QWidget& dialog, const char* name, const QString& text) {
    if (auto* box = Child<QComboBox>(dialog, name)) {
        const int index = box->findText(text);
        EXPECT_GE(index, 0) << text.toStdString();
        box->setCurrentIndex(index);
        Q_EMIT box->activated(index);
    }
}

} // namespace showcasetest
