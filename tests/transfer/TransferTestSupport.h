#pragma once

#include <QDir>
#include <QString>
#include <QStringList>

#include "common/TestSupport.h"
#include "document/VLClassVitrineData.h"
#include "document/VLDataToGrid.h"
#include "document/VLMain.h"
#include "platform/Environment.h"
#include "platform/TextCodec.h"
#include "platform/TextFile.h"
#include "settings/VLConfigurationData.h"
#include "settings/VLErrorManagement.h"
#include "transfer/VLXML_Data.h"
#include "transfer/dm_XML.h"

namespace kvxtest {

// A sandbox with a small settings file and every process-wide object of
// the document forgotten after each test.
class TransferTest : public SandboxTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Forgets the open document: track list, order header and showcases.
    static void ClearDocument();

    // A station with everything a transfer file holds: three tracks (one
    // without trains), trains with all four categories, via lines, parts,
    // line breaks, markup characters and texts outside Latin-1, items of
    // every kind, an order header with rows and three showcases. Built
    // through the model's constructors, with the sizes the reader derives
    // from the test settings.
    static void BuildRichDocument();

    // Every field of every track, train, item, order header, row and
    // showcase of the open document, one line each, for comparisons.
    static QStringList DumpDocument();

    // Saves the open document as the program does; true when it was written,
    // else *error (when given) tells why, if the save said why.
    bool SaveDocument(const QString& fileName, QString* error = nullptr);
    // Opens a file; true when the document was replaced.
    bool OpenDocument(const QString& fileName);

    QString Path(const QString& name) const { return sandbox.ProgramFolder() + name; }
};

} // namespace kvxtest
