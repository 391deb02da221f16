// Operations of the controller on whole track pages and their grids: the
// active grid, redrawing a train row or a track, sorting trains and pages,
// clearing and pruning pages, the row height, banners, and the clean-up of
// old transfer-file backups.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <climits>
#include <exception>

#include "document/SortComparers.h"
#include "document/VLDataToGrid.h"
#include "document/VLMain.h"
#include "document/VLStation.h"
#include "document/VLTrack.h"
#include "platform/Application.h"
#include "platform/DiskCalls.h"
#include "platform/Environment.h"
#include "platform/Exception.h"
#include "platform/Format.h"
#include "platform/OwnFolder.h"
#include "platform/PageControl.h"
#include "platform/StringGrid.h"
#include "platform/Ui.h"
#include "settings/VLErrorManagement.h"

namespace {

const QString kNoTrack = QStringLiteral("Fehler beim Ermitteln des Gleises.");

QString TrainInfo(const TVLTrain& train) {
    return QStringLiteral("Uhrzeit: ") + train.Time + QStringLiteral("  Zugnummer: ") + train.No;
}

// The number in a page caption: its digits joined ("Gleis 12a" -> 12,
// "Gleis 1/2" -> 12); 99999 for a caption without one.
int TrackNumberOf(const QString& caption) {
    QString digits;
    for (QChar c : caption) {
        if (c >= u'0' && c <= u'9')
            digits += c;
    }
    int number = 0;
    return kvx::Format::TryStrToInt(digits.trimmed(), number) ? number : 99999;
}

// Visits the pages from the last to the first and lets waiting events run
// before each, as every long page step does; a page that went in the
// meantime is skipped.
template <class Visit> void ForEachPageFromLast(kvx::PageControl* pageControl, Visit visit) {
    for (int i = pageControl->PageCount() - 1; i >= 0; --i) {
        kvx::Application::ProcessMessages();
        if (i < pageControl->PageCount())
            visit(i);
    }
}

} // namespace

TVLTrack* TVLMain::ActiveTrack(kvx::PageControl* pageControl) const {
    if (!pageControl || pageControl->ActivePageIndex() < 0)
        return nullptr;
    return FindTrack(pageControl->Caption(pageControl->ActivePageIndex()));
}

kvx::StringGrid* TVLMain::ActiveGrid(kvx::PageControl* pageControl) const {
    return pageControl ? pageControl->ActiveGrid() : nullptr;
}

void TVLMain::ShowStatus(const QString& text) const {
    if (MainWindow.ShowStatusText)
        MainWindow.ShowStatusText(text);
}

bool TVLMain::RefreshTrainRow(kvx::StringGrid* grid, TVLTrain* train, int row) {
    try {
        if (!grid || !train)
            return false;
        if (train->Time.trimmed() == QStringLiteral("."))
            train->SetTime(QString());
        grid->BeginUpdate();
        grid->ClearRow(row);
        WriteTrainCells(grid, row, train);
        Renderer().WriteFormation(row, train, grid);
        grid->EndUpdate();
        ShowStatus(TrainInfo(*train));
        return true;
    } catch (const std::exception& e) {
        VL_LOG_EXCEPTION(this, "Code\\ClassMain", "TVLMain::RefreshTrainRow", &e);
        return false;
    }
}

bool TVLMain::ShowTrainInfo(int row, kvx::PageControl* pageControl) {
    try {
        TVLTrack* track = ActiveTrack(pageControl);
        if (!track)
            return false;
        for (const auto& train : track->Trains) {
            if (train->GridRow == row) {
                ShowStatus(TrainInfo(*train));
                break;
            }
        }
        return true;
    } catch (const std::exception& e) {
        VL_LOG_EXCEPTION(this, "Code\\ClassMain", "TVLMain::ShowTrainInfo", &e);
        return false;
    }
}

void TVLMain::RedrawTrackGrid(TVLTrack* track) {
    kvx::StringGrid* grid = track->Grid;
    TVLDataToGrid* renderer = &Renderer();
    // A track whose trains all went (moved to their tracks, deleted) keeps
    // the look its header rows had with them, its first column's width too.
    const bool styled = renderer->HeaderRowsStyled(grid);
    const int firstWidth = grid->ColWidth(0);
    grid->BeginUpdate();
    grid->SetRowCount(0);
    grid->Clear();
    grid->SetColCount(100);
    grid->SetFixedCols(1);
    grid->SetFixedRows(0);
    renderer->WriteHeaderRow(0, grid, track->Row1);
    grid->AddRow();
    grid->SetColWidth(0, 30);
    renderer->WriteSectionLetters(track);
    renderer->WriteTrains(track);
    if (styled && track->Trains.empty()) {
        renderer->StyleHeaderRows(grid);
        grid->SetColWidth(0, firstWidth);
    }
    grid->EndUpdate();
}

void TVLMain::ApplyFrozenCounts(kvx::StringGrid* grid) const {
    if (grid->ColCount() >= FixedCols) {
        grid->SetFixedCols(FixedCols);
        grid->SetFixedRows(FixedRows);
    }
}

bool TVLMain::RebuildTrackGrid(TVLTrack* track) {
    try {
        if (!track || !track->Grid)
            throw kvx::Exception(QStringLiteral("Das Gleis hat kein Gitter."));
        RedrawTrackGrid(track);
        ApplyFrozenCounts(track->Grid);
        return true;
    } catch (const std::exception& e) {
        kvx::ui().Error(QStringLiteral("Fehler beim Aktualisieren eines Gleises (VL-1398)!\nMeldung: ") +
                        kvx::UserMessage(e));
        return false;
    }
}

bool TVLMain::RebuildModifiedTracks(kvx::PageControl* pageControl) {
    try {
        if (!station_.Tracks)
            return true;
        const int active = pageControl ? pageControl->ActivePageIndex() : -1;
        int lastSheet = -1;
        for (const auto& track : *station_.Tracks) {
            if (!track->Modified)
                continue;
            if (pageControl && track->Grid) {
                const int index = pageControl->IndexOfGrid(track->Grid);
                if (index >= 0)
                    lastSheet = index;
            }
            track->Modified = false;
            if (!RebuildTrackGrid(track.get()))
                return false;
        }
        if (pageControl) {
            if (lastSheet >= 0)
                pageControl->SetActivePageIndex(lastSheet);
            pageControl->SetActivePageIndex(active);
        }
        return true;
    } catch (const std::exception& e) {
        VL_LOG_EXCEPTION(this, "Code\\ClassMain", "TVLMain::RebuildModifiedTracks", &e);
        return false;
    }
}

bool TVLMain::SortActiveTrack(kvx::PageControl* pageControl, bool byNumber) {
    TVLTrack* track = ActiveTrack(pageControl);
    if (!track) {
        kvx::ui().Error(kNoTrack);
        return false;
    }
    try {
        SortTrains(track->Trains, byNumber ? CompareTrainsByNumber : CompareTrainsByTime);
        if (track->Grid) {
            RedrawTrackGrid(track);
            // The frozen rows and columns the user chose stay after a sort.
            ApplyFrozenCounts(track->Grid);
        }
        return true;
    } catch (const std::exception& e) {
        VL_LOG_EXCEPTION(this, "Code\\ClassMain", "TVLMain::SortActiveTrack", &e);
        return false;
    }
}

bool TVLMain::SortTrainsByTime(kvx::PageControl* pageControl) {
    return SortActiveTrack(pageControl, false);
}

bool TVLMain::SortTrainsByNumber(kvx::PageControl* pageControl) {
    return SortActiveTrack(pageControl, true);
}

bool TVLMain::ClearPages(kvx::PageControl* pageControl) {
    try {
        if (!pageControl)
            return false;
        // Which tracks each grid draws, found once: the pages may be many.
        QMultiHash<const kvx::StringGrid*, TVLTrack*> tracksOfGrid;
        if (station_.Tracks) {
            for (const auto& track : *station_.Tracks) {
                if (track && track->Grid)
                    tracksOfGrid.insert(track->Grid, track.get());
            }
        }
        if (station_.TrainStore->Grid)
            tracksOfGrid.insert(station_.TrainStore->Grid, station_.TrainStore);
        ForEachPageFromLast(pageControl, [&](int i) {
            // No track may keep a grid that goes with its page.
            if (const kvx::StringGrid* grid = pageControl->Grid(i)) {
                for (TVLTrack* track : tracksOfGrid.values(grid))
                    track->Grid = nullptr;
                tracksOfGrid.remove(grid);
            }
            pageControl->DeletePage(i);
        });
        return true;
    } catch (const std::exception& e) {
        VL_LOG_EXCEPTION(this, "Code\\ClassMain", "TVLMain::ClearPages", &e);
        return false;
    }
}

bool TVLMain::SortTracks(kvx::PageControl* pageControl) {
    try {
        if (!pageControl)
            return false;
        // The pages by the number in their caption; pages of equal number
        // (those without one among them) keep their order. Each page is
        // moved once at most, straight to its place: a file may hold many
        // tracks. The active page stays active.
        const int n = pageControl->PageCount();
        std::vector<std::pair<int, QWidget*>> order;
        order.reserve(size_t(n));
        for (int i = 0; i < n; ++i)
            order.emplace_back(TrackNumberOf(pageControl->Caption(i)), pageControl->Page(i));
        std::stable_sort(order.begin(), order.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        int place = 0;
        for (const auto& [number, page] : order) {
            kvx::Application::ProcessMessages();
            // A page that went in the meantime has no place any more.
            const int from = pageControl->indexOf(page);
            if (from < 0)
                continue;
            if (from != place)
                pageControl->MovePage(from, place);
            ++place;
        }
        // The track list takes the order of the pages. Its order need not be
        // that of the pages (after a raw import the train store stands first
        // in the list and last among the pages), so it goes by each track's
        // grid; tracks without a page keep their place among themselves
        // behind the others.
        if (station_.Tracks) {
            QHash<const kvx::StringGrid*, int> pageOfGrid;
            for (int i = 0; i < pageControl->PageCount(); ++i) {
                if (const kvx::StringGrid* grid = pageControl->Grid(i))
                    pageOfGrid.insert(grid, i);
            }
            TrackList& tracks = *station_.Tracks;
            auto pageOf = [&pageOfGrid](const std::unique_ptr<TVLTrack>& track) {
                return track && track->Grid ? pageOfGrid.value(track->Grid, INT_MAX) : INT_MAX;
            };
            std::stable_sort(tracks.begin(), tracks.end(),
                             [&](const auto& a, const auto& b) { return pageOf(a) < pageOf(b); });
        }
        pageControl->update();
        return true;
    } catch (const std::exception&) {
        kvx::ui().Error(QStringLiteral("Fehler beim Sortieren der Gleise!"));
        return false;
    }
}

bool TVLMain::DeleteEmptyTracks(kvx::PageControl* pageControl) {
    try {
        if (!pageControl)
            return false;
        const auto special = [](const QString& caption) {
            return caption == kOrderPage || caption == kTrainStore;
        };
        // Every track without trains that names a page goes, however many
        // share the name; a page of such a name goes when no remaining track
        // is drawn on it, so that a track with trains never loses its grid
        // to an empty namesake. Each list is walked once: a file may hold
        // many tracks.
        QSet<QString> captions;
        for (int i = 0; i < pageControl->PageCount(); ++i) {
            const QString caption = pageControl->Caption(i);
            if (!special(caption))
                captions.insert(caption);
        }
        QSet<QString> emptied;
        QSet<const kvx::StringGrid*> drawn;
        if (station_.Tracks) {
            std::erase_if(*station_.Tracks, [&](const auto& track) {
                const bool goes = track.get() != station_.TrainStore && track->Trains.empty() &&
                                  captions.contains(track->No);
                if (goes)
                    emptied.insert(track->No);
                return goes;
            });
            for (const auto& track : *station_.Tracks)
                drawn.insert(track->Grid);
        }
        ForEachPageFromLast(pageControl, [&](int i) {
            const QString caption = pageControl->Caption(i);
            if (special(caption) || !emptied.contains(caption) || drawn.contains(pageControl->Grid(i)))
                return;
            pageControl->DeletePage(i);
            pageControl->SetActivePageIndex(0);
            pageControl->update();
        });
        return true;
    } catch (const std::exception&) {
        kvx::ui().Error(QStringLiteral("Fehler beim Löschen von leeren Gleisen."));
        return false;
    }
}

bool TVLMain::ChangeRowHeight(int step, kvx::PageControl* pageControl, int frozenRows, int frozenCols) {
    TVLTrack* track = ActiveTrack(pageControl);
    if (!track) {
        kvx::ui().Error(kNoTrack);
        return false;
    }
    try {
        TVLDataToGrid* renderer = &Renderer();
        // Zooming out ends at a row that still shows a line of text.
        renderer->RowHeight = std::max(renderer->RowHeight + step, TVLDataToGrid::kMinRowHeight);
        if (kvx::StringGrid* grid = track->Grid) {
            RedrawTrackGrid(track);
            if (grid->ColCount() >= frozenCols)
                grid->SetFixedCols(frozenCols);
            if (grid->RowCount() >= frozenRows)
                grid->SetFixedRows(frozenRows);
        }
        if (MainWindow.SetLargeToolBar)
            MainWindow.SetLargeToolBar(renderer->RowHeight >= 100);
        return true;
    } catch (const std::exception& e) {
        VL_LOG_EXCEPTION(this, "Code\\ClassMain", "TVLMain::ChangeRowHeight", &e);
        return false;
    }
}

bool TVLMain::SetBannerToTrack(kvx::PageControl* pageControl, const QString& text) {
    try {
        TVLTrack* track = ActiveTrack(pageControl);
        if (!track)
            return false;
        track->SetBannerText(text);
        return true;
    } catch (const std::exception& e) {
        VL_LOG_EXCEPTION(this, "Code\\ClassMain", "TVLMain::SetBannerToTrack", &e);
        return false;
    }
}

bool TVLMain::CleanupTemDir() {
    try {
        const QString root = kvx::Environment::PrivateFolder();
        const QString folder = root + QStringLiteral("KVX_Backup_XML/");
        // Only the program's own backups go: a folder or a link that another
        // user put in their place could lead to anybody's files.
        const kvx::OwnFolder::State state = kvx::OwnFolder::Examine(folder);
        if (state == kvx::OwnFolder::State::Missing)
            return true;
        if (!kvx::Environment::PrivateFolderReady())
            throw kvx::FileError(kvx::OwnFolder::RefusalText(root, kvx::OwnFolder::Examine(root, true)));
        if (state != kvx::OwnFolder::State::Own)
            throw kvx::FileError(kvx::OwnFolder::RefusalText(folder, state));
        const QDateTime limit = kvx::Environment::Now().addDays(-90);
        QStringList old;
        const QFileInfoList files =
            QDir(folder).entryInfoList({QStringLiteral("*_Backup.xml")}, QDir::Files | QDir::Hidden);
        for (const QFileInfo& file : files) {
            if (file.lastModified() < limit)
                old.append(file.fileName());
        }
        int deleted = 0;
        for (const QString& name : old) {
            if (kvx::disk::RemoveFile(folder + name))
                ++deleted;
        }
        return deleted == old.size();
    } catch (const std::exception& e) {
        VLErrorManagement::Log(this, VLErrorManagement::UnitLine(QStringLiteral("Code\\ClassMain"), 4214),
                               QStringLiteral("TVLMain::CleanupTemDir"), &e);
        return false;
    }
}
