#pragma once

#include <QString>

#include "platform/XmlDocument.h"

// The XML data module: the schema document that serves only the check before
// a transfer file is opened. The main window's document owns one. Transfer
// files themselves are read and written by TVLXML_Data, which streams them.
class Tdm_XML {
public:
    Tdm_XML() = default;
    Tdm_XML(const Tdm_XML&) = delete;
    Tdm_XML& operator=(const Tdm_XML&) = delete;

    // True when the schema file exists and loads as an XML document. A
    // missing file gives an error box; a damaged one gives false silently.
    // The transfer file itself is never validated against it.
    bool CheckSchema(const QString& schemaPath);

    kvx::XmlDocument xmldoc_schema;
};
