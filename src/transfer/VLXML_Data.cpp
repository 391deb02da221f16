/*
 * Defines ReadResult's special members and hands the target's folder and name to SaveDocument.
 */
#include "transfer/VLXML_Data.h"

#include "document/VLClassVitrineData.h"

// Defaulted here because destroying the elements of Vitrines needs the complete
// VLClassVitrineData, which the header only forward-declares.
TVLXML_Data::ReadResult::ReadResult() = default;
TVLXML_Data::ReadResult::~ReadResult() = default;
TVLXML_Data::ReadResult::ReadResult(ReadResult&&) noexcept = default;
TVLXML_Data::ReadResult& TVLXML_Data::ReadResult::operator=(ReadResult&&) noexcept = default;

TVLXML_Data::~TVLXML_Data() = default;

bool TVLXML_Data::Save(QString* error) {
    return SaveDocument(Folder, FileName, error);
}
