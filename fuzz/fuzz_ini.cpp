// INI reader: any bytes as a settings file edited by hand ("Lumetra.ini",
// "Certificate.INI", the showcase tables, the update control file). Input
// must never crash, and a write must keep what was there: after one key is
// written, every other key reads as before, in this file and in a copy of
// it read from scratch.

#include "FuzzWorld.h"

#include <QFile>

#include <map>
#include <utility>

#include "platform/IniFile.h"

namespace {

using Values = std::map<std::pair<QString, QString>, QString>;

// Every key of every section with the value it reads as; the first of a key
// that a section holds twice (as ReadString gives it).
Values ReadAll(const kvx::IniFile& ini) {
    Values values;
    for (const QString& section : ini.ReadSections()) {
        for (const QString& key : ini.ReadSection(section)) {
            const auto id = std::make_pair(section.trimmed().toCaseFolded(), key.trimmed().toCaseFolded());
            if (!values.count(id))
                values[id] = ini.ReadString(section, key);
            ini.ReadInteger(section, key, -1);
            ini.ReadBool(section, key, false);
        }
        ini.ReadSectionValues(section);
    }
    return values;
}

QString Describe(const Values& values) {
    QString text;
    for (const auto& [id, value] : values)
        text += QStringLiteral("[%1] %2 = %3\n").arg(id.first, id.second, value);
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kvxfuzz::NextInput();
    const QString path = kvxfuzz::WriteFile(kvxfuzz::TempFolder() + QStringLiteral("ini/Einstellungen.ini"),
                                            kvxfuzz::Bytes(data, size));
    const QString section = QStringLiteral("KorvanexFuzz");
    const QString key = QStringLiteral("Geschrieben");
    const auto written = std::make_pair(section.toCaseFolded(), key.toCaseFolded());
    Values before;
    {
        kvx::IniFile ini(path);
        before = ReadAll(ini);
        before.erase(written);
        try {
            ini.WriteString(section, key, QStringLiteral("Wert äöü"));
        } catch (const std::exception&) {
            return 0; // a file that was unreadable is never overwritten
        }
        Values after = ReadAll(ini);
        if (after[written] != QStringLiteral("Wert äöü"))
            kvxfuzz::Fail("a written key reads back", Describe(after));
        after.erase(written);
        if (after != before)
            kvxfuzz::Fail("a write keeps the other keys",
                          QStringLiteral("before:\n%1after:\n%2").arg(Describe(before), Describe(after)));
    }
    // The file on disk, read by a store of its own.
    const QString copy = kvxfuzz::TempFolder() + QStringLiteral("ini/Kopie.ini");
    QFile::remove(copy);
    QFile::copy(path, copy);
    {
        const kvx::IniFile ini(copy);
        Values reread = ReadAll(ini);
        reread.erase(written);
        if (reread != before)
            kvxfuzz::Fail("the written file reads as the store",
                          QStringLiteral("before:\n%1file:\n%2").arg(Describe(before), Describe(reread)));
        if (ini.ReadString(section, key) != QStringLiteral("Wert äöü"))
            kvxfuzz::Fail("the written key is in the file");
    }
    return 0;
}
