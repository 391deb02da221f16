/*
 * Wraps a libxml2 tree: loads it, lets nodes read and change it, saves it and validates it against
 * a schema. Both loads feed an XmlParser and end in TakeTree, which replaces the held tree only
 * when the new one is complete. Text crosses the border in two places: ToXml turns a QString into
 * UTF-8 without the characters XML forbids, and FromXml turns libxml2's UTF-8 back. XmlNode and
 * XmlChildIndex hold bare pointers into the tree, so loading again, moving another document in or
 * replacing an element's content leaves the nodes that pointed there dangling. Saving goes through
 * SaveToBytes, also for files.
 */
#include "platform/XmlDocument.h"

#include <QFile>
#include <QFileInfo>

#include "platform/Exception.h"
#include "platform/TextFile.h"
#include "platform/XmlParser.h"

#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlsave.h>
#include <libxml/xmlschemas.h>

#include <algorithm>

namespace kvx {

namespace {

// The header states the number itself because it does not include libxml2; a library built with
// another limit stops the compilation here.
static_assert(XmlDocument::kMaxTextBytes == XML_MAX_TEXT_LENGTH, "the text limit is libxml2's");

// libxml2 keeps its strings as unsigned UTF-8 bytes. This cast and the one below change only the
// pointer type: nothing is copied or converted, and ownership stays where it was.
const xmlChar* X(const char* text) {
    return reinterpret_cast<const xmlChar*>(text);
}
const char* C(const xmlChar* text) {
    return reinterpret_cast<const char*>(text);
}

// XML 1.0 allows tab, LF and CR but no other control character, not even as a
// character reference; a file holding one cannot be read again.
bool IsXmlChar(char16_t c) {
    // Works on single UTF-16 units, so the halves of a surrogate pair pass here and a character
    // beyond U+FFFF is kept.
    if (c < 0x20)
        return c == 0x09 || c == 0x0A || c == 0x0D;
    return c != 0xFFFE && c != 0xFFFF;
}

// Scans first and builds a second string only when a forbidden character turns up, so ordinary
// text costs one pass and the conversion. For example, "a", U+0001, "b" becomes "ab".
QByteArray ToXml(const QString& text) {
    for (QChar c : text) {
        if (!IsXmlChar(c.unicode())) {
            QString clean;
            clean.reserve(text.size());
            for (QChar d : text) {
                if (IsXmlChar(d.unicode()))
                    clean.append(d);
            }
            return clean.toUtf8();
        }
    }
    return text.toUtf8();
}

// A null pointer gives a null QString, so callers can pass on what libxml2 returns without a check
// of their own.
QString FromXml(const xmlChar* text) {
    return text ? QString::fromUtf8(C(text)) : QString();
}

// The tree holds prefix and local name apart, so they are joined for the comparison: an element
// x:No equals "x:No" but not "No". The prefix counts as written, not the namespace it stands for.
// Without a prefix the stored bytes are compared with no copy made.
bool NamesEqual(const xmlNode* node, QAnyStringView name) {
    if (node->ns != nullptr && node->ns->prefix != nullptr) {
        const QByteArray qualified = QByteArray(C(node->ns->prefix)) + ':' + C(node->name);
        return QAnyStringView::compare(QUtf8StringView(qualified), name) == 0;
    }
    return QAnyStringView::compare(QUtf8StringView(C(node->name)), name) == 0;
}

bool AttributeNameIs(const xmlAttr* attr, QAnyStringView name) {
    if (attr->ns != nullptr && attr->ns->prefix != nullptr) {
        const QByteArray qualified = QByteArray(C(attr->ns->prefix)) + ':' + C(attr->name);
        return QAnyStringView::compare(QUtf8StringView(qualified), name) == 0;
    }
    return QAnyStringView::compare(QUtf8StringView(C(attr->name)), name) == 0;
}

// Attributes form a linked list, walked from the start at each look-up. The type is checked first
// because only an element's properties are meant to be read here.
xmlAttr* FindAttribute(const xmlNode* node, QAnyStringView name) {
    if (node == nullptr || node->type != XML_ELEMENT_NODE)
        return nullptr;
    for (xmlAttr* attr = node->properties; attr != nullptr; attr = attr->next) {
        if (AttributeNameIs(attr, name))
            return attr;
    }
    return nullptr;
}

// Compares in lower case, so "ISO-8859-1" and "Latin1" both give Latin1. A missing declaration or
// any other name gives Utf8, and a later save then writes and declares UTF-8 whatever the file
// named before.
XmlEncoding EncodingOfDeclaration(const xmlChar* declared) {
    const QByteArray name = QByteArray(declared ? C(declared) : "").toLower();
    if (name == "iso-8859-1" || name == "iso_8859-1" || name == "latin1" || name == "latin-1" ||
        name == "l1" || name == "iso-ir-100" || name == "cp819")
        return XmlEncoding::Latin1;
    return XmlEncoding::Utf8;
}

const char* EncodingName(XmlEncoding encoding) {
    return encoding == XmlEncoding::Latin1 ? "ISO-8859-1" : "UTF-8";
}

// LF -> CR LF for every line end the serializer wrote. A CR inside a text is
// written as "&#13;", so the only CRs in the output are ones we put there.
QByteArray ToCrLf(const QByteArray& text) {
    QByteArray out;
    // Leaves room for one added CR per 16 bytes: 1600 bytes reserve 1700. Shorter lines only make
    // the array grow again.
    out.reserve(text.size() + text.size() / 16);
    char previous = 0;
    for (char c : text) {
        // The check of the previous byte keeps an existing CR LF from becoming CR CR LF.
        if (c == '\n' && previous != '\r')
            out.append('\r');
        out.append(c);
        previous = c;
    }
    return out;
}

} // namespace

// ---------------------------------------------------------------- XmlNode

XmlNode::Type XmlNode::NodeType() const {
    if (node_ == nullptr)
        return Type::None;
    switch (node_->type) {
    case XML_ELEMENT_NODE:
        return Type::Element;
    case XML_TEXT_NODE:
    // CDATA counts as text, so callers need not tell the two apart. Processing instructions and
    // the other kinds fall to Other.
    case XML_CDATA_SECTION_NODE:
        return Type::Text;
    case XML_COMMENT_NODE:
        return Type::Comment;
    default:
        return Type::Other;
    }
}

QString XmlNode::Name() const {
    switch (NodeType()) {
    case Type::None:
        return QString();
    case Type::Element:
        if (node_->ns != nullptr && node_->ns->prefix != nullptr)
            return FromXml(node_->ns->prefix) + QLatin1Char(':') + FromXml(node_->name);
        return FromXml(node_->name);
    case Type::Text:
        return QStringLiteral("#text");
    case Type::Comment:
        return QStringLiteral("#comment");
    case Type::Other:
        return FromXml(node_->name);
    }
    return QString();
}

// Only elements match: a text node gives false for "#text", although Name() returns just that.
bool XmlNode::NameIs(QAnyStringView name) const {
    return node_ != nullptr && node_->type == XML_ELEMENT_NODE && NamesEqual(node_, name);
}

QString XmlNode::Text() const {
    if (node_ == nullptr)
        return QString();
    if (node_->type == XML_ELEMENT_NODE) {
        // The common case, an element with one text inside, without a copy in between.
        const xmlNode* child = node_->children;
        if (child == nullptr)
            return QString();
        if (child->next == nullptr && (child->type == XML_TEXT_NODE || child->type == XML_CDATA_SECTION_NODE))
            return FromXml(child->content);
    }
    // The general case: libxml2 gathers the text of all descendants into a new buffer, which
    // belongs to this method and must go back through xmlFree. For <a>x<b>y</b></a> the result is
    // "xy".
    xmlChar* content = xmlNodeGetContent(node_);
    const QString text = FromXml(content);
    xmlFree(content);
    return text;
}

// The view points into the text node itself, so a SetText on the element, which frees that node,
// ends the view before the document goes.
QUtf8StringView XmlNode::SingleText() const {
    if (node_ == nullptr || node_->type != XML_ELEMENT_NODE)
        return {};
    const xmlNode* child = node_->children;
    if (child == nullptr || child->next != nullptr ||
        (child->type != XML_TEXT_NODE && child->type != XML_CDATA_SECTION_NODE) || child->content == nullptr)
        return {};
    return QUtf8StringView(C(child->content));
}

void XmlNode::SetText(const QString& text) {
    if (node_ == nullptr)
        return;
    // The old value is cleared first because the next call appends.
    if (node_->type != XML_ELEMENT_NODE) {
        // Text and comment nodes hold their value literally.
        xmlNodeSetContent(node_, nullptr);
        const QByteArray value = ToXml(text);
        xmlNodeAddContentLen(node_, X(value.constData()), value.size());
        return;
    }
    // xmlNodeSetContent would read entity references out of the text; a text
    // node takes it as it stands and the serializer escapes it.
    xmlNodeSetContent(node_, nullptr);
    // No text node is made for an empty text, so the element has no children and is saved as <a/>
    // unless expandEmptyElements is set.
    if (text.isEmpty())
        return;
    const QByteArray value = ToXml(text);
    xmlAddChild(node_, xmlNewDocTextLen(node_->doc, X(value.constData()), value.size()));
}

// The document node above the root is not handed out, so a climb through Parent() ends with a null
// node after the root element.
XmlNode XmlNode::Parent() const {
    if (node_ == nullptr || node_->parent == nullptr || node_->parent->type == XML_DOCUMENT_NODE)
        return XmlNode();
    return XmlNode(node_->parent);
}

// Children are followed for elements alone; a text, comment or other node gives a null node.
XmlNode XmlNode::FirstChild() const {
    return node_ != nullptr && node_->type == XML_ELEMENT_NODE ? XmlNode(node_->children) : XmlNode();
}

XmlNode XmlNode::NextSibling() const {
    return node_ != nullptr ? XmlNode(node_->next) : XmlNode();
}

XmlNode XmlNode::FirstChildElement() const {
    if (node_ == nullptr || node_->type != XML_ELEMENT_NODE)
        return XmlNode();
    for (xmlNode* child = node_->children; child != nullptr; child = child->next) {
        if (child->type == XML_ELEMENT_NODE)
            return XmlNode(child);
    }
    return XmlNode();
}

XmlNode XmlNode::NextSiblingElement() const {
    if (node_ == nullptr)
        return XmlNode();
    for (xmlNode* next = node_->next; next != nullptr; next = next->next) {
        if (next->type == XML_ELEMENT_NODE)
            return XmlNode(next);
    }
    return XmlNode();
}

// Walks the child list anew at each call and stops at the first match, so later children of the
// same name must be reached through ChildElements().
XmlNode XmlNode::ChildElement(QAnyStringView name) const {
    if (node_ == nullptr || node_->type != XML_ELEMENT_NODE)
        return XmlNode();
    for (xmlNode* child = node_->children; child != nullptr; child = child->next) {
        if (child->type == XML_ELEMENT_NODE && NamesEqual(child, name))
            return XmlNode(child);
    }
    return XmlNode();
}

// An attribute with an empty value and a missing one both read as empty; HasAttribute tells them
// apart. The value is gathered from the attribute's child nodes into a new buffer, freed here.
QString XmlNode::Attribute(QAnyStringView name) const {
    xmlAttr* attr = FindAttribute(node_, name);
    if (attr == nullptr)
        return QString();
    xmlChar* value = xmlNodeListGetString(node_->doc, attr->children, 1);
    const QString text = FromXml(value);
    xmlFree(value);
    return text;
}

bool XmlNode::HasAttribute(QAnyStringView name) const {
    return FindAttribute(node_, name) != nullptr;
}

void XmlNode::SetAttribute(const QString& name, const QString& value) {
    if (node_ == nullptr || node_->type != XML_ELEMENT_NODE)
        return;
    const QByteArray xmlValue = ToXml(value);
    const qsizetype colon = name.indexOf(QLatin1Char(':'));
    // A prefixed name is split so that the attribute joins its namespace: "xsi:type" has its colon
    // at 3, giving prefix "xsi" and local name "type". The prefix is looked up on this element and
    // its ancestors. A name that starts with a colon has no prefix and is not split.
    if (colon > 0) {
        const QByteArray prefix = name.left(colon).toUtf8();
        if (xmlNs* ns = xmlSearchNs(node_->doc, node_, X(prefix.constData()))) {
            const QByteArray local = name.mid(colon + 1).toUtf8();
            xmlSetNsProp(node_, ns, X(local.constData()), X(xmlValue.constData()));
            return;
        }
    }
    // xmlSetProp takes the value literally and the serializer escapes it.
    const QByteArray xmlName = name.toUtf8();
    xmlSetProp(node_, X(xmlName.constData()), X(xmlValue.constData()));
}

XmlNode XmlNode::AppendElement(const QString& name, const QString& text) {
    if (node_ == nullptr || node_->type != XML_ELEMENT_NODE)
        return XmlNode();
    const QByteArray xmlName = name.toUtf8();
    // The content stays null here because xmlNewDocNode would read entity references out of it;
    // SetText below adds the text literally instead.
    xmlNode* child = xmlNewDocNode(node_->doc, nullptr, X(xmlName.constData()), nullptr);
    if (child == nullptr)
        return XmlNode();
    // From here on the tree owns the child, and freeing the document frees it as well.
    xmlAddChild(node_, child);
    XmlNode result(child);
    result.SetText(text);
    return result;
}

// ---------------------------------------------------------------- XmlChildIndex

XmlChildIndex::XmlChildIndex(XmlNode parent) {
    xmlNode* node = parent.Raw();
    if (node == nullptr || node->type != XML_ELEMENT_NODE)
        return;
    for (xmlNode* child = node->children; child != nullptr; child = child->next) {
        // A prefixed name ("x:No") never equals a name without prefix.
        if (child->type != XML_ELEMENT_NODE || (child->ns != nullptr && child->ns->prefix != nullptr))
            continue;
        // Only the pointer to the name is kept, not a copy. The index must not outlive the tree,
        // and it neither sees children added later nor survives the removal of one it lists.
        children_.append({C(child->name), child});
    }
}

XmlNode XmlChildIndex::Child(QStringView name) const {
    // Entries stand in document order, so the first match is the first child of that name.
    for (const Entry& entry : children_) {
        qsizetype i = 0;
        // The terminating zero of a shorter entry differs from the character sought and stops the
        // loop. Looking for "No", the entry "N" stops at 1 and fails, while "Nos" reaches 2 but
        // has an "s" there instead of the end.
        while (i < name.size() && char16_t(static_cast<unsigned char>(entry.name[i])) == name[i].unicode())
            ++i;
        if (i == name.size() && entry.name[i] == 0)
            return XmlNode(entry.node);
    }
    return XmlNode();
}

// ---------------------------------------------------------------- XmlDocument

void XmlDocument::DocFree::operator()(_xmlDoc* doc) const {
    xmlFreeDoc(doc);
}

// Prepares libxml2 before this object can make or load a tree. The document itself stays null
// until Create or a successful load.
XmlDocument::XmlDocument() {
    InitXmlLibrary();
}
XmlDocument::~XmlDocument() = default;
XmlDocument::XmlDocument(XmlDocument&& other) noexcept = default;
XmlDocument& XmlDocument::operator=(XmlDocument&& other) noexcept = default;

XmlDocument XmlDocument::Create(const QString& rootName, XmlEncoding encoding) {
    XmlDocument document;
    document.doc_.reset(xmlNewDoc(X("1.0")));
    const QByteArray name = rootName.toUtf8();
    xmlNode* root = xmlNewDocNode(document.doc_.get(), nullptr, X(name.constData()), nullptr);
    xmlDocSetRootElement(document.doc_.get(), root);
    // The encoding is kept beside the tree, not in it, and is handed to libxml2 only when saving.
    document.encoding_ = encoding;
    return document;
}

bool XmlDocument::LoadFile(const QString& path, QString* error, LayoutBlanks blanks) {
    XmlParser parser(path, nullptr, Options(blanks));
    // Opening and feeding both stand inside the try, so a FileError from either becomes a false
    // result with its message. doc_ is not touched before TakeTree, so the old tree survives.
    try {
        // The file in pieces, as the parser takes it: the whole of it is
        // never held beside its tree.
        XmlText text(path);
        parser.FeedAll(text);
    } catch (const FileError& e) {
        if (error)
            *error = e.Message();
        return false;
    }
    return TakeTree(parser, error);
}

bool XmlDocument::LoadBytes(const QByteArray& data, QString* error, LayoutBlanks blanks) {
    XmlParser parser(QString(), nullptr, Options(blanks));
    parser.Feed(data.constData(), data.size());
    return TakeTree(parser, error);
}

int XmlDocument::ParseOptions() {
    // No entity substitution and no DTD loading: external entities are never
    // fetched (nor is anything from the network); libxml2 refuses entity
    // expansion bombs. CDATA arrives as plain text.
    return XML_PARSE_NONET | XML_PARSE_NOCDATA | XML_PARSE_BIG_LINES;
}

int XmlDocument::Options(LayoutBlanks blanks) {
    // libxml2 keeps a blank text that is an element's only content, or
    // that stands beside other text of the element.
    return ParseOptions() | (blanks == LayoutBlanks::Drop ? XML_PARSE_NOBLANKS : 0);
}

bool XmlDocument::TakeTree(XmlParser& parser, QString* error) {
    // The parser is finished before its tree is taken. TakeDocument passes on ownership, so a tree
    // that is refused has to be freed here, even when it is damaged or has no root element.
    const bool wellFormed = parser.Finish();
    xmlDoc* doc = parser.TakeDocument();
    if (doc == nullptr || !wellFormed || xmlDocGetRootElement(doc) == nullptr) {
        if (doc != nullptr)
            xmlFreeDoc(doc);
        if (error)
            *error = parser.Failure();
        return false;
    }
    // Frees the tree held before, which ends every XmlNode taken from it.
    doc_.reset(doc);
    encoding_ = EncodingOfDeclaration(doc->encoding);
    return true;
}

// Counts without converting, following the UTF-8 lengths: "a" is 1, "é" 2, "€" 3, and a surrogate
// pair 4, so "aé€" takes 6 bytes. U+0001 or U+FFFE counts 0 because ToXml drops it.
qsizetype XmlDocument::LoadedTextBytes(QStringView text) {
    qsizetype bytes = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text[i].unicode();
        if (c < 0x80)
            bytes += IsXmlChar(c) ? 1 : 0;
        else if (c < 0x800)
            bytes += 2;
        else if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(text[i + 1].unicode())) {
            bytes += 4;
            // The low half is already counted in the 4 bytes, so it is skipped. The pair has to be
            // tested before the single surrogate, or each half would count as 1.
            ++i;
        } else if (QChar::isSurrogate(c))
            bytes += 1;
        else
            bytes += IsXmlChar(c) ? 3 : 0;
    }
    return bytes;
}

XmlNode XmlDocument::Root() const {
    return doc_ ? XmlNode(xmlDocGetRootElement(doc_.get())) : XmlNode();
}

XmlNode XmlDocument::FirstChild() const {
    return doc_ ? XmlNode(doc_->children) : XmlNode();
}

// Each comment goes directly before the root element, so several keep the order of the calls:
// first "A", then "B" gives A, B, root. Without a root element the comment is appended to the
// document.
XmlNode XmlDocument::AddComment(const QString& text) {
    if (!doc_)
        return XmlNode();
    const QByteArray value = ToXml(text);
    xmlNode* comment = xmlNewDocComment(doc_.get(), X(value.constData()));
    if (xmlNode* root = xmlDocGetRootElement(doc_.get()))
        xmlAddPrevSibling(root, comment);
    else
        xmlAddChild(reinterpret_cast<xmlNode*>(doc_.get()), comment);
    return XmlNode(comment);
}

void XmlDocument::SetSchemaLocation(const QString& schemaFileName) {
    xmlNode* root = doc_ ? xmlDocGetRootElement(doc_.get()) : nullptr;
    if (root == nullptr)
        return;
    xmlNs* ns = xmlSearchNsByHref(doc_.get(), root, X(kXmlSchemaInstanceNamespace));
    // An attribute without a prefix belongs to no namespace, so a declaration that only sets the
    // default namespace does not serve and a prefixed one is added. An existing prefix is reused,
    // whatever its name.
    if (ns == nullptr || ns->prefix == nullptr)
        ns = xmlNewNs(root, X(kXmlSchemaInstanceNamespace), X("xsi"));
    const QByteArray value = ToXml(schemaFileName);
    xmlSetNsProp(root, ns, X("noNamespaceSchemaLocation"), X(value.constData()));
}

QByteArray XmlDocument::SaveToBytes(const XmlSaveOptions& options) const {
    if (!doc_)
        return QByteArray();
    int flags = 0;
    // libxml2 adds no indentation inside an element that has a text node among its children. A
    // document loaded with LayoutBlanks::Keep therefore mostly shows its own old layout, and one
    // loaded with Drop is laid out anew.
    if (options.indent)
        flags |= XML_SAVE_FORMAT;
    if (options.expandEmptyElements)
        flags |= XML_SAVE_NO_EMPTY;

    // The save context copies the indentation when it is made; libxml2 keeps
    // the setting per thread, so set it just for this moment.
    const QByteArray indent = options.indentString;
    const char* oldIndent = xmlTreeIndentString;
    xmlTreeIndentString = indent.constData();
    xmlBufferPtr buffer = xmlBufferCreate();
    xmlSaveCtxtPtr context = xmlSaveToBuffer(buffer, EncodingName(encoding_), flags);
    // Restored before the context is checked, so a failure cannot leave the setting pointing into
    // the local indent string after the return.
    xmlTreeIndentString = oldIndent;

    QByteArray bytes;
    if (context != nullptr) {
        const long written = xmlSaveDoc(context, doc_.get());
        // Closing flushes what the context still holds into the buffer, so the bytes are read only
        // afterwards. They are copied, as the buffer is freed below.
        xmlSaveClose(context);
        if (written >= 0)
            bytes = QByteArray(C(xmlBufferContent(buffer)), xmlBufferLength(buffer));
    }
    xmlBufferFree(buffer);

    if (options.crlf)
        bytes = ToCrLf(bytes);
    // The mark is the UTF-8 form of U+FEFF and would be three stray characters in a Latin1 file,
    // so the option has no effect there.
    if (options.byteOrderMark && encoding_ == XmlEncoding::Utf8)
        bytes.prepend("\xEF\xBB\xBF");
    return bytes;
}

bool XmlDocument::SaveFile(const QString& path, const XmlSaveOptions& options, QString* error) const {
    const QByteArray bytes = SaveToBytes(options);
    // A null document gives no bytes; stopping here keeps an existing file from being replaced by
    // an empty one.
    if (bytes.isEmpty()) {
        if (error)
            *error = QStringLiteral("Das XML-Dokument ist leer und wurde nicht gespeichert.");
        return false;
    }
    return TextFile::SaveBytes(path, bytes, error);
}

bool XmlDocument::Validate(const QString& schemaPath, QStringList* messages) const {
    InitXmlLibrary();
    QStringList found;
    bool valid = false;
    if (!doc_) {
        found << QStringLiteral("Es ist kein XML-Dokument geladen.");
    } else if (!QFileInfo(schemaPath).isFile()) {
        found << QStringLiteral("Die Schemadatei \"%1\" wurde nicht gefunden.").arg(schemaPath);
    } else {
        // One collector spans both reading the schema and validating, and its messages are fetched
        // after both, so a faulty schema is explained too.
        XmlErrorCollector errors;
        const QByteArray path = QFile::encodeName(schemaPath);
        xmlSchemaParserCtxtPtr parser = xmlSchemaNewParserCtxt(path.constData());
        xmlSchemaPtr schema = parser ? xmlSchemaParse(parser) : nullptr;
        if (parser)
            xmlSchemaFreeParserCtxt(parser);
        if (schema == nullptr) {
            found << QStringLiteral("Die Schemadatei \"%1\" ist fehlerhaft.").arg(schemaPath);
        } else {
            xmlSchemaValidCtxtPtr validator = xmlSchemaNewValidCtxt(schema);
            // libxml2 returns 0 for a valid document, a positive code for an invalid one and a
            // negative one for an internal error; only 0 counts as valid.
            valid = validator != nullptr && xmlSchemaValidateDoc(validator, doc_.get()) == 0;
            if (validator)
                xmlSchemaFreeValidCtxt(validator);
            xmlSchemaFree(schema);
        }
        found << errors.Messages();
    }
    // The caller's list is replaced, not extended, so messages of an earlier call do not remain.
    if (messages)
        *messages = found;
    return valid;
}

} // namespace kvx
