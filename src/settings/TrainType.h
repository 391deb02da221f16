#pragma once

#include <QString>

#include <utility>

// One configured train category of the settings file: its key in section
// TRAINTYPES with the car widths and train splitters that trains of this
// category take (AlternateTrainDisplay, else the general layout measures).
class TTrainType {
public:
    TTrainType(int index, QString name, QString longName, double sizeWagonLongWidth,
               double sizeWagonShortWidth, double trainSplitterShort, double trainSplitterLong)
        : Index(index), Name(std::move(name)), LongName(std::move(longName)),
          SizeWagonLongWidth(sizeWagonLongWidth), SizeWagonShortWidth(sizeWagonShortWidth),
          TrainSplitterShort(trainSplitterShort), TrainSplitterLong(trainSplitterLong) {}

    int Index = 0;    // position of the key in TRAINTYPES, from 0 in file order
    QString Name;     // the category letters, as a train text carries them
    QString LongName; // the key's value; "0" when it has none
    double SizeWagonLongWidth = 0;
    double SizeWagonShortWidth = 0;
    double TrainSplitterShort = 0;
    double TrainSplitterLong = 0;
};
