// The train categories as the settings file keeps them, read and written
// directly through the controller's own settings-file access: the priority
// in SYMBOLS_TRAINTYPES (whose keys are the list of categories), the long
// name in TRAINTYPES and the colour in CMYK_RGB_COLORS. The settings object
// reads these sections at start only; the colour is read at each use.

#include <exception>

#include "document/VLMain.h"
#include "platform/Exception.h"
#include "platform/IniFile.h"
#include "platform/Ui.h"
#include "settings/VLErrorManagement.h"

namespace {

const QString kPriorities = QStringLiteral("SYMBOLS_TRAINTYPES");
const QString kLongNames = QStringLiteral("TRAINTYPES");
const QString kColours = QStringLiteral("CMYK_RGB_COLORS");

QString ColourKey(const QString& shortName) {
    return QStringLiteral("CMYK_TRAINTYPE_") + shortName;
}

// The settings file, or a failure when the controller has none.
kvx::IniFile& Settings(const std::unique_ptr<kvx::IniFile>& file) {
    if (!file)
        throw kvx::FileError(QStringLiteral("Die Einstellungsdatei \"Lumetra.ini\" ist nicht geöffnet."));
    return *file;
}

} // namespace

bool TVLMain::ReadTrainTypeList(QStringList& list) {
    try {
        list = Settings(IniFile).ReadSection(kPriorities);
        return true;
    } catch (const std::exception& e) {
        // The settings file and what is wrong with it.
        kvx::ui().Error(QStringLiteral("Fehler beim Einlesen der Zuggattungen !\n\n") + kvx::UserMessage(e));
        return false;
    }
}

QString TVLMain::ReadTrainTypePriority(const QString& shortName) {
    try {
        return Settings(IniFile).ReadString(kPriorities, shortName);
    } catch (const std::exception& e) {
        VL_LOG_EXCEPTION(this, "Code\\ClassMain", "TVLMain::ReadTrainTypePriority", &e);
        return {};
    }
}

QString TVLMain::ReadTrainTypeLongName(const QString& shortName) {
    try {
        return Settings(IniFile).ReadString(kLongNames, shortName);
    } catch (const std::exception& e) {
        VL_LOG_EXCEPTION(this, "Code\\ClassMain", "TVLMain::ReadTrainTypeLongName", &e);
        return {};
    }
}

bool TVLMain::WriteTrainTypePriority(const QString& shortName, const QString& priority) {
    try {
        Settings(IniFile).WriteString(kPriorities, shortName, priority);
        return true;
    } catch (const std::exception& e) {
        // The settings file and what is wrong with it.
        kvx::ui().Error(QStringLiteral("Fehler beim Schreiben der Priorität !\n\n") + kvx::UserMessage(e));
        return false;
    }
}

bool TVLMain::WriteTrainTypeLongName(const QString& shortName, const QString& longName) {
    try {
        Settings(IniFile).WriteString(kLongNames, shortName, longName);
        return true;
    } catch (const std::exception& e) {
        // The settings file and what is wrong with it.
        kvx::ui().Error(QStringLiteral("Fehler beim Schreiben der Langbezeichnung !\n\n") +
                        kvx::UserMessage(e));
        return false;
    }
}

bool TVLMain::WriteTrainTypeCmyk(const QString& shortName, const QString& colour) {
    try {
        Settings(IniFile).WriteString(kColours, ColourKey(shortName), colour);
        return true;
    } catch (const std::exception& e) {
        // The settings file and what is wrong with it.
        kvx::ui().Error(QStringLiteral("Fehler beim Schreiben der CMYK-Farbwerte !\n\n") +
                        kvx::UserMessage(e));
        return false;
    }
}

bool TVLMain::DeleteTrainType(const QString& shortName) {
    try {
        kvx::IniFile& settings = Settings(IniFile);
        settings.DeleteKey(kPriorities, shortName);
        settings.DeleteKey(kLongNames, shortName);
        settings.DeleteKey(kColours, ColourKey(shortName));
        return true;
    } catch (const std::exception& e) {
        // The settings file and what is wrong with it.
        kvx::ui().Error(QStringLiteral("Fehler beim Löschen der Zuggatung !\n\n") + kvx::UserMessage(e));
        return false;
    }
}
