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

namespace kvxtest {

// A sandbox with a small settings file and a station of its own, which the
// test saves and opens through the program's own transfer-file writer and
// reader, as the main window does.
class TransferTest : public SandboxTest, public TestStation {
protected:
    void SetUp() override;
    void TearDown() override;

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

    // Saves the station's document through the program's writer; true when
    // it was written, else *error (when given) tells why, if the save said
    // why.
    bool SaveFile(const QString& fileName, QString* error = nullptr);
    // Opens a file into the station through the program's reader; true when
    // its document was replaced.
    bool OpenFile(const QString& fileName);
    // The graphic library the reads compare a file's against.
    QString libraryInUse;

    QString Path(const QString& name) const { return sandbox.ProgramFolder() + name; }
};

} // namespace kvxtest
