#pragma once

#include <QByteArray>
#include <QLatin1StringView>
#include <QString>
#include <QStringView>

#include <functional>
#include <vector>

#include "platform/OutputBuffer.h"
#include "platform/XmlDocument.h"
#include "platform/XmlWriter.h"

namespace kvx {

// Writes an XML document straight into bytes, element by element, in one
// pass and through one buffer that goes to a sink (a file) in large pieces.
// The bytes are those XmlDocument::SaveToBytes gives for the same document
// with the same options (libxml2's indented layout, its escapes, characters
// that ISO-8859-1 cannot hold as decimal character references, control
// characters dropped), without building the document first.
//
//   XmlStreamWriter out(sink, XmlEncoding::Latin1, options);
//   out.WriteDeclaration();
//   out.StartElement("Header");
//   out.WriteAttribute("Version", u"2");
//   out.TextElement("No", train.No);
//   out.EndElement();
//   out.Flush();
class XmlStreamWriter : public XmlWriter {
public:
    // Takes the bytes; false when they could not be written (the writer
    // then stops handing any more).
    using Sink = OutputBuffer::Sink;

    XmlStreamWriter(Sink sink, XmlEncoding encoding, const XmlSaveOptions& options = XmlSaveOptions());
    ~XmlStreamWriter() override;
    XmlStreamWriter(const XmlStreamWriter&) = delete;
    XmlStreamWriter& operator=(const XmlStreamWriter&) = delete;

    // The XML declaration (after the byte-order mark, when asked for).
    void WriteDeclaration();
    // A comment on the top level, before the root element.
    void WriteComment(QStringView text);
    // An attribute of the element just started, before anything inside it.
    void WriteAttribute(QLatin1StringView name, QStringView value);
    // What XmlDocument::SetSchemaLocation gives the root element just
    // started: the "xmlns:xsi" declaration and xsi:noNamespaceSchemaLocation.
    void WriteSchemaLocation(QStringView schemaFileName);

    void StartElement(QLatin1StringView name) override;
    void EndElement() override;
    void TextElement(QLatin1StringView name, QStringView text) override;
    void NumberElement(QLatin1StringView name, qint64 value) override;
    bool Ok() const override { return true; }

    // Why the bytes must not be kept: the first text that a load would not
    // take back (longer than XmlDocument::kMaxTextBytes), named with its
    // element in German; empty while there is none. A refused text is
    // written as an empty element.
    const QString& Refusal() const { return refusal_; }

    // Hands the buffered bytes to the sink; false when the sink refused
    // any piece so far.
    bool Flush();

private:
    enum class Escape { Text, Attribute, Comment };

    void Raw(QLatin1StringView text);
    void Newline();
    void Indent();
    // Closes the start tag of the open element when something goes inside.
    void CloseStartTag();
    void Characters(QStringView text, Escape escape);

    OutputBuffer out_;
    XmlEncoding encoding_;
    XmlSaveOptions options_;
    // Names of the open elements; the last one's start tag may still be open.
    std::vector<QLatin1StringView> open_;
    bool startTagOpen_ = false;
    QString refusal_;
};

} // namespace kvx
