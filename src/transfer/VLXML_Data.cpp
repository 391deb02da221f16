#include "transfer/VLXML_Data.h"

#include "document/VLClassVitrineData.h"
#include "transfer/dm_XML.h"

TVLXML_Data::ReadResult::ReadResult() = default;
TVLXML_Data::ReadResult::~ReadResult() = default;
TVLXML_Data::ReadResult::ReadResult(ReadResult&&) noexcept = default;
TVLXML_Data::ReadResult& TVLXML_Data::ReadResult::operator=(ReadResult&&) noexcept = default;

TVLXML_Data::~TVLXML_Data() {
    TransferDocument() = kvx::XmlDocument();
}

bool TVLXML_Data::Save(QString* error) {
    return SaveDocument(Folder, FileName, error);
}
