#pragma once

#include <QByteArray>
#include <QString>
#include <QUtf8StringView>

#include <span>
#include <string_view>

namespace kvx {

// Reads an XML text from start to end and tells a handler of each element as
// it opens and closes, and of the text inside it: a file of any size in
// little memory, since neither the file nor a tree of it is ever held (the
// file is read in pieces of 64 KiB).
//
// The handler sees the text that XmlDocument::LoadFile with
// LayoutBlanks::Drop keeps in its tree: the white space that only lays out
// the elements is left out, the text of an element without child elements
// comes whole. The reader accepts and refuses exactly the texts that
// XmlDocument does (no network, no external entities or DTDs, no entity
// declarations, libxml2's limits), with the same German messages.
//
//   struct Counter : kvx::XmlStreamReader::Handler { ... };
//   Counter counter;
//   QString error;
//   if (!kvx::XmlStreamReader::ReadFile(path, counter, &error)) ...
class XmlStreamReader {
public:
    // Called in document order: the text inside the elements and their
    // ends. The views are valid during the call only; a text may come in
    // several pieces. An exception thrown by a handler ends the read and
    // leaves the read function.
    class ContentHandler {
    public:
        virtual void Text(QUtf8StringView text) = 0;
        virtual void EndElement() = 0;

    protected:
        ~ContentHandler() = default;
    };

    // Told of each element by its name, qualified as written ("x:No").
    class Handler : public ContentHandler {
    public:
        virtual void StartElement(QUtf8StringView name) = 0;

    protected:
        ~Handler() = default;
    };

    // Told of each element by the index of its name in a fixed list (-1:
    // any other name), names qualified as written ("x:No" is not "No"). A
    // name is compared as a text only when the parse first meets it, which
    // makes telling an element's name cheap.
    class NamedHandler : public ContentHandler {
    public:
        virtual void StartElement(int name) = 0;

    protected:
        ~NamedHandler() = default;
    };

    // false when the text is no well-formed XML or the file cannot be read;
    // *error then says why, as XmlDocument::LoadFile says it. The handler
    // may have been told of elements before the failure showed.
    static bool ReadFile(const QString& path, Handler& handler, QString* error = nullptr);
    static bool ReadBytes(const QByteArray& data, Handler& handler, QString* error = nullptr);
    // The same for a handler of named elements; names: its list, which
    // outlives the read.
    static bool ReadFile(const QString& path, std::span<const std::string_view> names, NamedHandler& handler,
                         QString* error = nullptr);
    static bool ReadBytes(const QByteArray& data, std::span<const std::string_view> names,
                          NamedHandler& handler, QString* error = nullptr);
};

} // namespace kvx
