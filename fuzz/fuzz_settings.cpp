// Settings: any bytes as "Lumetra.ini" beside the program, edited by hand.
// The settings object reads it whole (folders, layout measures, colours,
// categories, pictogram values, section lists), then the reads the program
// makes later: category colours, named pictogram sortings, the controller's
// category list. Input must never crash; a file that cannot be used is
// refused with a message.

#include "FuzzWorld.h"

#include "document/VLMain.h"
#include "document/VLStation.h"
#include "settings/UnicodeStringAsObject.h"
#include "settings/VLConfigurationData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kvxfuzz::NextInput();
    kvxfuzz::WriteFile(kvxfuzz::ProgramFolder() + QStringLiteral("Lumetra.ini"), kvxfuzz::Bytes(data, size));
    kvxfuzz::RenewSettings();
    VLConfigurationData* settings = VLConfigurationData::Instance();
    if (settings) {
        for (const char* train : {"ICE 595", "IC", "", "RE 4711 / RB 3"})
            settings->getTrainTypeColor(QString::fromLatin1(train));
        settings->loadColor(QStringLiteral("CMYK_WAGGONCLASS_3"), 1);
        settings->loadColor(QStringLiteral("CMYK_WAGGONCLASS_3"), 2);
        for (const QChar letter : QStringLiteral("enpADlymxhBoFEC"))
            settings->getPictoPrio(letter);
        for (int kind = 0; kind < 8; ++kind)
            for (const QString& line : settings->SectionList(kind))
                settings->getSectionValueInt(kind, line.section(u'=', 0, 0), -1);
        TextObjectList sortings;
        settings->GetUserSorting(sortings);
        QStringList categories;
        // A controller made now, as the program makes its own after the
        // settings: it reads the categories through its own access to the file.
        TVLStation station;
        TVLMain made(station);
        TVLMain* controller = &made;
        controller->ReadTrainTypeList(categories);
        for (const QString& category : categories) {
            controller->ReadTrainTypePriority(category);
            controller->ReadTrainTypeLongName(category);
        }
    }
    kvxfuzz::RenewSettings();
    return 0;
}
