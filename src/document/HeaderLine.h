#pragma once

#include <QString>
#include <QStringList>

// The first header line of a track (its Row1): the station's fields, each
// closed by ";". Saved, the line is opened by ";" as well; the raw data
// deliver it without. One form for the import, the page and the save, so
// that no field moves to another column when the station is saved.

// The fields of a header line: a leading ";" opens the line, every ";"
// after it closes one field (empty fields included, so that no field moves
// to another place); text after the last ";" is a last field. Fields of
// blanks only become empty.
QStringList HeaderLineFields(const QString& line);
// The line as a save writes it: ";", then every field closed by ";".
QString JoinHeaderLine(const QStringList& fields);
