#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

#include "document/VLShowCase.h"
#include "document/VLTrack.h"
#include "transfer/VLXML_Handle.h"

class TVLStation;
class VLClassVitrineData;

// One save or one load of a transfer file ("wagenstand.xsd") of a station,
// streamed element by element: no tree of the file is ever built. A save
// writes the station's whole document in one pass into a new file beside the
// target, which Save() then puts in place of the target. A load opens the
// file and, when the whole file could be read, replaces the station's track
// list, order header and showcase list by what it read (the train store
// stays); a load that fails leaves the station as it was.
//
// Neither runs the event loop: a timer or queued call handled in the middle
// would see, or change, a document half written or a file half read. A save
// or load of the largest file the program accepts takes a second or two; the
// caller shows the busy cursor meanwhile.
//
//   bool ok = false;
//   TVLXML_Data data(ok, file, folder, station, TVLXML_Data::Write);
//   if (ok && data.Save()) ...
class TVLXML_Data : public TVLXML_Handle {
public:
    // Read path: the whole document read, handed over only on success.
    struct ReadResult {
        std::unique_ptr<TrackList> Tracks;
        std::unique_ptr<TVLShowCase> OrderHeader;
        std::vector<std::unique_ptr<VLClassVitrineData>> Vitrines;
        bool HasShowcaseNew = false;
        // Showcase rows left out because a value could not be read, one
        // line each for the user.
        QStringList SkippedShowcaseRows;
        ReadResult();
        ~ReadResult();
        ReadResult(ReadResult&&) noexcept;
        ReadResult& operator=(ReadResult&&) noexcept;
    };

    enum Direction { Write, Read };
    // Write: success tells whether the station's whole document is written
    // into the new file beside the target. Read: whether the file was read and handed over.
    // A read compares the graphic library the file was made with against
    // libraryInUse (the one the poster's post-processor unpacked in this
    // run; empty when none was) and tells the user when they differ.
    TVLXML_Data(bool& success, const QString& fileName, const QString& folder, TVLStation& station,
                Direction direction, const QString& libraryInUse = QString());
    ~TVLXML_Data() override;

    // Puts the written document in place of FileName, whole or not at all; on
    // failure *error says why (German, naming the file).
    bool Save(QString* error = nullptr);

    // Why a save of the station would be refused (its file larger than the
    // reader opens, too many tracks, a text too long), as the save would
    // say it; empty when it would be written. The file is counted as a save
    // writes it, with nothing written and nothing of the station changed.
    static QString SaveRefusal(TVLStation& station);

    QString Folder;
    QString FileName;
    // Writing: the station's list written (not owned). After a successful
    // read: the station's new list.
    TrackList* Tracks = nullptr;

    // --- Writing ------------------------------------------------------------
    // The content of STRUCTUREDATEN_0; each writer below writes an element's
    // children into the element the writer has open. A station with more
    // tracks than a file may hold (MaxTracks) is not written at all, and
    // Save refuses it with the reason, as it refuses a text too long for
    // the file, naming the track or train that holds it.
    bool WriteData(kvx::XmlWriter& out);
    bool WriteTrack(const TVLTrack& track, kvx::XmlWriter& out);
    // Gives a train without time the time "99.99" first.
    bool WriteTrain(TVLTrain& train, kvx::XmlWriter& out);
    bool WriteWaggon(const TVLWaggon& item, kvx::XmlWriter& out);
    bool WriteShowcaseHeader(const TVLShowCase& header, kvx::XmlWriter& out);
    bool WriteShowcaseRow(const TVLShowCaseRows& row, kvx::XmlWriter& out);
    bool WriteShowcaseNewHeader(const TVLShowCase* header, kvx::XmlWriter& out);
    bool WriteVitrine(const VLClassVitrineData& vitrine, kvx::XmlWriter& out);

    // The fields of a header line: a leading ";" opens the line, every ";"
    // after it closes one field (empty fields included); text after the last
    // ";" is a last field. Fields of blanks only become empty.
    static bool SplitRowFields(QStringList& fields, const QString& line);
    // ";" + every field followed by ";", the field at index (above 0 and in
    // the list) replaced by the text, which is also stored in the list.
    static QString JoinRowFields(int index, const QString& text, QStringList& fields);

    // --- Reading ------------------------------------------------------------
    // Reads the file FileName into result as it streams past, without a
    // tree of it; false (with nothing handed over, FailureReason saying
    // why) when the file is missing, too large, damaged, newer or cannot
    // be read.
    bool ReadData(ReadResult& result);

private:
    // Weighs the station: SaveRefusal.
    explicit TVLXML_Data(TVLStation& station);

    // The station read into or written.
    TVLStation& station_;
    const QString libraryInUse_;
    // Only counting: the station keeps its header lines and empty times.
    bool measuring_ = false;
};
