#pragma once

#include <QAnyStringView>
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUtf8StringView>

#include <QVarLengthArray>
#include <iterator>

#include <memory>

// libxml2's own types, so that users of this header need not include libxml2.
struct _xmlNode;
struct _xmlDoc;

namespace kvx {

class XmlElementRange;
class XmlParser;

// The namespace of the XML Schema instance attributes ("xsi:").
inline constexpr char kXmlSchemaInstanceNamespace[] = "http://www.w3.org/2001/XMLSchema-instance";

// The two encodings our files use.
enum class XmlEncoding {
    Latin1, // "ISO-8859-1": other characters are written as character references
    Utf8,
};

// How SaveToBytes/SaveFile lay out the text. The defaults give a plain,
// indented file with LF line ends.
struct XmlSaveOptions {
    bool indent = true;               // one element per line, nested elements indented
    QByteArray indentString = "  ";   // one level of indentation, e.g. "\t"
    bool crlf = false;                // CR LF instead of LF after every line
    bool byteOrderMark = false;       // UTF-8 only: start with EF BB BF
    bool expandEmptyElements = false; // <a></a> instead of <a/>
};

// A node of an XmlDocument: one pointer, cheap to copy and pass by value.
// It belongs to its document and is valid as long as the document lives.
// A null node (IsNull) answers every question with an empty result, so chains
// like doc.Root().ChildElement("A").Text() need no checks in between.
class XmlNode {
public:
    enum class Type { None, Element, Text, Comment, Other };

    XmlNode() = default;
    explicit XmlNode(_xmlNode* node) : node_(node) {}

    bool IsNull() const { return node_ == nullptr; }
    explicit operator bool() const { return node_ != nullptr; }
    bool operator==(const XmlNode& other) const { return node_ == other.node_; }

    Type NodeType() const;
    bool IsElement() const { return NodeType() == Type::Element; }
    bool IsComment() const { return NodeType() == Type::Comment; }

    // Element name with its prefix ("xsi:type"); "#text", "#comment" for the others.
    QString Name() const;
    bool NameIs(QAnyStringView name) const;

    // Element: all text inside it, character data as read (untrimmed).
    // Text, comment: its own value.
    QString Text() const;
    // The text of an element that holds one text and nothing else, as
    // libxml2 keeps it (UTF-8), without a copy; valid while the document
    // lives. Empty for every other node (Text() then tells the text).
    QUtf8StringView SingleText() const;
    // Replaces the element's content by the text, taken literally: "&lt;"
    // stays the four characters & l t ;. An empty text leaves the element empty.
    void SetText(const QString& text);

    XmlNode Parent() const;
    // Every kind of child node, in document order.
    XmlNode FirstChild() const;
    XmlNode NextSibling() const;
    // Element children only.
    XmlNode FirstChildElement() const;
    XmlNode NextSiblingElement() const;
    // The first child element of that name; null when there is none.
    XmlNode ChildElement(QAnyStringView name) const;

    // for (XmlNode child : element.ChildElements()) ...
    XmlElementRange ChildElements() const;

    // Attribute by its qualified name ("xsi:noNamespaceSchemaLocation");
    // empty when missing.
    QString Attribute(QAnyStringView name) const;
    bool HasAttribute(QAnyStringView name) const;
    // Sets a plain attribute, or one in a namespace whose prefix is declared
    // on this element or above.
    void SetAttribute(const QString& name, const QString& value);

    // Appends a child element with the text as content (literal, see SetText)
    // and returns it; null when this is not an element.
    XmlNode AppendElement(const QString& name, const QString& text = QString());

    _xmlNode* Raw() const { return node_; }

private:
    _xmlNode* node_ = nullptr;
};

// Walks the element children of a node, skipping text and comments.
class XmlElementIterator {
public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = XmlNode;
    using difference_type = std::ptrdiff_t;
    using pointer = const XmlNode*;
    using reference = const XmlNode&;
    XmlElementIterator() = default;
    explicit XmlElementIterator(XmlNode node) : node_(node) {}
    const XmlNode& operator*() const { return node_; }
    const XmlNode* operator->() const { return &node_; }
    XmlElementIterator& operator++() {
        node_ = node_.NextSiblingElement();
        return *this;
    }
    XmlElementIterator operator++(int) {
        XmlElementIterator old = *this;
        ++*this;
        return old;
    }
    bool operator==(const XmlElementIterator& other) const { return node_ == other.node_; }

private:
    XmlNode node_;
};

class XmlElementRange {
public:
    explicit XmlElementRange(XmlNode first) : first_(first) {}
    XmlElementIterator begin() const { return XmlElementIterator(first_); }
    XmlElementIterator end() const { return XmlElementIterator(); }

private:
    XmlNode first_;
};

inline XmlElementRange XmlNode::ChildElements() const {
    return XmlElementRange(FirstChildElement());
}

// The child elements of one element, walked once, for many look-ups by
// name: a reader that asks an element for a dozen of its children pays one
// walk of the child list instead of a dozen.
//   const XmlChildIndex children(item);
//   children.Child(u"No").Text() ...
class XmlChildIndex {
public:
    explicit XmlChildIndex(XmlNode parent);

    // The first child element of that name, as ChildElement gives it; null
    // when there is none. For names without prefix, in ASCII.
    XmlNode Child(QStringView name) const;

private:
    struct Entry {
        const char* name;
        _xmlNode* node;
    };
    QVarLengthArray<Entry, 32> children_;
};

// An XML document over libxml2. Loading never reaches the network and never
// loads external entities or DTDs; a document that declares entities is
// refused (none of our files has one, and a reference to a declared entity
// would be expanded again at every read of its text); a damaged file gives
// the parser's message. Texts that XML cannot hold at all (control
// characters other than tab, LF and CR) are dropped when set, so that a
// saved document can always be read.
class XmlDocument {
public:
    // The longest text of one element or attribute that a load accepts, in
    // bytes of UTF-8 (libxml2's limit): a writer must not write a longer
    // one, or its file cannot be read again.
    static constexpr qsizetype kMaxTextBytes = 10'000'000;
    // The bytes a text takes once loaded: its UTF-8 without the characters
    // that a save drops; half a pair of surrogates counts as the "?" it is
    // written as.
    static qsizetype LoadedTextBytes(QStringView text);

    XmlDocument();
    ~XmlDocument();
    XmlDocument(XmlDocument&& other) noexcept;
    XmlDocument& operator=(XmlDocument&& other) noexcept;
    XmlDocument(const XmlDocument&) = delete;
    XmlDocument& operator=(const XmlDocument&) = delete;

    // A new document holding only its root element.
    static XmlDocument Create(const QString& rootName, XmlEncoding encoding);

    // Whether the white space that only lays out the elements (between
    // tags, around child elements) becomes text nodes. A document that is
    // only read drops it: those nodes are most of a large file's tree. The
    // text of an element that has no child element is kept whole, blanks
    // only or not.
    enum class LayoutBlanks { Keep, Drop };

    // On failure the document stays as it was and *error tells why (German,
    // with the parser's message and line).
    bool LoadFile(const QString& path, QString* error = nullptr, LayoutBlanks blanks = LayoutBlanks::Keep);
    bool LoadBytes(const QByteArray& data, QString* error = nullptr,
                   LayoutBlanks blanks = LayoutBlanks::Keep);
    // The libxml2 parser options every load uses (for comparisons with
    // libxml2 alone).
    static int ParseOptions();

    bool IsNull() const { return doc_ == nullptr; }
    XmlNode Root() const;
    // The top-level nodes (comments, the root element ...), in document order.
    XmlNode FirstChild() const;

    // A comment on the top level, just before the root element.
    XmlNode AddComment(const QString& text);
    // Declares the XML Schema instance namespace on the root element ("xmlns:xsi")
    // and sets xsi:noNamespaceSchemaLocation to the schema file name.
    void SetSchemaLocation(const QString& schemaFileName);

    // The encoding of the declaration: given to Create, or read from the file's
    // declaration (UTF-8 unless it names ISO-8859-1). Saving uses it.
    XmlEncoding Encoding() const { return encoding_; }
    void SetEncoding(XmlEncoding encoding) { encoding_ = encoding; }

    // The whole document with its XML declaration.
    QByteArray SaveToBytes(const XmlSaveOptions& options = XmlSaveOptions()) const;
    // Writes the file whole or not at all; an existing file stays as it was when
    // writing fails.
    bool SaveFile(const QString& path, const XmlSaveOptions& options = XmlSaveOptions(),
                  QString* error = nullptr) const;

    // Validates the document against an XML Schema file. Messages of the schema
    // and of the validation, one per entry, with their line numbers.
    bool Validate(const QString& schemaPath, QStringList* messages = nullptr) const;

private:
    struct DocFree {
        void operator()(_xmlDoc* doc) const;
    };
    static int Options(LayoutBlanks blanks);
    // The parsed tree taken over, or *error told why there is none.
    bool TakeTree(XmlParser& parser, QString* error);

    std::unique_ptr<_xmlDoc, DocFree> doc_;
    XmlEncoding encoding_ = XmlEncoding::Utf8;
};

} // namespace kvx
