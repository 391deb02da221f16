// Small services of the controller: train texts, car widths, the train
// count, pictogram lists, the station look-up and transfer-file names.

#include "document/VLMain.h"

#include <exception>
#include <vector>

#include "platform/IniFile.h"
#include "platform/StringGrid.h"
#include "platform/Ui.h"
#include "settings/FormationCodes.h"
#include "settings/VLConfigurationData.h"
#include "settings/VLErrorManagement.h"

namespace {

// The category names of the train count: the keys of SYMBOLS_TRAINTYPES as
// the settings file holds them now (the categories dialog may have changed
// them since start).
bool ReadTrainTypeNames(QStringList& names) {
    if (!VLConfigurationData::SettingsFile)
        return false;
    // Read from the settings on each call instead of being kept, so a later count sees changed
    // categories.
    names = VLConfigurationData::SettingsFile->ReadSection(QStringLiteral("SYMBOLS_TRAINTYPES"));
    return true;
}

// The station code (before the first ";") and name (after it) of a line of
// the station list; a line without ";" is all name.
void SplitStationLine(const QString& line, QStringView& code, QStringView& name) {
    // Only the first ";" separates; further ones stay in the name. Both results are views into the
    // line and are valid only as long as it is.
    const qsizetype at = line.indexOf(QLatin1Char(';'));
    code = at >= 0 ? QStringView(line).left(at) : QStringView();
    name = at >= 0 ? QStringView(line).mid(at + 1) : QStringView(line);
}

} // namespace

// Joins all digits of the text: "ICE 123/4" gives "1234", and a text without digits gives an empty
// string.
QString TVLMain::TrainNumberOf(const QString& text) {
    try {
        QString digits;
        for (QChar c : text.trimmed()) {
            // Compared with '0' to '9' directly, so digits of other scripts are dropped.
            if (c >= u'0' && c <= u'9')
                digits += c;
        }
        return digits;
    } catch (const std::exception&) {
        kvx::ui().Error(QStringLiteral("Fehler beim Filtern der Zuggattung !"));
        return {};
    }
}

// An exception, for instance while the settings are fetched, ends in a box and an empty list.
std::vector<TVLMain::WaggonWidthChoice> TVLMain::WaggonWidthChoices(const TVLWaggon& item) {
    try {
        const VLConfigurationData* settings = &VLConfigurationData::Required();
        std::vector<WaggonWidthChoice> choices;
        auto add = [&choices](const QString& text, int xmlIndex, double width) {
            choices.push_back({text, TVLDiffWaggonWidth(xmlIndex, width)});
        };
        // An item of length 1 has a single width to offer; any other length gets the two long
        // ones.
        if (item.Length == 1) {
            add(settings->SIZE_Wagon_Short_WIDTH_Text, settings->SIZE_Wagon_Short_WIDTH_XML,
                settings->SIZE_Wagon_Short_WIDTH);
        } else {
            add(settings->SIZE_Wagon_Long_WIDTH_Text, settings->SIZE_Wagon_Long_WIDTH_XML,
                settings->SIZE_Wagon_Long_WIDTH);
            add(settings->SIZE_Wagon_Long_WIDTH_1_Text, settings->SIZE_Wagon_Long_WIDTH_1_XML,
                settings->SIZE_Wagon_Long_WIDTH_1);
        }
        return choices;
    } catch (const std::exception&) {
        kvx::ui().Error(QStringLiteral("Fehler beim Ermitteln der Wagen-Längen !"));
        return {};
    }
}

QString TVLMain::CountTrains(const TrackList* tracks, const QString& activeCaption) {
    try {
        QStringList names;
        // Without a settings file the result is empty, unlike a track without trains, which gives
        // "Anzahl der Züge: 0;".
        if (!ReadTrainTypeNames(names))
            return {};
        std::vector<int> counts(names.size(), 0);
        const QString caption = activeCaption.trimmed();
        if (tracks) {
            for (const auto& track : *tracks) {
                // The search does not stop at the first match: the trains of all tracks with this
                // number are added together.
                if (track->No.trimmed() != caption)
                    continue;
                for (const auto& train : track->Trains) {
                    const QString letters = TrainTypeOf(train->Type);
                    qsizetype at = -1;
                    // The condition on at ends the search at the first name that matches, ignoring
                    // case.
                    for (qsizetype i = 0; at < 0 && i < names.size(); ++i) {
                        if (names[i].compare(letters, Qt::CaseInsensitive) == 0)
                            at = i;
                    }
                    if (at < 0) {
                        // A train whose type has no letters and matches no category is left out of
                        // the total as well.
                        if (letters.isEmpty())
                            continue;
                        at = names.indexOf(QStringLiteral("??"));
                        if (at < 0) {
                            names.append(QStringLiteral("??"));
                            counts.push_back(0);
                            at = names.size() - 1;
                        }
                    }
                    ++counts[at];
                }
            }
        }
        QString entries;
        int total = 0;
        // Categories appear in the order of the settings, those without trains not at all: two ICE
        // and one RB give "Anzahl der Züge: 3; ICE: 2; RB: 1;".
        for (qsizetype i = 0; i < names.size(); ++i) {
            if (counts[i] <= 0)
                continue;
            entries += QStringLiteral(" %1: %2;").arg(names[i]).arg(counts[i]);
            total += counts[i];
        }
        return QStringLiteral("Anzahl der Züge: %1;").arg(total) + entries;
    } catch (const std::exception&) {
        kvx::ui().Error(QStringLiteral("Fehler beim Zählen der Züge!"));
        return {};
    }
}

// One selected cell is enough for the row to count as selected; without a grid none is.
bool TVLMain::IsRowSelected(const kvx::StringGrid* grid, int row) {
    try {
        if (!grid)
            return false;
        for (int col = 0; col < grid->ColCount(); ++col) {
            if (grid->IsSelected(col, row))
                return true;
        }
        return false;
    } catch (const std::exception&) {
        kvx::ui().Error(QStringLiteral("Fehler beim Prüfen der aktuellen Zeile!"));
        return false;
    }
}

// Blank text stands for the default order; any other is used as given, without its outer spaces.
QString TVLMain::PictogramOrder(const QString& letters) {
    const QString order = letters.trimmed();
    return order.isEmpty() ? FormationCodes::DefaultPictogramOrder() : order;
}

// Sorts by ascending getPictoPrio value; without settings the text comes back unchanged.
QString TVLMain::SortSymbolsByPriority(const QString& letters) {
    QString text = letters;
    VLConfigurationData* settings = VLConfigurationData::Instance();
    if (!settings)
        return text;
    const int n = int(text.size());
    // Each pass carries the highest remaining value to the end, so the next can stop one earlier.
    // With priorities 3, 1 and 2 for "ABC", the first pass gives "BAC" and then "BCA".
    for (int pass = 0; pass < n; ++pass) {
        for (int i = 0; i + 1 < n - pass; ++i) {
            // Strictly less, so letters of equal priority keep their order.
            if (settings->getPictoPrio(text[i + 1]) < settings->getPictoPrio(text[i]))
                std::swap(text[i], text[i + 1]);
        }
    }
    return text;
}

// The name must match exactly, including case. An empty result means no match or a line without a
// code.
QString TVLMain::StationCodeOfName(const QString& name) const {
    for (const QString& line : stationCodes_) {
        QStringView code;
        QStringView stationName;
        SplitStationLine(line, code, stationName);
        if (stationName == name)
            return code.toString();
    }
    return {};
}

// Takes a code or a name in any case and returns the name as the list spells it, or "0" if no line
// matches.
QString TVLMain::StationNameOfCode(const QString& text) const {
    const QString wanted = text.toUpper();
    for (const QString& line : stationCodes_) {
        QStringView code;
        QStringView name;
        SplitStationLine(line, code, name);
        // The first matching line wins. A line without ";" has an empty code, so an empty text
        // would match it; StationNameForEdit sorts out blank text beforehand.
        if (code.toString().toUpper() == wanted || name.toString().toUpper() == wanted)
            return name.toString();
    }
    return QStringLiteral("0");
}

// Turns the "0" of StationNameOfCode into an empty optional. Blank and unknown text look the same
// to the caller.
std::optional<QString> TVLMain::StationNameForEdit(const QString& text) const {
    if (text.trimmed().isEmpty())
        return std::nullopt;
    const QString name = StationNameOfCode(text);
    if (name == QLatin1String("0"))
        return std::nullopt;
    return name;
}

namespace {

bool IsFileNameCharacter(QChar c) {
    static const QString kAllowed =
        QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZöäüÖÄÜß-_ .()1234568790");
    // Case matters here, which is why the list holds both cases. Path separators and colons are
    // not in it.
    return kAllowed.contains(c);
}

} // namespace

// An empty text passes, since no character fails; MakeValidFileName replaces it with a default
// name instead.
bool TVLMain::IsValidFileName(const QString& text) {
    for (QChar c : text) {
        if (!IsFileNameCharacter(c))
            return false;
    }
    return true;
}

QString TVLMain::MakeValidFileName(const QString& text) {
    if (text.isEmpty())
        return QStringLiteral("autosave");
    QString cleaned = text;
    for (QChar& c : cleaned) {
        // Replaced one for one, so the length stays the same: "Gleis 1/2" becomes "Gleis 1 2".
        if (!IsFileNameCharacter(c))
            c = u' ';
    }
    return cleaned;
}
