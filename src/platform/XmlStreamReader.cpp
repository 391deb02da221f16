#include "platform/XmlStreamReader.h"

#include <QVarLengthArray>

#include "platform/Exception.h"
#include "platform/XmlDocument.h"
#include "platform/XmlNameIndex.h"
#include "platform/XmlPushParser.h"

#include <libxml/SAX2.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>

#include <exception>
#include <functional>

namespace kvx {

namespace {

const char* C(const xmlChar* text) {
    return reinterpret_cast<const char*>(text);
}

bool IsBlank(xmlChar c) {
    return c == 0x20 || c == 0x09 || c == 0x0A || c == 0x0D;
}

// How a read tells its handler that an element starts: by its name as
// written.
class NameSink {
public:
    using Handler = XmlStreamReader::Handler;
    explicit NameSink(Handler& handler) : handler_(handler) {}

    void Start(const xmlParserCtxt*, const xmlChar* localName, const xmlChar* prefix) {
        if (prefix == nullptr) {
            handler_.StartElement(QUtf8StringView(C(localName)));
            return;
        }
        name_ = QByteArray(C(prefix)) + ':' + C(localName);
        handler_.StartElement(QUtf8StringView(name_));
    }

private:
    Handler& handler_;
    QByteArray name_;
};

// Or by the index of its name in the handler's list.
class IndexSink {
public:
    using Handler = XmlStreamReader::NamedHandler;
    IndexSink(std::span<const std::string_view> names, Handler& handler) : index_(names), handler_(handler) {}

    void Start(const xmlParserCtxt* parser, const xmlChar* localName, const xmlChar* prefix) {
        handler_.StartElement(index_.IndexOf(parser->dict, localName, prefix));
    }

private:
    XmlNameIndex index_;
    Handler& handler_;
};

// One read: the handler, and for every open element what a tree would hold
// in it so far, which decides whether white space between its children is
// layout (dropped) or text (kept), as libxml2 decides it when it builds the
// tree without layout blanks.
template <typename Sink> class Reader {
public:
    Reader(Sink sink, XmlStreamReader::ContentHandler& content) : sink_(std::move(sink)), content_(content) {
        xmlSAXVersion(&sax_, 2);
        // Declarations, entities and the document itself as libxml2 handles
        // them; elements, texts and the other nodes here.
        sax_.startElementNs = &Reader::StartElement;
        sax_.endElementNs = &Reader::EndElement;
        sax_.characters = &Reader::Characters;
        sax_.cdataBlock = &Reader::Characters;
        // Without a tree libxml2 cannot tell layout and gives all white
        // space as characters; IsLayout tells it. A handler of its own all
        // the same: libxml2 then steps past the white space before it
        // gives it, which IsLayout looks at.
        sax_.ignorableWhitespace = &Reader::IgnorableWhitespace;
        sax_.comment = &Reader::Comment;
        sax_.processingInstruction = &Reader::ProcessingInstruction;
        sax_.reference = &Reader::Reference;
    }

    bool Read(const std::function<void(XmlPushParser&)>& feed, const QString& fileName, QString* error) {
        XmlPushParser parser(fileName, &sax_, XmlDocument::ParseOptions(), this);
        feed(parser);
        const bool wellFormed = parser.Finish();
        xmlFreeDoc(parser.TakeDocument());
        if (thrown_)
            std::rethrow_exception(thrown_);
        if (!wellFormed || !rootSeen_) {
            if (error)
                *error = parser.Failure();
            return false;
        }
        return true;
    }

private:
    // What a tree would hold in an open element so far.
    struct Open {
        bool hasChild = false;
        bool firstIsText = false;
        bool lastIsText = false;
        // The bytes of its last text node, while that is the last child.
        qsizetype textBytes = 0;
        // xml:space as libxml2 keeps it for the element: 1 "preserve", 0
        // "default", -1 neither, -2 neither but text seen where layout
        // could have been.
        int space = -1;
    };

    // Called for every element and text: the context's parser, without a
    // call (XmlPushParser::Of).
    static Reader& Of(void* context) {
        const auto* parser =
            static_cast<const XmlPushParser*>(static_cast<xmlParserCtxtPtr>(context)->_private);
        return *static_cast<Reader*>(parser->HandlerData());
    }

    // Runs a call of the handler; an exception stops the parser and waits
    // to be thrown again past libxml2.
    template <typename Call> void Guarded(void* context, Call call) {
        if (thrown_)
            return;
        try {
            call();
        } catch (...) {
            thrown_ = std::current_exception();
            xmlStopParser(static_cast<xmlParserCtxtPtr>(context));
        }
    }

    // A node other than text is added to the open element.
    void AddNode() {
        if (open_.isEmpty())
            return;
        Open& top = open_.last();
        top.hasChild = true;
        top.lastIsText = false;
    }

    static void StartElement(void* context, const xmlChar* localName, const xmlChar* prefix, const xmlChar*,
                             int, const xmlChar**, int, int, const xmlChar**) {
        Reader& self = Of(context);
        self.AddNode();
        Open open;
        // libxml2 has set it for the element just now, from the
        // attribute or the parent's, and its later changes are those of a
        // parse without layout rule (see Characters).
        const auto* parser = static_cast<xmlParserCtxtPtr>(context);
        if (parser->space != nullptr)
            open.space = *parser->space == -2 ? -1 : *parser->space;
        self.open_.append(open);
        self.rootSeen_ = true;
        self.Guarded(context, [&] { self.sink_.Start(parser, localName, prefix); });
    }

    static void EndElement(void* context, const xmlChar*, const xmlChar*, const xmlChar*) {
        Reader& self = Of(context);
        if (!self.open_.isEmpty())
            self.open_.removeLast();
        self.Guarded(context, [&] { self.content_.EndElement(); });
    }

    static void Comment(void* context, const xmlChar*) { Of(context).AddNode(); }
    static void ProcessingInstruction(void* context, const xmlChar*, const xmlChar*) {
        Of(context).AddNode();
    }
    static void Reference(void* context, const xmlChar*) { Of(context).AddNode(); }

    // Whether white space just parsed only lays out the elements: libxml2's
    // rule for a tree without layout blanks, asked of what the tree would
    // hold and of the text that follows.
    static bool IsLayout(const xmlParserInput& input, const Open& top, const xmlChar* text, int size) {
        if (top.space == 1 || top.space == -2)
            return false;
        for (int i = 0; i < size; ++i) {
            if (!IsBlank(text[i]))
                return false;
        }
        const xmlChar next = input.cur[0];
        if (next != '<' && next != 0x0D)
            return false;
        // Blanks alone between the tags of an element are its text.
        if (!top.hasChild && next == '<' && input.cur[1] == '/')
            return false;
        if (!top.hasChild)
            return true;
        return !top.lastIsText && !top.firstIsText;
    }

    // Whether libxml2 asks its rule for layout of this text at all: of a
    // run of character data that starts with white space (given from the
    // input, which is then past it), and of the runs it copies (beyond
    // ASCII, or long ones); not of CDATA (given from the input before it
    // is passed), a character reference or an entity (from a buffer of
    // its own, the input already past their end, ";").
    static bool RuleApplies(const xmlParserInput& input, const xmlChar* text, int size) {
        if (text >= input.base && text < input.end)
            return IsBlank(text[0]) && text + size == input.cur;
        return input.cur > input.base && input.cur[-1] == text[size - 1];
    }

    static void Characters(void* context, const xmlChar* text, int size) {
        Reader& self = Of(context);
        const auto* parser = static_cast<xmlParserCtxtPtr>(context);
        if (self.open_.isEmpty() || size <= 0 || parser->input == nullptr || parser->input->cur == nullptr)
            return;
        Open& top = self.open_.last();
        if (RuleApplies(*parser->input, text, size)) {
            if (IsLayout(*parser->input, top, text, size))
                return;
            // Text where layout could have been: from here on the
            // element's white space is all text, as libxml2 has it.
            if (top.space == -1)
                top.space = -2;
        }
        if (top.lastIsText) {
            // The text goes on in the same text node, which a tree holds
            // only up to libxml2's limit.
            if (top.textBytes + size > XmlDocument::kMaxTextBytes &&
                (parser->options & XML_PARSE_HUGE) == 0) {
                XmlPushParser::Of(context).FailWith(XML_ERR_NO_MEMORY);
                return;
            }
            top.textBytes += size;
        } else {
            top.firstIsText = top.firstIsText || !top.hasChild;
            top.hasChild = true;
            top.lastIsText = true;
            top.textBytes = size;
        }
        self.Guarded(context, [&] { self.content_.Text(QUtf8StringView(C(text), size)); });
    }

    static void IgnorableWhitespace(void* context, const xmlChar* text, int size) {
        Characters(context, text, size);
    }

    Sink sink_;
    XmlStreamReader::ContentHandler& content_;
    xmlSAXHandler sax_{};
    QVarLengthArray<Open, 32> open_;
    bool rootSeen_ = false;
    std::exception_ptr thrown_;
};

// The file read in pieces into the parser; false when it cannot be read.
template <typename Sink>
bool ReadFileWith(Sink sink, XmlStreamReader::ContentHandler& content, const QString& path, QString* error) {
    Reader<Sink> reader(std::move(sink), content);
    QString failure;
    bool readable = true;
    const bool read = reader.Read(
        [&](XmlPushParser& parser) {
            try {
                parser.FeedFile(path);
            } catch (const FileError& e) {
                failure = e.Message();
                readable = false;
            }
        },
        path, error);
    if (!readable) {
        if (error)
            *error = failure;
        return false;
    }
    return read;
}

template <typename Sink>
bool ReadBytesWith(Sink sink, XmlStreamReader::ContentHandler& content, const QByteArray& data,
                   QString* error) {
    Reader<Sink> reader(std::move(sink), content);
    return reader.Read([&data](XmlPushParser& parser) { parser.Feed(data.constData(), data.size()); },
                       QString(), error);
}

} // namespace

bool XmlStreamReader::ReadFile(const QString& path, Handler& handler, QString* error) {
    return ReadFileWith(NameSink(handler), handler, path, error);
}

bool XmlStreamReader::ReadBytes(const QByteArray& data, Handler& handler, QString* error) {
    return ReadBytesWith(NameSink(handler), handler, data, error);
}

bool XmlStreamReader::ReadFile(const QString& path, std::span<const std::string_view> names,
                               NamedHandler& handler, QString* error) {
    return ReadFileWith(IndexSink(names, handler), handler, path, error);
}

bool XmlStreamReader::ReadBytes(const QByteArray& data, std::span<const std::string_view> names,
                                NamedHandler& handler, QString* error) {
    return ReadBytesWith(IndexSink(names, handler), handler, data, error);
}

} // namespace kvx
