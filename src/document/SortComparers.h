#pragma once

#include <QString>
#include <QStringList>

#include "document/VLTrack.h"

// The list comparers of the controller. Each is a strict weak order
// (negative, 0 or positive), so that a sort with it is well defined; the
// sorts below keep entries that compare equal in their order.

// Pictogram letters by their sort value in the settings: lower-case letters,
// "{" and "}" from section SYMBOLS, all others from SYMBOLS_G; an empty entry
// or a letter without a value counts 0.
int ComparePictogramLetters(const QStringList& list, int index1, int index2);
void SortPictogramLetters(QStringList& letters);

// Trains by time text without regard to case; trains without a time first.
int CompareTrainsByTime(const TVLTrain* train1, const TVLTrain* train2);
// Trains by number as a whole number of any length. A train whose number is
// empty, holds "/" or anything but digits has no number to sort by: it comes
// after every train that has one, and such trains compare equal.
int CompareTrainsByNumber(const TVLTrain* train1, const TVLTrain* train2);

using TrainComparer = int (*)(const TVLTrain*, const TVLTrain*);
// A stable sort: trains that compare equal keep their order.
void SortTrains(TrainList& trains, TrainComparer compare);
