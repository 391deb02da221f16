#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// libxml2's own types, so that users of this header need not include libxml2.
struct _xmlSAXHandler;
struct _xmlParserCtxt;
struct _xmlDoc;
struct _xmlError;

namespace kvx {

// What XmlDocument and XmlStreamReader share: libxml2's push parser fed a
// text in pieces, its messages collected and said in German. Used inside the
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

// One parse of one text, handed over in pieces of any size: the parser gets
// the first four bytes (which tell it the encoding) and then pieces of 64 KiB,
// however the text arrives, so that a file read in pieces and the same text
// in memory are parsed alike. Loading never reaches the network and never
// loads external entities or DTDs; an entity declaration stops the parse.
//
//   XmlPushParser parser(fileName, &handlers, options);
//   while (more && parser.Feed(data, size)) ...
//   const bool ok = parser.Finish();
class XmlPushParser {
public:
    // The pieces the parser takes after the first bytes.
    static constexpr qsizetype kHeadBytes = 4;
    static constexpr qsizetype kPieceBytes = 64 * 1024;

    // sax: the handlers (nullptr: libxml2's tree builder), which get the
    // parser's context as their first argument (see Of); options: libxml2's
    // parser options.
    XmlPushParser(const QString& fileName, _xmlSAXHandler* sax, int options, void* handlerData = nullptr);
    ~XmlPushParser();
    XmlPushParser(const XmlPushParser&) = delete;
    XmlPushParser& operator=(const XmlPushParser&) = delete;

    // The next piece of the text. Whether more of it is wanted: after a
    // failure only as much as the message needs (whether the whole text is
    // blank, its first bytes).
    bool Feed(const char* data, qsizetype size);
    // The whole file, read in the very pieces the parser takes, so that none
    // is copied on the way. Throws FileError when it cannot be read.
    void FeedFile(const QString& path);
    // The end of the text: true when it was well-formed.
    bool Finish();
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
    static XmlPushParser& Of(void* context);
    void* HandlerData() const { return handlerData_; }
    _xmlParserCtxt* Context() const { return context_; }

private:
    static void RefuseEntity(void* context, const unsigned char*, int, const unsigned char*,
                             const unsigned char*, unsigned char*);
    void Push(const char* data, qsizetype size, bool last);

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
};

} // namespace kvx
