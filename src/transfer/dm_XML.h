#pragma once

#include <QString>

#include "platform/XmlDocument.h"

// The XML data module: the one transfer document of the program, through
// which every transfer file is written and read in turn, and the schema
// document that serves only the check before a transfer file is opened.
// Made at program start and kept to the end.
class Tdm_XML {
public:
    static Tdm_XML* Instance();
    // Destroys the module so that the next Instance() makes a new one (tests).
    static void ReleaseInstance();

    // True when the schema file exists and loads as an XML document. A
    // missing file gives an error box; a damaged one gives false silently.
    // The transfer file itself is never validated against it.
    bool CheckSchema(const QString& schemaPath);

    // The transfer document: empty (inactive) between two uses.
    kvx::XmlDocument xmldoc_ExportData;
    kvx::XmlDocument xmldoc_schema;

private:
    Tdm_XML() = default;
};

// The module, as the program's other code reaches it.
inline Tdm_XML* dm_XML() {
    return Tdm_XML::Instance();
}
