#pragma once

#include <QString>
#include <QStringList>

class TVLStation;
class TVLTrack;
class TVLTrain;
class TVLWaggon;

// The station file for the online station information: station, validity
// and for every platform track its trains with numbers, time, remark, name,
// parts with destination and sections, formation items with the sections
// they stand in, and categories. UTF-8 with byte-order mark, tabs, CR LF.
// Nothing in the program reads it back.

// The file name in the hand-over folder (setting RodedorIzavOutputPath):
// folder + short code + "_" + the time as "yyyy-MM-dd_hh-nn-ss" + ".xml",
// the short code made safe for a file name. Without a folder setting or
// without an order header of the station an error box and the empty text.
QString StationExportFileName(const TVLStation& station);

// Writes the station file of the station. False, with nothing written and
// the German reason in *error (ready for a box: it names the station
// without code, quotes the validity that is no date, names the train whose
// time is not hours "." minutes or the missing hand-over folder, and says
// that nothing was written), when the file cannot be made.
// It runs no event loop: nothing may change the document while it is
// written out.
bool ExportStationXml(const TVLStation& station, const QString& fileName, QString* error = nullptr);

// The status-bar line after the station file was written: its full path.
QString StationExportWrittenText(const QString& fileName);

// n tab characters.
QString Indent(int n);
// "&" first, then "'", the double quote, ">" and "<".
QString XmlEscape(const QString& text);

// Section letters of the track's section line, where the character at
// position p (from 1) stands over grid column p + 6. The list functions only
// append, one letter per entry.
QString FirstSectionLetter(const TVLTrack& track);
void SectionLettersBetween(QChar first, QChar last, const TVLTrack& track, QStringList& list);
void SectionLettersOfWaggon(const TVLWaggon& item, const TVLTrack& track, QStringList& list);
void SectionLettersOfTrain(const TVLTrain& train, const TVLTrack& track, QStringList& list);
