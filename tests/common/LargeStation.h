#pragma once

#include <QString>

#include <memory>

#include "document/VLShowCase.h"
#include "document/VLStation.h"
#include "document/VLTrack.h"

namespace kvxtest {

// A document of any size in the station: tracks of trains
// of items, every train with umlauts, a character outside Latin-1, line
// breaks in its remarks and via stations, and an order header. The default
// size (20 tracks × 100 trains × 10 items) saves to a transfer file of
// 11 MB, the benchmark's large station.
inline void BuildLargeStation(TVLStation& station, int tracks = 20, int trainsPerTrack = 100,
                              int itemsPerTrain = 10) {
    auto list = std::make_unique<TrackList>();
    for (int t = 0; t < tracks; ++t) {
        TrainList trains;
        for (int n = 0; n < trainsPerTrack; ++n) {
            WaggonList items;
            for (int i = 0; i < itemsPerTrain; ++i) {
                TVLWaggon::Values w;
                w.IsWaggon = i > 0;
                w.Type = i > 0 ? QStringLiteral("2") : QStringLiteral("s");
                w.No = QString::number(i);
                w.Length = i > 0 ? 2 : 0;
                w.Symbols = QStringLiteral("ABF");
                w.GridCol = 7 + 2 * i;
                w.GridRow = n + 2;
                items.push_back(std::make_unique<TVLWaggon>(w));
            }
            TVLTrain::Values v;
            v.Time = QStringLiteral("%1.%2")
                         .arg(n % 24, 2, 10, QLatin1Char('0'))
                         .arg(n % 60, 2, 10, QLatin1Char('0'));
            v.Type = QStringLiteral("ICE");
            v.No = QString::number(100 + n);
            v.Name = QStringLiteral("Wörthersee");
            v.Anno = QStringLiteral("Zeile 1\nZeile 2\n");
            v.Dest = QStringLiteral("Wrocław Główny");
            v.DestVia = QStringLiteral("Köln\nDüsseldorf\nEssen");
            v.GridRow = n + 2;
            trains.push_back(std::make_unique<TVLTrain>(v, std::move(items)));
        }
        TVLTrack::Values tv;
        tv.No = QStringLiteral("Gleis %1").arg(t + 1);
        tv.Reference = TVLTrack::DefaultReference;
        list->push_back(std::make_unique<TVLTrack>(tv, std::move(trains)));
    }
    station.SetTrackList(std::move(list));
    TVLShowCase::Values h;
    h.StationName = QStringLiteral("Kvxstadt Hbf");
    h.StationShortName = QStringLiteral("KVX");
    station.OrderHeader = std::make_unique<TVLShowCase>(h);
}

} // namespace kvxtest
