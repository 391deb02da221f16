#pragma once

#include <QLatin1StringView>
#include <QStringView>

namespace kvx {

// Writes the elements of an XML document in document order, one after the
// other: an element that holds elements between StartElement and
// EndElement, one that holds a text (or nothing) in one TextElement.
// Element names are ASCII. XmlStreamWriter writes the bytes at once; a
// writer into an XmlDocument serves where a tree is wanted.
class XmlWriter {
public:
    virtual ~XmlWriter() = default;

    virtual void StartElement(QLatin1StringView name) = 0;
    virtual void EndElement() = 0;
    // The text is taken literally (markup characters are escaped on
    // output); an empty text gives an empty element.
    virtual void TextElement(QLatin1StringView name, QStringView text) = 0;
    // A decimal integer as the element's text.
    virtual void NumberElement(QLatin1StringView name, qint64 value) = 0;
    // False when an element could not be made.
    virtual bool Ok() const = 0;
};

} // namespace kvx
