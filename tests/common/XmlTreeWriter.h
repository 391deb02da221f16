#pragma once

#include <QString>

#include <vector>

#include "platform/XmlDocument.h"
#include "platform/XmlWriter.h"

namespace kvxtest {

// The tests' oracle for XmlStreamWriter: an XmlWriter that appends the
// elements to an element of an XmlDocument, node by node, so that libxml2's
// own serializer lays out what a streamed file must equal byte for byte.
class XmlTreeWriter : public kvx::XmlWriter {
public:
    explicit XmlTreeWriter(kvx::XmlNode parent) : open_{parent} {}

    void StartElement(QLatin1StringView name) override { open_.push_back(Append(name, QString())); }
    void EndElement() override {
        if (open_.size() > 1)
            open_.pop_back();
    }
    void TextElement(QLatin1StringView name, QStringView text) override { Append(name, text.toString()); }
    void NumberElement(QLatin1StringView name, qint64 value) override {
        Append(name, QString::number(value));
    }
    bool Ok() const override { return ok_; }

private:
    kvx::XmlNode Append(QLatin1StringView name, const QString& text) {
        const kvx::XmlNode node = open_.back().AppendElement(QString(name), text);
        ok_ = ok_ && !node.IsNull();
        return node;
    }

    std::vector<kvx::XmlNode> open_;
    bool ok_ = true;
};

} // namespace kvxtest
