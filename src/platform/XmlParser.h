#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <exception>
#include <optional>

#include "platform/TextFile.h"

// libxml2's own types, so that users of this header need not include libxml2.
struct _xmlSAXHandler;
struct _xmlParserCtxt;
struct _xmlDoc;
struct _xmlError;

namespace kvx {

// What XmlDocument and XmlStreamReader share: libxml2's parser given a text
// in pieces, its messages collected and said in German. Used inside the
// platform layer only.

// libxml2 set up once for the process: no network, ever.
void InitXmlLibrary();

// Collects libxml2's messages while it lives, instead of letting them go to
// stderr. libxml2 keeps the handler per thread.
class XmlErrorCollector {
public:
    XmlErrorCollector();
    ~XmlErrorCollector();
    XmlErrorCollector(const XmlErrorCollector&) = delete;
    XmlErrorCollector& operator=(const XmlErrorCollector&) = delete;

    // German, one per error, with its line; at most a few.
    const QStringList& Messages() const { return messages_; }
    // A parse error found outside libxml2, with libxml2's code.
    void Add(int code, int line);

private:
    static void Handle(void* self, _xmlError* error);
    void Note(QString text, int line);
    static void Ignore(void*, const char*, ...);

    void* oldHandler_;
    void* oldContext_;
    void* oldGenericHandler_;
    void* oldGenericContext_;
    QStringList messages_;
};

// A text for the parser, handed out in pieces of 64 KiB: a file, read a
// piece at a time and never held whole, or bytes in memory, cut alike, so
// that a file and the same text in memory are parsed alike.
class XmlText {
public:
    static constexpr qsizetype kPieceBytes = 64 * 1024;

    // The bytes, which outlive the text.
    explicit XmlText(const QByteArray& bytes) : bytes_(&bytes) {}
    // The file, opened here. Throws FileError when it cannot be opened.
    explicit XmlText(const QString& path) : file_(std::in_place, path) {}

    // The next piece of at most size bytes, valid until the next call;
    // empty at the end. Throws FileError when the file cannot be read.
    QByteArrayView Next(qsizetype size = kPieceBytes);

private:
    const QByteArray* bytes_ = nullptr;
    qsizetype at_ = 0;
    std::optional<TextFile::Pieces> file_;
};

// One parse of one text, in either of libxml2's two ways. Parse runs
// libxml2's own loop over the whole text, which asks for the text as it
// goes (the quick way). Feed hands it over in pieces of any size, each
// parsed as it comes (libxml2's push parser): the parser gets the first
// four bytes (which tell it the encoding) and then pieces of 64 KiB,
// however the text arrives. The two tell a damaged text in different
// words: libxml2's push parser tells every text cut short alike, as ending
// early, and its messages are the ones the user reads. Loading never
// reaches the network and never loads external entities or DTDs; an
// entity declaration stops the parse.
//
//   XmlParser parser(fileName, &handlers, options);
//   XmlText text(path);
//   const bool ok = parser.Parse(text);
// or
//   while (more && parser.Feed(data, size)) ...
//   const bool ok = parser.Finish();
class XmlParser {
public:
    // The pieces the parser takes after the first bytes.
    static constexpr qsizetype kHeadBytes = 4;
    static constexpr qsizetype kPieceBytes = XmlText::kPieceBytes;

    // sax: the handlers (nullptr: libxml2's tree builder), which get the
    // parser's context as their first argument (see Of); options: libxml2's
    // parser options.
    XmlParser(const QString& fileName, _xmlSAXHandler* sax, int options, void* handlerData = nullptr);
    ~XmlParser();
    XmlParser(const XmlParser&) = delete;
    XmlParser& operator=(const XmlParser&) = delete;

    // The next piece of the text. Whether more of it is wanted: after a
    // failure only as much as the message needs (whether the whole text is
    // blank, its first bytes).
    bool Feed(const char* data, qsizetype size);
    // The whole text, in the very pieces the parser takes, so that none is
    // copied on the way. Throws FileError when the file cannot be read.
    void FeedAll(XmlText& text);
    // The end of the text: true when it was well-formed.
    bool Finish();
    // The whole text in one run of libxml2's own loop, instead of Feed and
    // Finish: true when it was well-formed. Throws FileError when the file
    // cannot be read, an exception of a handler as it was thrown.
    bool Parse(XmlText& text);
    // The document libxml2 made (the tree, or only its declarations when
    // the handlers build none), owned by the caller from now on.
    _xmlDoc* TakeDocument();
    // Why the text could not be read, for the user: "Die Datei "…" ist keine
    // lesbare XML-Datei." (or, without a file name, "Der Text ist kein
    // lesbares XML.") and the reason on the next line.
    QString Failure() const;

    // Ends the parse with an error that a handler found (libxml2's code,
    // e.g. a limit of the tree that the handler stands in for).
    void FailWith(int code);

    // The parser of a handler's context, and the data given to it.
    static XmlParser& Of(void* context);
    void* HandlerData() const { return handlerData_; }
    _xmlParserCtxt* Context() const { return context_; }

private:
    static void RefuseEntity(void* context, const unsigned char*, int, const unsigned char*,
                             const unsigned char*, unsigned char*);
    static int ReadInput(void* self, char* buffer, int size);
    // A new context for the text, set up alike for both ways.
    void SetUp(_xmlParserCtxt* context);
    void Push(const char* data, qsizetype size, bool last);
    // What the message of a failure needs to know of each piece.
    void Note(QByteArrayView piece);

    XmlErrorCollector errors_;
    QString fileName_;
    QByteArray url_;
    _xmlSAXHandler* sax_;
    int options_;
    void* handlerData_;
    _xmlParserCtxt* context_ = nullptr;
    _xmlDoc* document_ = nullptr;
    // The bytes not yet given to the parser (less than one piece).
    QByteArray pending_;
    bool failed_ = false;
    bool noContext_ = false;
    bool finished_ = false;
    // Where the first entity is declared (0: none).
    int entityLine_ = 0;
    // What the message of a failure needs to know of the whole text.
    QByteArray head_;
    bool blank_ = true;
    // Parse: the text, the rest of its piece that libxml2 has not taken
    // yet, and what stopped the reading.
    XmlText* text_ = nullptr;
    QByteArrayView unread_;
    bool started_ = false;
    // The text declares Latin-1 and is handed over in UTF-8.
    bool latin1_ = false;
    std::exception_ptr readFailure_;
};

} // namespace kvx
