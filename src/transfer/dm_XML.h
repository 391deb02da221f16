#pragma once

#include <QString>

#include "platform/XmlDocument.h"

// The XML data module: the transfer document through which every transfer
// file of its owner is written and read in turn, and the schema document
// that serves only the check before a transfer file is opened. The main
// window's document owns one and hands it to every read and write
// (TVLXML_Data).
class Tdm_XML {
public:
    Tdm_XML() = default;
    Tdm_XML(const Tdm_XML&) = delete;
    Tdm_XML& operator=(const Tdm_XML&) = delete;

    // True when the schema file exists and loads as an XML document. A
    // missing file gives an error box; a damaged one gives false silently.
    // The transfer file itself is never validated against it.
    bool CheckSchema(const QString& schemaPath);

    // The transfer document: empty (inactive) between two uses.
    kvx::XmlDocument xmldoc_ExportData;
    kvx::XmlDocument xmldoc_schema;

    // The version of the graphic library in use (the one the poster's
    // post-processor unpacked in this run), set by the owner before a read;
    // empty when none was unpacked. A file read names the library it was
    // made with, and the reader says so when that is another.
    QString LibraryVersion;
};
