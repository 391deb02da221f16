#pragma once

#include <QString>

#include <memory>

#include "platform/XmlWriter.h"

// The file operations that the transfer-file writer and reader share.
//
// A save never touches the target file before the whole document is ready:
// CreateDocument only makes the folder (and CreateStream writes a new file
// beside the target), and SaveDocument puts the new file in place of the
// target. A failed save leaves the old file whole.
class TVLXML_Handle {
public:
    TVLXML_Handle();
    virtual ~TVLXML_Handle();
    TVLXML_Handle(const TVLXML_Handle&) = delete;
    TVLXML_Handle& operator=(const TVLXML_Handle&) = delete;

    // Set by the reader when a car lacks its width index; reset per read.
    bool MissingWidthIndex = false;

    // The empty transfer document: declaration (ISO-8859-1), the comment,
    // the root element Header with the schema location; four lines.
    static QString GetEmptyDocumentText();

    // The largest transfer file read: it holds the station of the largest
    // raw-data file the import takes (TVLMain::kMaxRawDataBytes, some 27 to
    // 35 times as large here), with room for the planner's work on it; the
    // import refuses a station whose file would be larger still. Some
    // twenty times a large station's (2,000 trains of ten cars write
    // 11 MB); the reader takes about half a file's size to open it. A
    // bigger file is refused before it is read.
    static constexpr qint64 kMaxTransferFileBytes = 256 * 1024 * 1024;
    // The most tracks a file may hold, far more than any station has (the
    // largest have some forty): every track is a page with a grid, and
    // thousands of them would hold the window for minutes.
    static constexpr int kMaxTracks = 999;
    // What the writer writes, the reader reads: a save that would give a
    // file beyond these limits (or a text beyond the XML reader's,
    // XmlDocument::kMaxTextBytes) is refused by SaveDocument with the
    // reason, and the old file stays. The limits in force are the ones
    // above, or smaller ones a test sets to try them without writing 256 MB;
    // SetLimits() without arguments goes back to the ones above.
    static qint64 MaxTransferFileBytes();
    static int MaxTracks();
    static void SetLimits(qint64 fileBytes = kMaxTransferFileBytes, int tracks = kMaxTracks);

    // Why the last check, create, read or write failed: German, naming the
    // file or folder and what is wrong with it. The owner shows it with its
    // own message; nothing here shows a box.
    QString FailureReason;

    // What a read does before it reads: makes the file writable; false,
    // with FailureReason, for a file beyond kMaxTransferFileBytes. A file
    // that does not exist passes.
    bool CheckFileToOpen(const QString& fileName);
    // What a save does before it writes: makes the file writable and
    // creates the folder; false, with FailureReason, when the folder cannot
    // be made. The file itself stays as it is.
    bool CreateDocument(const QString& fileName, const QString& folder);
    // Finishes the stream made for the file and puts it in place of the
    // file, whole or not at all; on failure *error says why (German, naming
    // the file or folder). A stream that was refused (Refuse, a text too
    // long, the file too large) writes nothing and *error gives the reason;
    // without a stream for the file there is nothing to write, and the file
    // stays as it is.
    bool SaveDocument(const QString& folder, const QString& fileName, QString* error = nullptr);

    // The transfer document written straight into a new file beside the
    // target, element by element, never held in memory: the empty transfer
    // document's declaration, comment and root element (those of
    // GetEmptyDocumentText) are written with STRUCTUREDATEN_<n> opened, and
    // the writer takes the elements inside it; SaveDocument closes them and
    // puts the file in place. A stream that is not saved is thrown away with
    // the handle, or at once by DiscardStream. A file that cannot be made
    // only shows at SaveDocument.
    kvx::XmlWriter& CreateStream(const QString& fileName, int n);
    void DiscardStream();
    // A stream as above that writes no file and only counts the bytes, so
    // that a station can be weighed before anything is written; the
    // refusal SaveDocument would give for it (empty when none) ends it.
    kvx::XmlWriter& CreateCountingStream(int n);
    QString CountedRefusal();
    // Why the stream could not take what was written (a full disk, a
    // folder that cannot be written); empty while it is whole.
    QString StreamFailure() const;

protected:
    // The stream's document is not to be kept: SaveDocument writes nothing
    // and gives the reason (the first one given counts).
    void Refuse(const QString& reason);
    // Whether the stream refused a text so far; the writer then names the
    // place (a track, a train) that SaveDocument puts before the reason.
    bool StreamRefusedText() const;
    void NoteRefusalPlace(const QString& place);

private:
    struct Stream;
    std::unique_ptr<Stream> stream_;
};
