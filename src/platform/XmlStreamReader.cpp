#include "platform/XmlStreamReader.h"

#include <QVarLengthArray>

#include "platform/Exception.h"
#include "platform/XmlDocument.h"
#include "platform/XmlNameIndex.h"
#include "platform/XmlParser.h"

#include <libxml/SAX2.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>

#include <exception>
#include <functional>
#include <optional>
#include <utility>

namespace kvx {

namespace {

const char* C(const xmlChar* text) {
    return reinterpret_cast<const char*>(text);
}

bool IsBlank(xmlChar c) {
    return c == 0x20 || c == 0x09 || c == 0x0A || c == 0x0D;
}

// Whether a text is white space only; most of the texts asked are the
// layout between two tags, a line end and a few tabs.
bool AllBlank(const xmlChar* text, int size) {
    for (int i = 0; i < size; ++i) {
        if (!IsBlank(text[i]))
            return false;
    }
    return true;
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

    // The text from the file, or from data when it is given. libxml2 runs
    // its own loop over the text; only a text that is no XML is parsed
    // again, fed in pieces, for the message: libxml2 tells a text cut short
    // as ending early only when fed (and the tree is built so).
    bool Read(const QString& path, const QByteArray* data, QString* error) {
        const auto parse = [&](const std::function<bool(XmlParser&, XmlText&)>& run, XmlParser& parser) {
            std::optional<XmlText> text;
            if (data != nullptr)
                text.emplace(*data);
            else
                text.emplace(path);
            return run(parser, *text);
        };
        try {
            {
                XmlParser parser(path, &sax_, XmlDocument::ParseOptions(), this);
                const bool wellFormed =
                    parse([](XmlParser& p, XmlText& text) { return p.Parse(text); }, parser);
                xmlFreeDoc(parser.TakeDocument());
                if (thrown_)
                    std::rethrow_exception(thrown_);
                if (wellFormed && rootSeen_)
                    return true;
            }
            // The handler has heard all it hears of this text.
            silent_ = true;
            open_.clear();
            held_.clear();
            XmlParser parser(path, &sax_, XmlDocument::ParseOptions(), this);
            parse(
                [](XmlParser& p, XmlText& text) {
                    p.FeedAll(text);
                    return p.Finish();
                },
                parser);
            xmlFreeDoc(parser.TakeDocument());
            if (error)
                *error = parser.Failure();
        } catch (const FileError& e) {
            if (thrown_)
                throw;
            if (error)
                *error = e.Message();
        }
        return false;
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
    // call (XmlParser::Of).
    static Reader& Of(void* context) {
        const auto* parser = static_cast<const XmlParser*>(static_cast<xmlParserCtxtPtr>(context)->_private);
        return *static_cast<Reader*>(parser->HandlerData());
    }

    // Runs a call of the handler; an exception stops the parser and waits
    // to be thrown again past libxml2.
    template <typename Call> void Guarded(void* context, Call call) {
        if (thrown_ || silent_)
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
        self.Release(context, '<', localName[0]);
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
        self.Release(context, '<', '/');
        if (!self.open_.isEmpty())
            self.open_.removeLast();
        self.Guarded(context, [&] { self.content_.EndElement(); });
    }

    static void Comment(void* context, const xmlChar*) {
        Reader& self = Of(context);
        self.Release(context, '<', '!');
        self.AddNode();
    }
    static void ProcessingInstruction(void* context, const xmlChar*, const xmlChar*) {
        Reader& self = Of(context);
        self.Release(context, '<', '?');
        self.AddNode();
    }
    static void Reference(void* context, const xmlChar*) {
        Reader& self = Of(context);
        self.Release(context, '&', 0);
        self.AddNode();
    }

    // Whether white space just parsed only lays out the elements: libxml2's
    // rule for a tree without layout blanks, asked of what the tree would
    // hold and of the two characters that follow the text.
    static bool IsLayout(const Open& top, const xmlChar* text, int size, xmlChar next, xmlChar afterNext) {
        if (top.space == 1 || top.space == -2)
            return false;
        if (next != '<' && next != 0x0D)
            return false;
        // Blanks alone between the tags of an element are its text.
        if (!top.hasChild && next == '<' && afterNext == '/')
            return false;
        if (top.hasChild && (top.lastIsText || top.firstIsText))
            return false;
        return AllBlank(text, size);
    }

    // libxml2 hands out a run of character data in several pieces where
    // its buffer of the text ends (a piece of a file read so far), but
    // decides on layout by the whole run as it stands before the next tag,
    // when the text is parsed from one buffer or fed in pieces. White space
    // that reaches the end of the buffer, or ends just before it, is held
    // until what follows it is known.
    static void Characters(void* context, const xmlChar* text, int size) {
        Reader& self = Of(context);
        const xmlParserInput* input = static_cast<xmlParserCtxtPtr>(context)->input;
        if (self.open_.isEmpty() || size <= 0 || input == nullptr || input->cur == nullptr)
            return;
        // Whether libxml2 asks its rule for layout of this text at all: of a
        // run of character data that starts with white space (given from the
        // input, which is then past it), and of the runs it copies (beyond
        // ASCII, or long ones); not of CDATA (given from the input before it
        // is passed), a character reference or an entity (from a buffer of
        // its own, the input already past their end, ";").
        const bool fromInput = text >= input->base && text < input->end;
        const bool ruleApplies = fromInput ? IsBlank(text[0]) && text + size == input->cur
                                           : input->cur > input->base && input->cur[-1] == text[size - 1];
        const bool bufferEnds = input->cur >= input->end;
        // The rule looks at the two characters after the text.
        const bool nextUnknown = input->cur + 1 >= input->end;
        if (!self.held_.isEmpty()) [[unlikely]] {
            if (!ruleApplies) {
                // What follows the run: CDATA (given from the input before
                // it is passed), or a text, no tag.
                if (fromInput && text + size != input->cur)
                    self.Release(context, '<', '!');
                else
                    self.Release(context, text[0], 0);
            } else {
                // The run goes on.
                self.held_.append(reinterpret_cast<const char*>(text), size);
                if (nextUnknown && AllBlank(text, size))
                    return;
                const QByteArray run = std::exchange(self.held_, QByteArray());
                self.Take(context, reinterpret_cast<const xmlChar*>(run.constData()), int(run.size()), true,
                          input->cur[0], bufferEnds ? 0 : input->cur[1]);
                return;
            }
        }
        if (ruleApplies && nextUnknown && AllBlank(text, size)) [[unlikely]] {
            self.held_ = QByteArray(reinterpret_cast<const char*>(text), size);
            return;
        }
        self.Take(context, text, size, ruleApplies, input->cur[0], bufferEnds ? 0 : input->cur[1]);
    }

    // The white space held, now that the characters after it are known.
    void Release(void* context, xmlChar next, xmlChar afterNext) {
        if (held_.isEmpty())
            return;
        const QByteArray run = std::exchange(held_, QByteArray());
        Take(context, reinterpret_cast<const xmlChar*>(run.constData()), int(run.size()), true, next,
             afterNext);
    }

    // A run of character data, or a piece of one, as a tree takes it:
    // left out as layout, or added to the element's text.
    void Take(void* context, const xmlChar* text, int size, bool ruleApplies, xmlChar next,
              xmlChar afterNext) {
        if (open_.isEmpty())
            return;
        Open& top = open_.last();
        if (ruleApplies) {
            if (IsLayout(top, text, size, next, afterNext))
                return;
            // Text where layout could have been: from here on the
            // element's white space is all text, as libxml2 has it.
            if (top.space == -1)
                top.space = -2;
        }
        AddText(context, top, text, size);
    }

    // A text the tree holds, added to the open element.
    void AddText(void* context, Open& top, const xmlChar* text, int size) {
        const auto* parser = static_cast<xmlParserCtxtPtr>(context);
        if (top.lastIsText) {
            // The text goes on in the same text node, which a tree holds
            // only up to libxml2's limit.
            if (top.textBytes + size > XmlDocument::kMaxTextBytes &&
                (parser->options & XML_PARSE_HUGE) == 0) {
                XmlParser::Of(context).FailWith(XML_ERR_NO_MEMORY);
                return;
            }
            top.textBytes += size;
        } else {
            top.firstIsText = top.firstIsText || !top.hasChild;
            top.hasChild = true;
            top.lastIsText = true;
            top.textBytes = size;
        }
        Guarded(context, [&] { content_.Text(QUtf8StringView(C(text), size)); });
    }

    static void IgnorableWhitespace(void* context, const xmlChar* text, int size) {
        Characters(context, text, size);
    }

    Sink sink_;
    XmlStreamReader::ContentHandler& content_;
    xmlSAXHandler sax_{};
    QVarLengthArray<Open, 32> open_;
    // White space at the end of libxml2's buffer, whose run may go on.
    QByteArray held_;
    bool rootSeen_ = false;
    // Reading again for the message only: the handler is told nothing.
    bool silent_ = false;
    std::exception_ptr thrown_;
};

template <typename Sink>
bool ReadWith(Sink sink, XmlStreamReader::ContentHandler& content, const QString& path,
              const QByteArray* data, QString* error) {
    Reader<Sink> reader(std::move(sink), content);
    return reader.Read(path, data, error);
}

} // namespace

bool XmlStreamReader::ReadFile(const QString& path, Handler& handler, QString* error) {
    return ReadWith(NameSink(handler), handler, path, nullptr, error);
}

bool XmlStreamReader::ReadBytes(const QByteArray& data, Handler& handler, QString* error) {
    return ReadWith(NameSink(handler), handler, QString(), &data, error);
}

bool XmlStreamReader::ReadFile(const QString& path, std::span<const std::string_view> names,
                               NamedHandler& handler, QString* error) {
    return ReadWith(IndexSink(names, handler), handler, path, nullptr, error);
}

bool XmlStreamReader::ReadBytes(const QByteArray& data, std::span<const std::string_view> names,
                                NamedHandler& handler, QString* error) {
    return ReadWith(IndexSink(names, handler), handler, QString(), &data, error);
}

} // namespace kvx
