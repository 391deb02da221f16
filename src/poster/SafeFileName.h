#pragma once

#include <QString>

// Cleans a name (station, showcase, track) before it becomes part of the
// name of a poster PDF or PostScript file: the characters that no file name
// may hold (< > : " / \ | ? * and control characters) become "_", umlauts
// and "ß" are spelled out ("ü" -> "ue", "Ä" -> "Ae", "ß" -> "ss"). Every other
// character, the blank included, stays.
QString MakeSafeFileName(const QString& name);
