#include "transfer/VLXML_Handle.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <cerrno>

#include "platform/DiskCalls.h"
#include "platform/SafeFile.h"
#include "platform/TextFile.h"
#include "platform/XmlStreamWriter.h"

namespace {

// Clears the read-only attribute, as saving over and reading a file
// handed over from elsewhere needs.
void MakeWritable(const QString& fileName) {
    QFile file(fileName);
    if (file.exists())
        file.setPermissions(file.permissions() | QFileDevice::WriteOwner | QFileDevice::WriteUser);
}

// Makes the folder with every missing folder above it; false, with the
// reason in *error (German, naming the folder), when that fails.
bool MakeFolder(const QString& folder, QString* error = nullptr) {
    return kvx::disk::MakePath(folder, error);
}

const QString kComment = QStringLiteral(" Dies ist eine automatisch erstellte Datei - Bitte nicht aendern ");
const QString kSchemaFile = QStringLiteral("wagenstand.xsd");

QString StructureName(int n) {
    return QStringLiteral("STRUCTUREDATEN_") + QString::number(n);
}

// Transfer files are laid out one element per line, a tab per level, with
// CR LF line ends.
kvx::XmlSaveOptions TransferFileOptions() {
    kvx::XmlSaveOptions options;
    options.indentString = "\t";
    options.crlf = true;
    return options;
}

qint64 maxFileBytes = TVLXML_Handle::kMaxTransferFileBytes;
int maxTracks = TVLXML_Handle::kMaxTracks;

// "256 MB" for the real limit, bytes for the small ones of the tests.
QString SizeText(qint64 bytes) {
    constexpr qint64 kMegabyte = 1024 * 1024;
    return bytes % kMegabyte == 0 ? QStringLiteral("%1 MB").arg(bytes / kMegabyte)
                                  : QStringLiteral("%1 Byte").arg(QLocale(QLocale::German).toString(bytes));
}

} // namespace

struct TVLXML_Handle::Stream {
    // Without a file name the stream writes nothing and only counts.
    explicit Stream(const QString& name)
        : fileName(name), file(name.isEmpty() ? nullptr : std::make_unique<kvx::SafeFile>(name)),
          writer([this](const char* data, qsizetype size) { return Take(data, size); },
                 kvx::XmlEncoding::Latin1, TransferFileOptions()) {}
    // The bytes go to the file up to the largest file the reader opens;
    // beyond it nothing more is written.
    bool Take(const char* data, qsizetype size) {
        written += size;
        if (written > TVLXML_Handle::MaxTransferFileBytes()) {
            tooLarge = true;
            return false;
        }
        return !file || file->Write(data, size);
    }
    // Why the file is not to be kept; empty when it is.
    QString Refusal() const {
        if (!refusal.isEmpty())
            return refusal;
        if (!writer.Refusal().isEmpty())
            return refusalPlace.isEmpty() ? writer.Refusal()
                                          : refusalPlace + QStringLiteral(": ") + writer.Refusal();
        if (tooLarge)
            return QStringLiteral(
                       "Die Transferdatei würde größer als %1, die größte, die sich wieder öffnen lässt.")
                .arg(SizeText(TVLXML_Handle::MaxTransferFileBytes()));
        return {};
    }
    QString fileName;
    std::unique_ptr<kvx::SafeFile> file;
    kvx::XmlStreamWriter writer;
    QByteArray structureName;
    qint64 written = 0;
    bool tooLarge = false;
    QString refusal;
    QString refusalPlace;
};

qint64 TVLXML_Handle::MaxTransferFileBytes() {
    return maxFileBytes;
}

int TVLXML_Handle::MaxTracks() {
    return maxTracks;
}

void TVLXML_Handle::SetLimits(qint64 fileBytes, int tracks) {
    maxFileBytes = fileBytes;
    maxTracks = tracks;
}

TVLXML_Handle::TVLXML_Handle() = default;
TVLXML_Handle::~TVLXML_Handle() = default;

QString TVLXML_Handle::GetEmptyDocumentText() {
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
                          "<!-- Dies ist eine automatisch erstellte Datei - Bitte nicht aendern -->\n"
                          "<Header xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                          "xsi:noNamespaceSchemaLocation=\"wagenstand.xsd\">\n"
                          "</Header>\n");
}

bool TVLXML_Handle::CheckFileToOpen(const QString& fileName) {
    MakeWritable(fileName);
    const QFileInfo info(fileName);
    if (!info.exists())
        return true;
    const qint64 size = info.size();
    if (size > MaxTransferFileBytes()) {
        FailureReason =
            QStringLiteral("Die Datei \"%1\" ist mit %2 MB zu groß für eine Transferdatei (höchstens %3).")
                .arg(info.fileName())
                .arg((size + 1024 * 1024 - 1) / (1024 * 1024))
                .arg(SizeText(MaxTransferFileBytes()));
        return false;
    }
    return true;
}

bool TVLXML_Handle::CreateDocument(const QString& fileName, const QString& folder) {
    FailureReason.clear();
    MakeWritable(fileName);
    return MakeFolder(folder, &FailureReason);
}

bool TVLXML_Handle::SaveDocument(const QString& folder, const QString& fileName, QString* error) {
    if (!MakeFolder(folder, error))
        return false;
    if (stream_ && stream_->file && stream_->fileName == fileName) {
        const std::unique_ptr<Stream> stream = std::move(stream_);
        stream->writer.EndElement(); // STRUCTUREDATEN_<n>
        stream->writer.EndElement(); // Header
        stream->writer.Flush();
        // A file the reader would refuse is thrown away with the stream:
        // the old one stays.
        if (const QString refusal = stream->Refusal(); !refusal.isEmpty()) {
            if (error)
                *error = refusal;
            return false;
        }
        return stream->file->Commit(error);
    }
    // Without a whole document written for this file there is nothing to put
    // in its place: the file stays as it is.
    if (error)
        *error = QStringLiteral("Die Datei \"%1\" wurde nicht gespeichert: Es wurden keine Daten für sie "
                                "geschrieben.")
                     .arg(fileName);
    return false;
}

kvx::XmlWriter& TVLXML_Handle::CreateStream(const QString& fileName, int n) {
    stream_ = std::make_unique<Stream>(fileName);
    kvx::XmlStreamWriter& out = stream_->writer;
    out.WriteDeclaration();
    out.WriteComment(kComment);
    out.StartElement(QLatin1StringView("Header"));
    out.WriteSchemaLocation(kSchemaFile);
    // The writer keeps the name until the element is closed.
    stream_->structureName = StructureName(n).toLatin1();
    out.StartElement(QLatin1StringView(stream_->structureName));
    return out;
}

kvx::XmlWriter& TVLXML_Handle::CreateCountingStream(int n) {
    return CreateStream(QString(), n);
}

QString TVLXML_Handle::CountedRefusal() {
    if (!stream_ || stream_->file)
        return {};
    const std::unique_ptr<Stream> stream = std::move(stream_);
    stream->writer.EndElement(); // STRUCTUREDATEN_<n>
    stream->writer.EndElement(); // Header
    stream->writer.Flush();
    return stream->Refusal();
}

void TVLXML_Handle::DiscardStream() {
    stream_.reset();
}

void TVLXML_Handle::Refuse(const QString& reason) {
    if (stream_ && stream_->refusal.isEmpty())
        stream_->refusal = reason;
}

bool TVLXML_Handle::StreamRefusedText() const {
    return stream_ && !stream_->writer.Refusal().isEmpty();
}

void TVLXML_Handle::NoteRefusalPlace(const QString& place) {
    if (stream_ && stream_->refusalPlace.isEmpty())
        stream_->refusalPlace = place;
}

QString TVLXML_Handle::StreamFailure() const {
    return stream_ && stream_->file ? stream_->file->Failure() : QString();
}
