#include "transfer/VLXML_Handle.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/SafeFile.h"
#include "platform/Ui.h"
#include "platform/XmlStreamWriter.h"
#include "transfer/dm_XML.h"

namespace {

// Clears the read-only attribute, as saving over and reading a file
// handed over from elsewhere needs.
void MakeWritable(const QString& fileName) {
    QFile file(fileName);
    if (file.exists())
        file.setPermissions(file.permissions() | QFileDevice::WriteOwner | QFileDevice::WriteUser);
}

bool MakeFolder(const QString& folder) {
    return folder.isEmpty() || QDir().mkpath(folder);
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

} // namespace

struct TVLXML_Handle::Stream {
    explicit Stream(const QString& name)
        : fileName(name), file(name),
          writer([this](const char* data, qsizetype size) { return file.Write(data, size); },
                 kvx::XmlEncoding::Latin1, TransferFileOptions()) {}
    QString fileName;
    kvx::SafeFile file;
    kvx::XmlStreamWriter writer;
    QByteArray structureName;
};

TVLXML_Handle::TVLXML_Handle() = default;
TVLXML_Handle::~TVLXML_Handle() = default;

kvx::XmlDocument& TVLXML_Handle::TransferDocument() {
    return dm_XML()->xmldoc_ExportData;
}

QString TVLXML_Handle::GetEmptyDocumentText() {
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
                          "<!-- Dies ist eine automatisch erstellte Datei - Bitte nicht aendern -->\n"
                          "<Header xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                          "xsi:noNamespaceSchemaLocation=\"wagenstand.xsd\">\n"
                          "</Header>\n");
}

bool TVLXML_Handle::PrepareDocument(kvx::XmlDocument& document) {
    return true;
}

bool TVLXML_Handle::OpenDocument(kvx::XmlDocument& document, const QString& fileName) {
    MakeWritable(fileName);
    if (!PrepareDocument(document))
        return false;
    document = kvx::XmlDocument();
    if (!QFileInfo::exists(fileName))
        return true;
    const qint64 size = QFileInfo(fileName).size();
    if (size > kMaxTransferFileBytes) {
        kvx::ui().Information(
            QStringLiteral("Die Datei \"%1\" ist mit %2 MB zu groß für eine Transferdatei (höchstens %3 MB).")
                .arg(QFileInfo(fileName).fileName())
                .arg((size + 1024 * 1024 - 1) / (1024 * 1024))
                .arg(kMaxTransferFileBytes / (1024 * 1024)));
        return false;
    }
    QString error;
    kvx::XmlDocument loaded;
    // The reader only reads the tree: the layout between the elements would
    // more than double its size.
    if (!loaded.LoadFile(fileName, &error, kvx::XmlDocument::LayoutBlanks::Drop)) {
        kvx::ui().Information(error);
        return false;
    }
    document = std::move(loaded);
    return true;
}

bool TVLXML_Handle::CreateDocument(kvx::XmlDocument& document, const QString& fileName,
                                   const QString& folder) {
    MakeWritable(fileName);
    if (!PrepareDocument(document))
        return false;
    if (!MakeFolder(folder))
        return false;
    // The empty document built node by node: the same as
    // GetEmptyDocumentText, without the white space that would keep the
    // saved file from being laid out one element per line.
    kvx::XmlDocument empty = kvx::XmlDocument::Create(QStringLiteral("Header"), kvx::XmlEncoding::Latin1);
    if (empty.IsNull())
        return false;
    empty.AddComment(kComment);
    empty.SetSchemaLocation(kSchemaFile);
    document = std::move(empty);
    return true;
}

kvx::XmlNode TVLXML_Handle::GetStructureNode(int n) {
    kvx::XmlNode root = TransferDocument().Root();
    if (root.IsNull())
        return {};
    const QString name = StructureName(n);
    for (kvx::XmlNode child = root.FirstChild(); child; child = child.NextSibling()) {
        if (child.IsElement() && child.NameIs(name))
            return child;
    }
    return root.AppendElement(name);
}

kvx::XmlNode TVLXML_Handle::AddTextNode(kvx::XmlNode parent, const QString& name, const QString& text) {
    return parent.AppendElement(name, text);
}

bool TVLXML_Handle::SaveDocument(const QString& folder, const QString& fileName, QString* error) {
    if (!MakeFolder(folder)) {
        if (error)
            *error = QStringLiteral("Der Ordner \"%1\" kann nicht angelegt werden.").arg(folder);
        return false;
    }
    if (stream_ && stream_->fileName == fileName) {
        const std::unique_ptr<Stream> stream = std::move(stream_);
        stream->writer.EndElement(); // STRUCTUREDATEN_<n>
        stream->writer.EndElement(); // Header
        stream->writer.Flush();
        return stream->file.Commit(error);
    }
    return TransferDocument().SaveFile(fileName, TransferFileOptions(), error);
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

void TVLXML_Handle::DiscardStream() {
    stream_.reset();
}
