#pragma once

#include <QString>
#include <QStringList>

// The document of a station as lines of text, to show that an edit changed
// what the user entered and nothing else:
//
//   const QStringList before = kvxtest::DocumentDump(Station());
//   ... the user edits ...
//   EXPECT_EQ(kvxtest::DumpChanges(before, kvxtest::DocumentDump(Station())),
//             kvxtest::Changed(before, "train ohne Gleisnummer/ICE 596", "Dest", "Hamm"));
//
// One line per track, train, formation item and order header, in document
// order; every field the document keeps, tab-separated as "\tField=value"
// (line breaks in values written as "\n"). What only the screen uses (grid
// rows and columns, marks, measured widths) is left out. A train is named by
// its track, category and number ("Gleis 1/ICE 595"), an item by its train
// and its position ("item Gleis 1/ICE 595/3").
class TVLStation;
class TVLTrack;
class TVLTrain;

namespace kvxtest {

QStringList DocumentDump(const TVLStation& station);
QString TrainDumpName(const TVLTrack& track, const TVLTrain& train);

// The lines that differ, as a diff: "- old line" and "+ new line", in
// document order (an edited line gives its "-" directly before its "+").
QStringList DumpChanges(const QStringList& before, const QStringList& after);

// The first line of the dump that starts with the name followed by a tab
// ("train Gleis 1/ICE 595"); empty when none.
QString DumpLine(const QStringList& dump, const QString& name);
// The line with one field set to another value.
QString WithField(const QString& line, const QString& field, const QString& value);
// The changes expected when only these fields of the named line change.
QStringList Changed(const QStringList& dump, const QString& name,
                    const QList<QPair<QString, QString>>& fields);
inline QStringList Changed(const QStringList& dump, const QString& name, const QString& field,
                           const QString& value) {
    return Changed(dump, name, {{field, value}});
}

} // namespace kvxtest
