#include "platform/XmlParser.h"

#include <QFile>

#include "platform/TextFile.h"

#include <libxml/SAX2.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>

#include <algorithm>
#include <cstring>
#include <mutex>

namespace kvx {

namespace {

// Parse errors shown to the user: the first few say what is wrong, more only bury it.
constexpr int kMaxMessages = 10;

// Given the whole text at once, libxml2 first turns all of it into UTF-8 in
// a buffer that grows to several times the text's size; fed in pieces, it
// converts a piece at a time.
constexpr qsizetype kPiece = XmlParser::kPieceBytes;
// The first bytes tell libxml2 the encoding.
constexpr qsizetype kHead = XmlParser::kHeadBytes;
// How much of the text's start a failure looks at for binary data.
constexpr qsizetype kBinaryCheck = 1024;

// What a parse error of libxml2 means, said for the user in German.
QString GermanParseError(int code) {
    switch (code) {
    case XML_ERR_DOCUMENT_START:
    case XML_ERR_DOCUMENT_EMPTY:
        return QStringLiteral("Der Text beginnt nicht mit einem XML-Element.");
    case XML_ERR_DOCUMENT_END:
    case XML_ERR_EXTRA_CONTENT:
        return QStringLiteral("Nach dem Ende des Hauptelements folgt weiterer Text.");
    case XML_ERR_TAG_NAME_MISMATCH:
    case XML_ERR_LTSLASH_REQUIRED:
    case XML_ERR_NOT_WELL_BALANCED:
        return QStringLiteral("Ein Element wird mit dem Namen eines anderen geschlossen.");
    case XML_ERR_TAG_NOT_FINISHED:
    case XML_ERR_GT_REQUIRED:
    case XML_ERR_NAME_REQUIRED:
        return QStringLiteral("Ein Element ist unvollständig.");
    case XML_ERR_INVALID_CHAR:
    case XML_ERR_INVALID_ENCODING:
        return QStringLiteral(
            "Der Text enthält Zeichen, die in der angegebenen Zeichenkodierung ungültig sind.");
    case XML_ERR_UNKNOWN_ENCODING:
    case XML_ERR_UNSUPPORTED_ENCODING:
    case XML_ERR_ENCODING_NAME:
        return QStringLiteral("Die angegebene Zeichenkodierung wird nicht unterstützt.");
    case XML_ERR_INVALID_HEX_CHARREF:
    case XML_ERR_INVALID_DEC_CHARREF:
    case XML_ERR_INVALID_CHARREF:
        return QStringLiteral("Eine Zeichenreferenz ist ungültig.");
    case XML_ERR_ENTITYREF_NO_NAME:
    case XML_ERR_ENTITYREF_SEMICOL_MISSING:
    case XML_ERR_UNDECLARED_ENTITY:
    case XML_WAR_UNDECLARED_ENTITY:
        return QStringLiteral("Ein \"&\" steht ohne gültige Zeichenreferenz im Text.");
    case XML_ERR_LT_IN_ATTRIBUTE:
    case XML_ERR_ATTRIBUTE_NOT_STARTED:
    case XML_ERR_ATTRIBUTE_NOT_FINISHED:
    case XML_ERR_ATTRIBUTE_WITHOUT_VALUE:
    case XML_ERR_ATTRIBUTE_REDEFINED:
    case XML_ERR_STRING_NOT_STARTED:
    case XML_ERR_STRING_NOT_CLOSED:
    case XML_ERR_EQUAL_REQUIRED:
        return QStringLiteral("Ein Attribut ist fehlerhaft.");
    case XML_ERR_COMMENT_NOT_FINISHED:
    case XML_ERR_HYPHEN_IN_COMMENT:
        return QStringLiteral("Ein Kommentar ist fehlerhaft.");
    case XML_ERR_XMLDECL_NOT_STARTED:
    case XML_ERR_XMLDECL_NOT_FINISHED:
    case XML_ERR_RESERVED_XML_NAME:
    case XML_ERR_VERSION_MISSING:
    case XML_ERR_UNKNOWN_VERSION:
        return QStringLiteral("Die XML-Deklaration am Anfang ist fehlerhaft.");
    case XML_ERR_NO_MEMORY:
    case XML_ERR_ENTITY_LOOP:
    case XML_ERR_NAME_TOO_LONG:
        return QStringLiteral("Der Text übersteigt die Grenzen des XML-Lesers.");
    default:
        return QStringLiteral("Der Text ist an dieser Stelle kein gültiges XML (Fehler %1 des XML-Lesers).")
            .arg(code);
    }
}

// Bytes that no text file holds: NUL and the control characters other than
// tab, line feed, carriage return and form feed. A picture or an archive
// shows them within its first bytes; a text in UTF-16 starts with its mark.
bool LooksBinary(const QByteArray& data) {
    if (data.startsWith("\xFF\xFE") || data.startsWith("\xFE\xFF"))
        return false;
    const qsizetype n = std::min<qsizetype>(data.size(), 1024);
    for (qsizetype i = 0; i < n; ++i) {
        const auto c = static_cast<unsigned char>(data[i]);
        if (c < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\f')
            return true;
    }
    return false;
}

// Whether the text starts with an XML declaration that names ISO-8859-1,
// as the program's own files do. Only a declaration in the expected order
// passes libxml2's check of it, so that a text that is read at all names
// that encoding in its declaration.
bool DeclaresLatin1(QByteArrayView text) {
    if (!text.startsWith("<?xml"))
        return false;
    const qsizetype end = text.indexOf("?>");
    if (end < 0)
        return false;
    const QByteArrayView declaration = text.first(end);
    qsizetype at = declaration.indexOf("encoding");
    if (at < 0)
        return false;
    at += 8;
    const auto skipBlanks = [&] {
        while (at < declaration.size() && (declaration[at] == ' ' || declaration[at] == '\t' ||
                                           declaration[at] == '\r' || declaration[at] == '\n'))
            ++at;
    };
    skipBlanks();
    if (at >= declaration.size() || declaration[at] != '=')
        return false;
    ++at;
    skipBlanks();
    if (at >= declaration.size() || (declaration[at] != '"' && declaration[at] != '\''))
        return false;
    const char quote = declaration[at];
    const QByteArrayView rest = declaration.sliced(at + 1);
    const qsizetype close = rest.indexOf(quote);
    return close >= 0 && QByteArray(rest.first(close).data(), close).toUpper() == "ISO-8859-1";
}

// Latin-1 into UTF-8, as far as both the source and the room go; returns
// the bytes written and moves the source past what it took. Most of a
// file is ASCII, which is copied eight bytes at a time.
qsizetype Latin1ToUtf8(QByteArrayView& source, char* out, qsizetype room) {
    const auto* in = reinterpret_cast<const unsigned char*>(source.data());
    const qsizetype size = source.size();
    qsizetype i = 0;
    qsizetype o = 0;
    while (i < size && o < room) {
        const qsizetype ascii = std::min(size - i, room - o);
        qsizetype n = 0;
        for (quint64 word = 0; n + 8 <= ascii; n += 8) {
            std::memcpy(&word, in + i + n, 8);
            if ((word & 0x8080808080808080ull) != 0)
                break;
        }
        while (n < ascii && in[i + n] < 0x80)
            ++n;
        std::memcpy(out + o, in + i, size_t(n));
        i += n;
        o += n;
        if (i < size && o + 2 <= room && in[i] >= 0x80) {
            out[o++] = char(0xC0 | (in[i] >> 6));
            out[o++] = char(0x80 | (in[i] & 0x3F));
            ++i;
        } else if (n == 0) {
            break;
        }
    }
    source = source.sliced(i);
    return o;
}

// White space as QByteArray::trimmed sees it.
bool AllBlank(const char* data, qsizetype size) {
    for (qsizetype i = 0; i < size; ++i) {
        const char c = data[i];
        if (c != ' ' && c != '\t' && c != '\n' && c != '\v' && c != '\f' && c != '\r')
            return false;
    }
    return true;
}

} // namespace

QByteArrayView XmlText::Next(qsizetype size) {
    if (file_)
        return file_->Next(size);
    const QByteArrayView piece = QByteArrayView(*bytes_).sliced(at_, std::min(size, bytes_->size() - at_));
    at_ += piece.size();
    return piece;
}

void InitXmlLibrary() {
    static std::once_flag once;
    std::call_once(once, [] {
        xmlInitParser();
        // Whatever libxml2 loads on its own (schema includes, for example) may
        // come from local files only, never from the network.
        xmlSetExternalEntityLoader(xmlNoNetExternalEntityLoader);
    });
}

// ---------------------------------------------------------------- XmlErrorCollector

XmlErrorCollector::XmlErrorCollector()
    : oldHandler_(reinterpret_cast<void*>(xmlStructuredError)), oldContext_(xmlStructuredErrorContext),
      oldGenericHandler_(reinterpret_cast<void*>(xmlGenericError)),
      oldGenericContext_(xmlGenericErrorContext) {
    xmlSetStructuredErrorFunc(this, &XmlErrorCollector::Handle);
    // The push parser also says a failed conversion on its own ("xmlParseChunk:
    // encoder error") past the structured handler, which has the same error.
    xmlSetGenericErrorFunc(nullptr, &XmlErrorCollector::Ignore);
}

XmlErrorCollector::~XmlErrorCollector() {
    xmlSetStructuredErrorFunc(oldContext_, reinterpret_cast<xmlStructuredErrorFunc>(oldHandler_));
    xmlSetGenericErrorFunc(oldGenericContext_, reinterpret_cast<xmlGenericErrorFunc>(oldGenericHandler_));
}

void XmlErrorCollector::Handle(void* self, _xmlError* error) {
    if (error == nullptr || error->level < XML_ERR_ERROR)
        return;
    // libxml2 speaks English; the user reads what is wrong with a file in
    // German. Checks against a schema serve the developer and keep
    // libxml2's words, which name the element.
    const bool schema = error->domain == XML_FROM_SCHEMASV || error->domain == XML_FROM_SCHEMASP;
    QString text = schema ? QString::fromUtf8(error->message ? error->message : "").trimmed()
                          : GermanParseError(error->code);
    // Fed in chunks, libxml2 takes the end of a file cut off inside an
    // element for content after the end.
    const auto* context = static_cast<const xmlParserCtxt*>(error->ctxt);
    if (error->code == XML_ERR_DOCUMENT_END && error->domain == XML_FROM_PARSER && context != nullptr &&
        context->nameNr > 0)
        text = QStringLiteral("Die Datei endet, bevor alle Elemente geschlossen sind.");
    static_cast<XmlErrorCollector*>(self)->Note(text, error->line);
}

void XmlErrorCollector::Add(int code, int line) {
    Note(GermanParseError(code), line);
}

void XmlErrorCollector::Note(QString text, int line) {
    if (messages_.size() >= kMaxMessages)
        return;
    if (line > 0)
        text = QStringLiteral("Zeile %1: %2").arg(line).arg(text);
    // A conversion error is reported again at every attempt to go on.
    if (!messages_.contains(text))
        messages_.append(text);
}

void XmlErrorCollector::Ignore(void*, const char*, ...) {}

// ---------------------------------------------------------------- XmlParser

XmlParser::XmlParser(const QString& fileName, _xmlSAXHandler* sax, int options, void* handlerData)
    : fileName_(fileName), url_(fileName.isEmpty() ? QByteArray() : QFile::encodeName(fileName)), sax_(sax),
      options_(options), handlerData_(handlerData) {
    InitXmlLibrary();
}

XmlParser::~XmlParser() {
    if (context_ != nullptr) {
        if (context_->myDoc != nullptr && context_->myDoc != document_)
            xmlFreeDoc(context_->myDoc);
        xmlFreeParserCtxt(context_);
    }
    if (document_ != nullptr)
        xmlFreeDoc(document_);
}

void XmlParser::FailWith(int code) {
    if (context_ == nullptr)
        return;
    errors_.Add(code, context_->input != nullptr ? context_->input->line : 0);
    xmlStopParser(context_);
    context_->errNo = code;
}

XmlParser& XmlParser::Of(void* context) {
    return *static_cast<XmlParser*>(static_cast<xmlParserCtxtPtr>(context)->_private);
}

// An entity declaration ends the load at once: before its references are
// parsed, however many there are.
void XmlParser::RefuseEntity(void* context, const unsigned char*, int, const unsigned char*,
                             const unsigned char*, unsigned char*) {
    XmlParser& parser = Of(context);
    if (parser.entityLine_ == 0)
        parser.entityLine_ = std::max(1, xmlSAX2GetLineNumber(context));
    xmlStopParser(parser.context_);
}

void XmlParser::SetUp(_xmlParserCtxt* context) {
    context_ = context;
    if (context_ == nullptr) {
        failed_ = noContext_ = true;
        return;
    }
    xmlCtxtUseOptions(context_, options_);
    // The handlers get the context: their data is the parser's.
    context_->_private = this;
    context_->sax->entityDecl = &XmlParser::RefuseEntity;
}

void XmlParser::Push(const char* data, qsizetype size, bool last) {
    if (failed_)
        return;
    if (context_ == nullptr) {
        SetUp(xmlCreatePushParserCtxt(sax_, nullptr, data, int(size),
                                      url_.isEmpty() ? nullptr : url_.constData()));
        if (context_ == nullptr)
            return;
        if (!last)
            return;
        data = nullptr;
        size = 0;
    }
    if (xmlParseChunk(context_, data, int(size), last ? 1 : 0) != 0)
        failed_ = true;
}

void XmlParser::Note(QByteArrayView piece) {
    if (head_.size() < kBinaryCheck)
        head_.append(piece.data(), std::min(piece.size(), kBinaryCheck - head_.size()));
    blank_ = blank_ && AllBlank(piece.data(), piece.size());
}

bool XmlParser::Feed(const char* data, qsizetype size) {
    Note(QByteArrayView(data, size));
    while (size > 0 && !failed_) {
        const qsizetype want = context_ == nullptr ? kHead : kPiece;
        if (pending_.isEmpty() && size >= want) {
            Push(data, want, false);
            data += want;
            size -= want;
            continue;
        }
        const qsizetype take = std::min(want - pending_.size(), size);
        pending_.append(data, take);
        data += take;
        size -= take;
        if (pending_.size() == want) {
            Push(pending_.constData(), want, false);
            pending_.clear();
        }
    }
    return !failed_ || blank_ || head_.size() < kBinaryCheck;
}

void XmlParser::FeedAll(XmlText& text) {
    // The first bytes alone, then whole pieces: none waits in pending_.
    for (qsizetype want = kHead;; want = kPiece) {
        const QByteArrayView piece = text.Next(want);
        if (piece.isEmpty() || !Feed(piece.data(), piece.size()))
            return;
    }
}

// libxml2 asks for a few KiB at a time; the file is read in pieces of 64
// KiB all the same, as Feed takes it. A text in Latin-1 is handed over
// in UTF-8, which libxml2 then takes as it stands: its own conversion
// takes a tenth of the whole parse.
int XmlParser::ReadInput(void* self, char* buffer, int size) {
    auto& parser = *static_cast<XmlParser*>(self);
    try {
        if (parser.unread_.isEmpty()) {
            parser.unread_ = parser.text_->Next();
            parser.Note(parser.unread_);
            if (!parser.started_) {
                parser.started_ = true;
                parser.latin1_ = DeclaresLatin1(parser.unread_);
                if (parser.latin1_)
                    parser.context_->options |= XML_PARSE_IGNORE_ENC;
            }
        }
        if (parser.latin1_)
            return int(Latin1ToUtf8(parser.unread_, buffer, size));
        const qsizetype n = std::min<qsizetype>(size, parser.unread_.size());
        std::memcpy(buffer, parser.unread_.data(), size_t(n));
        parser.unread_ = parser.unread_.sliced(n);
        return int(n);
    } catch (...) {
        // libxml2 takes it for the end of the text, and the parse ends
        // soon after; it is told once the parse has ended.
        parser.readFailure_ = std::current_exception();
        return -1;
    }
}

bool XmlParser::Parse(XmlText& text) {
    text_ = &text;
    SetUp(xmlCreateIOParserCtxt(sax_, nullptr, &XmlParser::ReadInput, nullptr, this, XML_CHAR_ENCODING_NONE));
    if (context_ != nullptr) {
        xmlParseDocument(context_);
        document_ = context_->myDoc;
        // A stop (an entity declared, a limit of the tree) leaves the text
        // well-formed as far as libxml2 got.
        failed_ = context_->wellFormed == 0 || context_->errNo != XML_ERR_OK || entityLine_ > 0;
    }
    finished_ = true;
    text_ = nullptr;
    if (readFailure_)
        std::rethrow_exception(readFailure_);
    return !failed_;
}

bool XmlParser::Finish() {
    if (!finished_) {
        finished_ = true;
        if (context_ == nullptr) {
            Push(pending_.constData(), pending_.size(), true);
        } else {
            if (!pending_.isEmpty())
                Push(pending_.constData(), pending_.size(), false);
            Push(nullptr, 0, true);
        }
        pending_.clear();
        if (context_ != nullptr) {
            document_ = context_->myDoc;
            failed_ = failed_ || context_->wellFormed == 0;
        }
    }
    return !failed_;
}

_xmlDoc* XmlParser::TakeDocument() {
    _xmlDoc* document = document_;
    if (context_ != nullptr && context_->myDoc == document)
        context_->myDoc = nullptr;
    document_ = nullptr;
    return document;
}

QString XmlParser::Failure() const {
    if (noContext_)
        return QStringLiteral("Der XML-Parser konnte nicht angelegt werden.");
    // The first error is the one to mend; those after it follow from it.
    QString reason = errors_.Messages().value(0);
    if (entityLine_ > 0)
        reason = QStringLiteral("Zeile %1: Die Datei deklariert Entitäten (<!ENTITY ...>); solche "
                                "Dateien werden nicht gelesen.")
                     .arg(entityLine_);
    else if (blank_)
        reason = QStringLiteral("Sie ist leer.");
    else if (LooksBinary(head_))
        reason = QStringLiteral("Sie enthält Binärdaten (etwa ein Bild oder ein Archiv), keinen XML-Text.");
    else if (reason.isEmpty())
        reason = QStringLiteral("Sie enthält kein XML-Element.");
    return fileName_.isEmpty()
               ? QStringLiteral("Der Text ist kein lesbares XML.\n%1").arg(reason)
               : QStringLiteral("Die Datei \"%1\" ist keine lesbare XML-Datei.\n%2").arg(fileName_, reason);
}

} // namespace kvx
