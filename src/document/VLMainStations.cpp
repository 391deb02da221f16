// The station look-ups of the controller over the main window's station list
// "DS100.csv": one line per station, the code before the first ";", the name
// after it.

#include <QLineEdit>

#include <exception>

#include "document/VLMain.h"

namespace {

void SplitStationLine(const QString& line, QString& code, QString& name) {
    const qsizetype semicolon = line.indexOf(u';');
    if (semicolon < 0) {
        // The callers reuse their strings from line to line, so the code of the previous line has
        // to be cleared.
        code.clear();
        name = line;
        return;
    }
    code = line.left(semicolon);
    // Everything after the first ";" belongs to the name, further semicolons included.
    name = line.mid(semicolon + 1);
}

} // namespace

// Compares the name exactly, including case. A missing list, an exception and an unknown name all
// give an empty string.
QString TVLMain::StationCodeOfName(const QString& name) const {
    try {
        if (!StationCodes)
            return {};
        QString code;
        QString stationName;
        for (const QString& line : *StationCodes) {
            SplitStationLine(line, code, stationName);
            if (stationName == name)
                return code;
        }
    } catch (const std::exception&) {
    }
    return {};
}

// Ignores case and accepts code or name; "0" stands for no list, no match or an exception.
QString TVLMain::StationNameOfCode(const QString& text) const {
    try {
        if (!StationCodes)
            return QStringLiteral("0");
        const QString wanted = text.toUpper();
        QString code;
        QString name;
        for (const QString& line : *StationCodes) {
            SplitStationLine(line, code, name);
            if (code.toUpper() == wanted || name.toUpper() == wanted)
                return name;
        }
    } catch (const std::exception&) {
    }
    return QStringLiteral("0");
}

// Replaces a typed code or name with the listed name. False means only a missing edit or an
// exception.
bool TVLMain::NormalizeStationEdit(QLineEdit* edit) const {
    try {
        if (!edit)
            return false;
        if (edit->text().trimmed().isEmpty())
            return true;
        const QString name = StationNameOfCode(edit->text());
        // An unknown station leaves the typed text in place and still counts as success.
        if (name != QStringLiteral("0"))
            edit->setText(name);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}
