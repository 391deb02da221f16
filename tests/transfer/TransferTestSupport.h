#pragma once

#include <QDir>
#include <QString>
#include <QStringList>

#include "common/TestStation.h"
#include "common/TestSupport.h"
#include "document/VLClassVitrineData.h"
#include "platform/Environment.h"
#include "platform/TextCodec.h"
#include "platform/TextFile.h"
#include "settings/VLConfigurationData.h"
#include "settings/VLErrorManagement.h"
#include "transfer/VLXML_Data.h"
#include "transfer/dm_XML.h"

namespace kvxtest {

// A sandbox with a small settings file, a station of its own and the XML
// data module that its reads and writes go through.
class TransferTest : public SandboxTest, public TestStation {
protected:
    void SetUp() override;
    void TearDown() override;

    // The module of the test's reads and writes.
    Tdm_XML& Module() { return module_; }

    // Forgets the station's document: track list, order header and showcases.
    void ClearDocument();

    // A station with everything a transfer file holds: three tracks (one
    // without trains), trains with all four categories, via lines, parts,
    // line breaks, markup characters and texts outside Latin-1, items of
    // every kind, an order header with rows and three showcases. Built
    // through the model's constructors, with the sizes the reader derives
    // from the test settings.
    void BuildRichDocument();

    // Every field of every track, train, item, order header, row and
    // showcase of the station's document, one line each, for comparisons.
    QStringList DumpDocument();

    // Saves the station's document as the program does; true when it was
    // written, else *error (when given) tells why, if the save said why.
    bool SaveDocument(const QString& fileName, QString* error = nullptr);
    // Opens a file into the station; true when its document was replaced.
    bool OpenDocument(const QString& fileName);

    QString Path(const QString& name) const { return sandbox.ProgramFolder() + name; }

private:
    Tdm_XML module_;
};

} // namespace kvxtest
