/*
 * Checks that the schema file exists and parses, and keeps the parsed document for the owner.
 */
#include "transfer/dm_XML.h"

#include <QFileInfo>

#include "platform/Exception.h"
#include "platform/Ui.h"
#include "settings/VLErrorManagement.h"

bool Tdm_XML::CheckSchema(const QString& schemaPath) {
    if (!QFileInfo(schemaPath).isFile()) {
        kvx::ui().Error(
            QStringLiteral("Es wurde keine passendes XML-Schema gefunden. wagenstand.xsd  befindet "
                           "nicht im richtigen Verzeichnis !"));
        return false;
    }
    // Loading goes through a local, so the member takes a complete schema or is emptied. A missing
    // file returns earlier and leaves the previous schema in place.
    kvx::XmlDocument schema;
    QString error;
    if (!schema.LoadFile(schemaPath, &error)) {
        xmldoc_schema = kvx::XmlDocument();
        // The open ends without a box; the log keeps why.
        const kvx::FileError unreadable(error);
        VL_LOG_EXCEPTION(this, "Code\\dm_XML", "Tdm_XML::CheckSchema", &unreadable);
        return false;
    }
    xmldoc_schema = std::move(schema);
    return true;
}
