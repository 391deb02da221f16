/*
 * Checks that XML documents keep their content through building, saving and loading, and that
 * damaged or dangerous input is refused with a usable message. Most tests build a tree or take
 * literal bytes, pass them through a save or load, and compare texts, nodes or exact bytes. Files
 * go into a temporary folder that belongs to the single test. Failing loads start from a document
 * with a known root, which must still be there afterwards. The last tests hold the stream writer
 * to the tree: it must give the same bytes as a saved document and write no text that a load would
 * not take back.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QUrl>

#include "common/XmlTreeWriter.h"
#include "platform/XmlDocument.h"
#include "platform/XmlStreamWriter.h"

using kvx::XmlDocument;
using kvx::XmlEncoding;
using kvx::XmlNode;
using kvx::XmlSaveOptions;

namespace {

// A file that cannot be opened gives an empty array, so the caller's checks on the content fail
// instead of this helper.
QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Returns nothing because the ASSERT macros leave a function with a plain return, which a function
// with a result does not allow.
void WriteAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// The framework makes a new fixture object for each test, so the temporary folder is new each time
// and is removed with the object. File names may therefore repeat between tests.
class XmlDocumentTest : public ::testing::Test {
protected:
    // Just puts the path together and creates nothing, which the tests for missing files and
    // folders rely on.
    QString Path(const QString& name) const { return dir_.filePath(name); }

    // Saves the document, loads the file into a new document and returns that.
    XmlDocument SaveAndLoad(const XmlDocument& doc, const XmlSaveOptions& options = XmlSaveOptions()) {
        // Each call overwrites the same file, so the returned document must come from this save.
        // The checks are EXPECT because ASSERT cannot be used in a function that returns a value;
        // after a failure the caller gets whatever the load left and goes on.
        QString error;
        EXPECT_TRUE(doc.SaveFile(Path("roundtrip.xml"), options, &error)) << error.toStdString();
        XmlDocument loaded;
        EXPECT_TRUE(loaded.LoadFile(Path("roundtrip.xml"), &error)) << error.toStdString();
        return loaded;
    }

    QTemporaryDir dir_;
};

} // namespace

// Texts of the transfer file must come back exactly as written, whatever they
// hold: markup characters, the stored arrow "&lt;", line breaks of via lists,
// blanks at the ends, characters that ISO-8859-1 cannot hold.
TEST_F(XmlDocumentTest, TextsSurviveSaveAndLoadInBothEncodings) {
    // A parser turns a plain CR LF into a single line feed, and in attributes it also turns line
    // breaks and tabs into blanks. These texts come back whole only if the writer puts such
    // characters down as character references.
    const QString texts[] = {
        QStringLiteral("&lt;"),
        QStringLiteral("&gt;"),
        QStringLiteral("<"),
        QStringLiteral("a & b \"c\" 'd' > e"),
        QStringLiteral("]]>"),
        QStringLiteral("  Gleis 5  "),
        QStringLiteral("Hamburg\r\nBerlin\r\n"),
        QStringLiteral("line\nbreak\ttab"),
        QStringLiteral("Łódź, 5 €, Straße, Ärger"),
        QStringLiteral("Emoji \U0001F600 und Ω"),
        QString(),
    };
    for (XmlEncoding encoding : {XmlEncoding::Latin1, XmlEncoding::Utf8}) {
        XmlDocument doc = XmlDocument::Create("Header", encoding);
        for (const QString& text : texts) {
            XmlNode element = doc.Root().AppendElement("Text", text);
            // The same text goes into an attribute as well, where quotes and white space follow
            // other rules than in element content.
            element.SetAttribute("value", text);
        }
        const XmlDocument loaded = SaveAndLoad(doc);
        int i = 0;
        for (XmlNode element : loaded.Root().ChildElements()) {
            // Stops before the array is read past its end, should the load bring back more
            // elements than were written.
            ASSERT_LT(i, int(std::size(texts)));
            EXPECT_EQ(element.Text(), texts[i]) << "element " << i;
            EXPECT_EQ(element.Attribute("value"), texts[i]) << "attribute " << i;
            ++i;
        }
        // The loop would also pass with too few elements; the count makes sure that none is
        // missing.
        EXPECT_EQ(i, int(std::size(texts)));
    }
}

// The file stays pure ISO-8859-1 without losing a character: what the encoding has is written as
// one byte, anything else as a decimal reference. Here "ä" becomes the byte E4, while "ł" (U+0142)
// becomes &#322; and "€" (U+20AC) becomes &#8364;. A reader resolves the references, so the loaded
// text equals the one set.
TEST_F(XmlDocumentTest, Latin1FileKeepsOtherCharactersAsCharacterReferences) {
    XmlDocument doc = XmlDocument::Create("Header", XmlEncoding::Latin1);
    doc.Root().AppendElement("Name", QStringLiteral("Białystok ä 5 €"));
    ASSERT_TRUE(doc.SaveFile(Path("latin1.xml")));

    const QByteArray bytes = ReadAll(Path("latin1.xml"));
    EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>")) << bytes.constData();
    EXPECT_TRUE(bytes.contains("<Name>Bia&#322;ystok \xE4 5 &#8364;</Name>")) << bytes.constData();

    XmlDocument loaded;
    ASSERT_TRUE(loaded.LoadFile(Path("latin1.xml")));
    EXPECT_EQ(loaded.Encoding(), XmlEncoding::Latin1);
    EXPECT_EQ(loaded.Root().ChildElement("Name").Text(), QStringLiteral("Białystok ä 5 €"));
}

// The value is the four characters "&lt;", not a markup sign. Its ampersand has to be escaped
// again on saving, because a load undoes one level: "&amp;lt;" reads as "&lt;", whereas an
// unescaped "&lt;" would come back as "<".
TEST_F(XmlDocumentTest, StoredArrowIsEscapedOnceMoreOnDisk) {
    XmlDocument doc = XmlDocument::Create("WAGGON", XmlEncoding::Latin1);
    doc.Root().AppendElement("Type", "&lt;");
    const QByteArray bytes = doc.SaveToBytes();
    EXPECT_TRUE(bytes.contains("<Type>&amp;lt;</Type>")) << bytes.constData();
}

// XML 1.0 cannot hold these characters at all; writing them would give a file
// that can never be opened again.
TEST_F(XmlDocumentTest, ControlCharactersAreDroppedSoTheFileStaysReadable) {
    XmlDocument doc = XmlDocument::Create("Header", XmlEncoding::Latin1);
    // The literal is cut after each escape because a hexadecimal escape takes in all hex digits
    // that follow: "\x01b" in one piece would be a single character. The tab is a control
    // character too, but XML allows it and it must stay.
    doc.Root().AppendElement("Anno", QStringLiteral("a\x01"
                                                    "b\x0B"
                                                    "c\x1F"
                                                    "d\tok"));
    doc.Root().SetAttribute("a", QStringLiteral("x\x02y"));
    const XmlDocument loaded = SaveAndLoad(doc);
    EXPECT_EQ(loaded.Root().ChildElement("Anno").Text(), QStringLiteral("abcd\tok"));
    EXPECT_EQ(loaded.Root().Attribute("a"), QStringLiteral("xy"));
}

TEST_F(XmlDocumentTest, NewTransferDocumentHasDeclarationCommentAndSchemaLocation) {
    XmlDocument doc = XmlDocument::Create("Header", XmlEncoding::Latin1);
    // The comment is added after the root exists and still stands before it in the file, as the
    // expected bytes and the sibling check below show.
    doc.AddComment(" Dies ist eine automatisch erstellte Datei - Bitte nicht aendern ");
    doc.SetSchemaLocation("wagenstand.xsd");
    XmlNode structure = doc.Root().AppendElement("STRUCTUREDATEN_0");
    structure.AppendElement("Version", "3.0.0.1");
    structure.AppendElement("Empty");

    const QByteArray bytes = doc.SaveToBytes();
    // The check covers the start of the file up to the root's opening tag. The xsi namespace has
    // to be declared there, since without it the prefix of the schema attribute would be
    // undefined.
    EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
                                 "<!-- Dies ist eine automatisch erstellte Datei - Bitte nicht aendern -->\n"
                                 "<Header xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                                 "xsi:noNamespaceSchemaLocation=\"wagenstand.xsd\">"))
        << bytes.constData();

    XmlDocument loaded;
    ASSERT_TRUE(loaded.LoadBytes(bytes));
    XmlNode first = loaded.FirstChild();
    EXPECT_TRUE(first.IsComment());
    EXPECT_EQ(first.Text(),
              QStringLiteral(" Dies ist eine automatisch erstellte Datei - Bitte nicht aendern "));
    // The line break between the comment and the root makes no node, so the root follows the
    // comment directly.
    EXPECT_EQ(first.NextSibling(), loaded.Root());
    EXPECT_EQ(loaded.Root().Attribute("xsi:noNamespaceSchemaLocation"), QStringLiteral("wagenstand.xsd"));
    XmlNode version = loaded.Root().ChildElement("STRUCTUREDATEN_0").ChildElement("Version");
    EXPECT_EQ(version.Text(), QStringLiteral("3.0.0.1"));
    XmlNode empty = version.NextSiblingElement();
    EXPECT_TRUE(empty.NameIs("Empty"));
    EXPECT_TRUE(empty.Text().isEmpty());
    // An element appended without a text has no child at all, not even an empty text node.
    EXPECT_TRUE(empty.FirstChild().IsNull());
}

// Walks a mixed document by its nodes and by its elements. The first way meets comments and texts
// as well, the second skips them.
TEST_F(XmlDocumentTest, NavigationSeesElementsTextsAndCommentsInOrder) {
    XmlDocument doc;
    QString error;
    ASSERT_TRUE(doc.LoadBytes("<?xml version=\"1.0\"?>\n"
                              "<root a=\"1\" b=\"&amp;lt;\">\n"
                              "  <!--first-->\n"
                              "  <TRACK><No>Gleis 1</No></TRACK>\n"
                              "  text\n"
                              "  <Showcase/>\n"
                              "  <TRACK><No>Gleis 2</No><No>second</No></TRACK>\n"
                              "  <![CDATA[<raw>]]>\n"
                              "</root>\n",
                              &error))
        << error.toStdString();
    XmlNode root = doc.Root();
    EXPECT_EQ(root.Name(), QStringLiteral("root"));
    EXPECT_EQ(root.Attribute("a"), QStringLiteral("1"));
    // The file holds "&amp;lt;", which is resolved once and not a second time.
    EXPECT_EQ(root.Attribute("b"), QStringLiteral("&lt;"));
    EXPECT_TRUE(root.HasAttribute("b"));
    EXPECT_FALSE(root.HasAttribute("c"));
    // A missing attribute gives a null string, so a caller can tell it from one that is present
    // but empty.
    EXPECT_TRUE(root.Attribute("c").isNull());

    QStringList kinds;
    for (XmlNode node = root.FirstChild(); node; node = node.NextSibling()) {
        // The line breaks and indents between the elements are text nodes as well; they are left
        // out so that the list shows just the nodes with content.
        if (node.NodeType() == XmlNode::Type::Text && node.Text().trimmed().isEmpty())
            continue;
        // Comments and texts answer with the names "#comment" and "#text", and a CDATA section
        // counts as a text. The text of an element joins those of its descendants without a
        // separator, hence "Gleis 2second" for a TRACK with two No elements.
        kinds << node.Name() + "=" + node.Text().trimmed();
    }
    EXPECT_EQ(kinds, QStringList({"#comment=first", "TRACK=Gleis 1", "#text=text",
                                  "Showcase=", "TRACK=Gleis 2second", "#text=<raw>"}));

    QStringList elements;
    for (XmlNode child : root.ChildElements())
        elements << child.Name();
    EXPECT_EQ(elements, QStringList({"TRACK", "Showcase", "TRACK"}));

    XmlNode secondTrack = root.ChildElement("Showcase").NextSiblingElement();
    EXPECT_EQ(secondTrack.ChildElement("No").Text(), QStringLiteral("Gleis 2")); // the first of that name
    EXPECT_EQ(secondTrack.Parent(), root);
    EXPECT_TRUE(root.Parent().IsNull());
    // A null node answers further calls with null nodes and empty texts, so a chain of lookups
    // needs no check in between.
    EXPECT_TRUE(root.ChildElement("Missing").ChildElement("Deeper").Text().isEmpty());
}

// The station export: UTF-8 with byte-order mark, tabs, CR LF after every line,
// empty elements written as opening and closing tag.
// The child index answers as ChildElement does: the first child element of
// the name, never a text, a comment or a prefixed element of the same local
// name, and null for a missing name or a parent that is no element.
TEST_F(XmlDocumentTest, ChildIndexFindsWhatChildElementFinds) {
    XmlDocument doc;
    // Written without line breaks on purpose of position: the prefixed element comes first and the
    // bare text "No" right after it, where the test picks it up later as the second node.
    ASSERT_TRUE(doc.LoadBytes("<r xmlns:x=\"urn:x\"><x:No>prefixed</x:No>No<!--No--><No>first</No>"
                              "<Nummer>n</Nummer><No>second</No><N>short</N><Leer/></r>"));
    const XmlNode root = doc.Root();
    const kvx::XmlChildIndex index(root);
    // "N" is a beginning of "No" and "Nummer", and "NoX" goes one letter beyond "No"; a lookup
    // that compared just the common length would confuse them. The empty name and "Fehlt" match no
    // element.
    for (const char* name : {"No", "Nummer", "N", "Leer", "Fehlt", "", "NoX"}) {
        const QString n = QString::fromLatin1(name);
        // Compares the nodes, not their texts, so the index has to return the very element
        // ChildElement finds; for a missing name both sides are null.
        EXPECT_EQ(index.Child(n), root.ChildElement(n)) << name;
    }
    EXPECT_EQ(index.Child(u"No").Text(), "first");
    EXPECT_TRUE(index.Child(u"Fehlt").IsNull());
    const XmlNode text = root.FirstChild().NextSibling();
    ASSERT_EQ(text.NodeType(), XmlNode::Type::Text);
    EXPECT_TRUE(kvx::XmlChildIndex(text).Child(u"No").IsNull()) << "a text has no children";
    EXPECT_TRUE(kvx::XmlChildIndex(XmlNode()).Child(u"No").IsNull());
}

// A large file read without its layout: the white space between elements
// makes no text nodes, but no value loses a character, however blank.
TEST_F(XmlDocumentTest, DroppingTheLayoutKeepsEveryValue) {
    // The reference &#13; followed by a real line feed reads as CR LF. Several values consist of
    // nothing but white space, just as the layout does; what sets them apart is that they are the
    // whole content of an element and do not stand between elements.
    const QByteArray bytes = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
                             "<Header>\n"
                             "\t<TRACK>\n"
                             "\t\t<Blank> </Blank>\n"
                             "\t\t<Tab>\t</Tab>\n"
                             "\t\t<Break>\n</Break>\n"
                             "\t\t<Return>&#13;\n</Return>\n"
                             "\t\t<Lines>K\xF6ln&#13;\n  D\xFCsseldorf&#13;\n</Lines>\n"
                             "\t\t<Padded>  x  </Padded>\n"
                             "\t\t<Empty/>\n"
                             "\t</TRACK>\n"
                             "</Header>\n";
    const struct {
        const char* element;
        QString text;
    } cases[] = {
        {"Blank", QStringLiteral(" ")},
        {"Tab", QStringLiteral("\t")},
        {"Break", QStringLiteral("\n")},
        {"Return", QStringLiteral("\r\n")},
        {"Lines", QStringLiteral("Köln\r\n  Düsseldorf\r\n")},
        {"Padded", QStringLiteral("  x  ")},
        {"Empty", QString()},
    };
    // The values must be the same in both modes; the modes may differ in the number of nodes
    // alone.
    for (const auto blanks : {XmlDocument::LayoutBlanks::Keep, XmlDocument::LayoutBlanks::Drop}) {
        XmlDocument doc;
        ASSERT_TRUE(doc.LoadBytes(bytes, nullptr, blanks));
        const XmlNode track = doc.Root().ChildElement("TRACK");
        for (const auto& c : cases)
            EXPECT_EQ(track.ChildElement(c.element).Text(), c.text) << c.element << " " << int(blanks);
        int nodes = 0;
        for (XmlNode child = track.FirstChild(); child; child = child.NextSibling())
            ++nodes;
        // Seven elements, and with the layout a text before each and one
        // after the last.
        EXPECT_EQ(nodes, blanks == XmlDocument::LayoutBlanks::Drop ? 7 : 15) << int(blanks);
        // With the layout kept, the first child of the root is the line break and tab before
        // TRACK; without it, TRACK itself comes first.
        EXPECT_EQ(doc.Root().FirstChild() == track, blanks == XmlDocument::LayoutBlanks::Drop);
    }
}

// A file larger than the chunks the parser is fed: values that straddle
// two chunks, umlauts and character references among them, read whole.
TEST_F(XmlDocumentTest, ALargeFileReadsWholeAcrossTheChunksItIsParsedIn) {
    QByteArray bytes = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<Header>\n";
    QStringList expected;
    // Grows the file to at least 300 KB. The run of "x" changes in length from 0 to 36, so the
    // entries have different lengths and a chunk's end falls on different places within them.
    for (int i = 0; bytes.size() < 300 * 1024; ++i) {
        // The expected text of the entry made below: for i = 38 both are "Köln 38 Grüße", CR LF
        // and a single "x". The file has the umlauts as ISO-8859-1 bytes and the CR as a
        // reference.
        const QString value =
            QStringLiteral("K\u00f6ln %1 Gr\u00fc\u00dfe\r\n").arg(i) + QString(i % 37, u'x');
        expected << value;
        // The "e" stands in a literal of its own, because "\xDFe" would be read as one escape.
        bytes += "\t<TRAIN><Dest>K\xF6ln " + QByteArray::number(i) + " Gr\xFC\xDF" + "e&#13;\n" +
                 QByteArray(i % 37, 'x') + "</Dest></TRAIN>\n";
    }
    bytes += "</Header>\n";
    for (const auto blanks : {XmlDocument::LayoutBlanks::Keep, XmlDocument::LayoutBlanks::Drop}) {
        XmlDocument doc;
        QString error;
        ASSERT_TRUE(doc.LoadBytes(bytes, &error, blanks)) << error.toStdString();
        EXPECT_EQ(doc.Encoding(), XmlEncoding::Latin1);
        QStringList read;
        for (XmlNode train : doc.Root().ChildElements())
            read << train.ChildElement("Dest").Text();
        // Comparing the whole lists also finds an entry that was lost, doubled or split in two.
        EXPECT_EQ(read, expected) << int(blanks);
    }
}

TEST_F(XmlDocumentTest, StationExportLayoutIsPossible) {
    XmlDocument doc = XmlDocument::Create("station", XmlEncoding::Utf8);
    doc.Root().AppendElement("shortcode", "XYZ");
    doc.Root().AppendElement("name", QStringLiteral("Köln & Umgebung"));
    // AppendElement returns the new element, so the second call puts "from" below "validity" and
    // not beside it.
    doc.Root().AppendElement("validity").AppendElement("from", "2024-12-15");
    doc.Root().AppendElement("anno");

    // Each option is set here because the expected bytes below depend on them: the tab per level,
    // CR LF after each line, the mark at the very start, and "<anno></anno>" in place of the short
    // form. An element that holds just text stays on one line, since line breaks inside it would
    // become part of its value.
    XmlSaveOptions options;
    options.indentString = "\t";
    options.crlf = true;
    options.byteOrderMark = true;
    options.expandEmptyElements = true;
    EXPECT_EQ(doc.SaveToBytes(options), QByteArray("\xEF\xBB\xBF"
                                                   "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                                                   "<station>\r\n"
                                                   "\t<shortcode>XYZ</shortcode>\r\n"
                                                   "\t<name>K\xC3\xB6ln &amp; Umgebung</name>\r\n"
                                                   "\t<validity>\r\n"
                                                   "\t\t<from>2024-12-15</from>\r\n"
                                                   "\t</validity>\r\n"
                                                   "\t<anno></anno>\r\n"
                                                   "</station>\r\n"));

    // A CR LF inside a text survives the line-end conversion unchanged.
    doc.Root().ChildElement("anno").SetText("A\r\nB");
    XmlDocument loaded;
    // Also shows that a load accepts the byte-order mark before the declaration.
    ASSERT_TRUE(loaded.LoadBytes(doc.SaveToBytes(options)));
    EXPECT_EQ(loaded.Root().ChildElement("anno").Text(), QStringLiteral("A\r\nB"));
    EXPECT_EQ(loaded.Root().ChildElement("name").Text(), QStringLiteral("Köln & Umgebung"));
}

// The message names the file and says in German what is wrong with it:
// libxml2's English words never reach the user.
TEST_F(XmlDocumentTest, DamagedInputGivesTheParserMessageAndKeepsTheDocument) {
    QByteArray png;
    {
        // The inner block closes the buffer before the bytes are used. It has to be open for
        // writing, as the image is encoded straight into it.
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        QImage(64, 64, QImage::Format_RGB32).save(&buffer, "PNG");
    }
    struct Case {
        const char* name;
        QByteArray bytes;
        // Compared as a beginning, so a case may give just the part that is certain; the last one
        // asks for no more than "Zeile".
        QString expected; // the line below "... ist keine lesbare XML-Datei."
    };
    const Case cases[] = {
        {"mismatched tag", "<?xml version=\"1.0\"?>\n<a>\n<b></a>",
         "Zeile 3: Ein Element wird mit dem Namen eines anderen geschlossen."},
        {"cut off", "<?xml version=\"1.0\"?>\n<Header><TRACK><No>Gleis",
         "Zeile 2: Die Datei endet, bevor alle Elemente geschlossen sind."},
        {"empty file", "", "Sie ist leer."},
        {"blanks only", " \r\n\t", "Sie ist leer."},
        {"no xml at all", "just some text", "Zeile 1: Der Text beginnt nicht mit einem XML-Element."},
        {"binary", QByteArray("\x00\x01\x02\xFF\xFE", 5),
         "Sie enthält Binärdaten (etwa ein Bild oder ein Archiv), keinen XML-Text."},
        {"a picture", png, "Sie enthält Binärdaten (etwa ein Bild oder ein Archiv), keinen XML-Text."},
        {"bad UTF-8", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><a>\xC3\x28</a>",
         "Zeile 1: Der Text enthält Zeichen, die in der angegebenen Zeichenkodierung ungültig sind."},
        {"two roots", "<a/><b/>", "Zeile 1: Nach dem Ende des Hauptelements folgt weiterer Text."},
        {"an undefined entity", "<a>&foo;</a>",
         "Zeile 1: Ein \"&\" steht ohne gültige Zeichenreferenz im Text."},
        {"a byte the declared encoding does not have",
         "<?xml version=\"1.0\" encoding=\"US-ASCII\"?>\n<a>\n\xE4</a>", "Zeile"},
    };
    for (const Case& c : cases) {
        // The document has a root and an encoding before the load, so the checks at the end of the
        // loop can show that a failed load changes neither.
        XmlDocument doc = XmlDocument::Create("Kept", XmlEncoding::Latin1);
        const QString path = Path(QString::fromLatin1(c.name) + ".xml");
        WriteAll(path, c.bytes);
        QString error;
        EXPECT_FALSE(doc.LoadFile(path, &error)) << c.name;
        const QString head = QStringLiteral("Die Datei \"%1\" ist keine lesbare XML-Datei.\n").arg(path);
        EXPECT_TRUE(error.startsWith(head + c.expected)) << c.name << ": " << error.toStdString();
        // The search for English words starts after the path, which contains the name of the case:
        // "mismatched tag" would otherwise be found as the word "tag".
        const QString reason = error.mid(head.size());
        for (const char* english : {"Document", "document", "tag", "content", "Input", "Entity", "error"})
            EXPECT_FALSE(reason.contains(QLatin1String(english))) << c.name << ": " << error.toStdString();
        EXPECT_EQ(doc.Root().Name(), QStringLiteral("Kept")) << c.name;
        EXPECT_EQ(doc.Encoding(), XmlEncoding::Latin1) << c.name;
    }

    XmlDocument doc;
    QString error;
    EXPECT_FALSE(doc.LoadFile(Path("does-not-exist.xml"), &error));
    EXPECT_TRUE(error.contains("nicht gefunden")) << error.toStdString();
    // A document that was null before the failed load is still null, not half filled.
    EXPECT_TRUE(doc.IsNull());

    // A folder under the name of the file.
    QDir().mkpath(Path("Ordner.xml"));
    EXPECT_FALSE(doc.LoadFile(Path("Ordner.xml"), &error));
    EXPECT_EQ(error,
              QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden. Unter diesem Namen steht ein "
                             "Ordner, keine Datei.")
                  .arg(Path("Ordner.xml")));
}

// Two outcomes are accepted, a refused file or one that loads with its outside references
// unresolved. In neither may the content of the other files turn up, be it in the tree, in the
// saved bytes or in the error message.
TEST_F(XmlDocumentTest, LoadingNeverFetchesExternalEntitiesOrDtds) {
    WriteAll(Path("secret.txt"), "TOP-SECRET");
    WriteAll(Path("defaults.dtd"), "<!ATTLIST root injected CDATA \"from-dtd\">\n"
                                   "<!ENTITY fromDtd \"DTD-TEXT\">\n");
    // A proper file URL to an existing file, so a parser that did resolve the entity would find it
    // and the test would notice.
    const QString secretUrl = QUrl::fromLocalFile(Path("secret.txt")).toString();
    WriteAll(Path("xxe.xml"), QStringLiteral("<?xml version=\"1.0\"?>\n"
                                             "<!DOCTYPE root SYSTEM \"defaults.dtd\" [\n"
                                             "  <!ENTITY secret SYSTEM \"%1\">\n"
                                             "]>\n"
                                             "<root><a>&secret;</a><b>x</b></root>\n")
                                  .arg(secretUrl)
                                  .toUtf8());
    XmlDocument doc;
    QString error;
    if (doc.LoadFile(Path("xxe.xml"), &error)) {
        EXPECT_FALSE(doc.Root().Text().contains("TOP-SECRET"));
        EXPECT_FALSE(doc.SaveToBytes().contains("TOP-SECRET"));
        // The attribute is a default declared in the DTD, so its presence would mean that the DTD
        // was read.
        EXPECT_FALSE(doc.Root().HasAttribute("injected"));
        // A document that loads in spite of the reference must still give its other values.
        EXPECT_EQ(doc.Root().ChildElement("b").Text(), QStringLiteral("x"));
    } else {
        EXPECT_FALSE(error.contains("TOP-SECRET"));
    }
}

TEST_F(XmlDocumentTest, EntityExpansionBombIsRefused) {
    QByteArray bomb =
        "<?xml version=\"1.0\"?>\n<!DOCTYPE r [\n<!ENTITY e0 \"lollollollollollollollollollol\">\n";
    // Each entity names the one before it ten times, so &e10; stands for ten to the tenth copies
    // of e0, although the input is smaller than a kilobyte. It has to be refused before it is
    // expanded, or memory would run out.
    for (int i = 1; i <= 10; ++i) {
        bomb += "<!ENTITY e" + QByteArray::number(i) + " \"";
        for (int k = 0; k < 10; ++k)
            bomb += "&e" + QByteArray::number(i - 1) + ";";
        bomb += "\">\n";
    }
    bomb += "]>\n<r>&e10;</r>\n";
    XmlDocument doc;
    QString error;
    EXPECT_FALSE(doc.LoadBytes(bomb, &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(XmlDocumentTest, EncodingComesFromTheDeclaration) {
    XmlDocument latin1;
    // The name of the encoding is in lower case here, in contrast to what a save writes, and is
    // recognised all the same.
    ASSERT_TRUE(latin1.LoadBytes("<?xml version=\"1.0\" encoding=\"iso-8859-1\"?><a>\xE4\xDF</a>"));
    EXPECT_EQ(latin1.Encoding(), XmlEncoding::Latin1);
    EXPECT_EQ(latin1.Root().Text(), QStringLiteral("äß"));

    XmlDocument utf8;
    // Without a declaration the bytes are read as UTF-8, the default of XML: C3 A4 is the single
    // character "ä".
    ASSERT_TRUE(utf8.LoadBytes("<a>\xC3\xA4</a>"));
    EXPECT_EQ(utf8.Encoding(), XmlEncoding::Utf8);
    EXPECT_EQ(utf8.Root().Text(), QStringLiteral("ä"));
    // Changes how the next save writes the text, not the text itself: "ä" came in as two bytes and
    // goes out as the one byte E4.
    utf8.SetEncoding(XmlEncoding::Latin1);
    EXPECT_TRUE(utf8.SaveToBytes().contains("<a>\xE4</a>"));
}

// Saving does not create missing folders. It fails, names the full path in the message and leaves
// no file behind.
TEST_F(XmlDocumentTest, SaveFileReportsAFolderThatDoesNotExist) {
    XmlDocument doc = XmlDocument::Create("Header", XmlEncoding::Latin1);
    QString error;
    const QString path = Path("missing/folder/file.xml");
    EXPECT_FALSE(doc.SaveFile(path, XmlSaveOptions(), &error));
    EXPECT_TRUE(error.contains(path)) << error.toStdString();
    EXPECT_FALSE(QFile::exists(path));
}

// Takes one document through a valid and an invalid state, then tries a schema that is itself
// damaged and one that does not exist. A schema that cannot be used counts as a failure, never as
// "nothing to complain about".
TEST_F(XmlDocumentTest, ValidatesAgainstASchema) {
    WriteAll(Path("test.xsd"), "<?xml version=\"1.0\"?>\n"
                               "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">\n"
                               "  <xs:element name=\"Header\">\n"
                               "    <xs:complexType><xs:sequence>\n"
                               "      <xs:element name=\"Version\" type=\"xs:string\"/>\n"
                               "      <xs:element name=\"Count\" type=\"xs:integer\" minOccurs=\"0\"/>\n"
                               "    </xs:sequence></xs:complexType>\n"
                               "  </xs:element>\n"
                               "</xs:schema>\n");
    XmlDocument doc = XmlDocument::Create("Header", XmlEncoding::Latin1);
    // The schema does not declare this attribute, yet the document is valid: XML Schema allows the
    // schema location attributes on any element.
    doc.SetSchemaLocation("test.xsd");
    doc.Root().AppendElement("Version", "3.0.0.1");
    QStringList messages;
    EXPECT_TRUE(doc.Validate(Path("test.xsd"), &messages)) << messages.join("\n").toStdString();
    EXPECT_TRUE(messages.isEmpty());

    // Count is optional and may follow Version, so its place is correct; what breaks the rule is
    // the value, as "viele" is no integer.
    doc.Root().AppendElement("Count", "viele");
    EXPECT_FALSE(doc.Validate(Path("test.xsd"), &messages));
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_TRUE(messages.join("\n").contains("Count")) << messages.join("\n").toStdString();

    WriteAll(Path("broken.xsd"), "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\"><xs:element");
    EXPECT_FALSE(doc.Validate(Path("broken.xsd"), &messages));
    EXPECT_FALSE(messages.isEmpty());

    EXPECT_FALSE(doc.Validate(Path("none.xsd"), &messages));
    // The list still held messages from the calls before. Exactly one entry means that Validate
    // starts it afresh and does not append.
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().contains("nicht gefunden"));
}

// The streamed document is byte for byte what XmlDocument saves of the same
// document built as a tree, in both encodings and with every layout option:
// declaration, byte-order mark, comment, schema location, nested, empty and
// text elements, numbers, and texts that need escapes or references.
TEST_F(XmlDocumentTest, StreamWriterWritesWhatTheSavedTreeHolds) {
    const QString texts[] = {
        QStringLiteral("<&>\"'"),    QStringLiteral("a\r\nb\tc"),
        QString::fromUtf16(u"\x01"), QStringLiteral("Łódź € \U0001F600 ä"),
        QString(QChar(0xDC00)),      QString(),
    };
    // Knows just the XmlWriter interface, so the tree writer and the stream writer receive the
    // same calls. The root is left out because the tree writer is given an existing one, while the
    // stream side opens its own.
    const auto write = [&](kvx::XmlWriter& out) {
        // An empty text and an element closed without content have to come out alike in both
        // writers, also when empty elements are expanded.
        out.TextElement(QLatin1StringView("Leer"), QString());
        out.StartElement(QLatin1StringView("Ohne"));
        out.EndElement();
        out.StartElement(QLatin1StringView("Liste"));
        for (const QString& text : texts) {
            out.StartElement(QLatin1StringView("Eintrag"));
            out.TextElement(QLatin1StringView("Text"), text);
            // Gives negative numbers and, for the empty text, zero: "a\r\nb\tc" has six characters
            // and is written as -6.
            out.NumberElement(QLatin1StringView("Zahl"), -text.size());
            out.EndElement();
        }
        out.EndElement();
    };
    XmlSaveOptions options;
    XmlSaveOptions tabsAndCrLf;
    tabsAndCrLf.indentString = "\t";
    tabsAndCrLf.crlf = true;
    XmlSaveOptions bomAndExpanded;
    bomAndExpanded.byteOrderMark = true;
    bomAndExpanded.expandEmptyElements = true;
    for (const XmlEncoding encoding : {XmlEncoding::Latin1, XmlEncoding::Utf8}) {
        // Three sets of options: the defaults, tabs with CR LF, and the mark with expanded empty
        // elements. Together with two encodings that makes six comparisons.
        for (const XmlSaveOptions& o : {options, tabsAndCrLf, bomAndExpanded}) {
            XmlDocument doc = XmlDocument::Create(QStringLiteral("Wurzel"), encoding);
            doc.AddComment(QStringLiteral(" Kommentar "));
            doc.SetSchemaLocation(QStringLiteral("schema.xsd"));
            kvxtest::XmlTreeWriter tree(doc.Root());
            write(tree);

            QByteArray streamed;
            // The writer passes its output on in pieces to this function, which collects them;
            // returning true tells it that the bytes were taken.
            kvx::XmlStreamWriter out(
                [&](const char* data, qsizetype size) {
                    streamed.append(data, size);
                    return true;
                },
                encoding, o);
            // A stream cannot go back, so the calls follow the order of the file. The schema
            // location is an attribute of the root and has to come right after its StartElement,
            // before any content.
            out.WriteDeclaration();
            out.WriteComment(u" Kommentar ");
            out.StartElement(QLatin1StringView("Wurzel"));
            out.WriteSchemaLocation(u"schema.xsd");
            write(out);
            out.EndElement();
            // Must come before the comparison, since the writer may still hold bytes it has not
            // passed on.
            ASSERT_TRUE(out.Flush());
            EXPECT_EQ(streamed, doc.SaveToBytes(o)) << int(encoding) << " " << o.crlf << o.byteOrderMark;
        }
    }
}

// A document that declares entities is refused, with the line of the first
// declaration, however few references it makes: a reference would be
// expanded again at every read of its text, and none of our files declares
// one. A document type without entities still loads.
TEST_F(XmlDocumentTest, ADocumentThatDeclaresEntitiesIsRefused) {
    struct Case {
        const char* name;
        QByteArray bytes;
        int line; // of the first declaration; 0: the document loads
    };
    const QByteArray head = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n";
    const Case cases[] = {
        {"general entity", head + "<!DOCTYPE Header [\n<!ENTITY x \"Gleis 1\">\n]>\n<Header>&x;</Header>", 3},
        {"declared, never used", head + "<!DOCTYPE Header [\n\n<!ENTITY x \"y\">]><Header/>", 4},
        {"parameter entity", head + "<!DOCTYPE Header [<!ENTITY % p \"y\">]><Header/>", 2},
        {"document type without entities",
         head + "<!DOCTYPE Header [<!ELEMENT Header ANY>]><Header>a</Header>", 0},
        {"document type naming a file", head + "<!DOCTYPE Header SYSTEM \"fehlt.dtd\"><Header>a</Header>", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        XmlDocument doc = XmlDocument::Create("Kept", XmlEncoding::Latin1);
        QString error;
        const bool loaded = doc.LoadBytes(c.bytes, &error);
        EXPECT_EQ(loaded, c.line == 0) << error.toStdString();
        // Both cases that load have "a" as their content. One names a DTD file that does not
        // exist, which is no error because it is not fetched.
        if (c.line == 0) {
            EXPECT_EQ(doc.Root().Text(), QStringLiteral("a"));
            continue;
        }
        // The refused document must not have replaced the one that was there.
        EXPECT_EQ(doc.Root().Name(), QStringLiteral("Kept"));
        EXPECT_TRUE(error.contains(QStringLiteral("Zeile %1: Die Datei deklariert Entitäten").arg(c.line)))
            << error.toStdString();
    }
}

// What the stream writer writes, a load reads: a text up to the reader's
// limit, counted in bytes of UTF-8 as the text is stored once read, comes
// back whole; a longer one is refused and written empty, and the writer
// says which element held it.
TEST_F(XmlDocumentTest, StreamWriterRefusesTextsALoadWouldNotTakeBack) {
    // Taken from the reader's class, so writer and test follow the same limit as the load.
    constexpr qsizetype kMax = XmlDocument::kMaxTextBytes;
    struct Case {
        const char* name;
        QString text;
        bool written;
    };
    // The cases lie directly on both sides of the limit. "ä" is one byte in the ISO-8859-1 file
    // but counts as two: half the limit in umlauts fits exactly, one more goes over by two bytes.
    // A CR is written as a reference of five bytes and still counts as one, since that is what the
    // reader stores.
    const Case cases[] = {
        {"ASCII at the limit", QString(kMax, u'x'), true},
        {"ASCII one beyond", QString(kMax + 1, u'x'), false},
        {"umlauts take two bytes", QString(kMax / 2, u'ä'), true},
        {"one umlaut beyond", QString(kMax / 2 + 1, u'ä'), false},
        {"a line break and a CR count once", QString(kMax - 2, u'x') + QStringLiteral("\n\r"), true},
        {"dropped control characters count nothing", QString(kMax, u'x') + QChar(0x01), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray bytes;
        kvx::XmlStreamWriter out(
            [&](const char* data, qsizetype size) {
                bytes.append(data, size);
                return true;
            },
            XmlEncoding::Latin1);
        out.WriteDeclaration();
        out.StartElement(QLatin1StringView("Header"));
        out.TextElement(QLatin1StringView("Anno"), c.text);
        out.EndElement();
        // A refused text is no failure of the output: Flush still succeeds, and the caller learns
        // of the loss from Refusal alone.
        ASSERT_TRUE(out.Flush());
        EXPECT_EQ(out.Refusal().isEmpty(), c.written) << out.Refusal().toStdString();

        XmlDocument doc;
        QString error;
        // The load must succeed in the refused cases too, because the element is there, just
        // empty.
        ASSERT_TRUE(doc.LoadBytes(bytes, &error)) << error.toStdString();
        const QString read = doc.Root().ChildElement("Anno").Text();
        if (c.written) {
            QString expected = c.text;
            // The control character is never written, so it is taken out of the expected text; the
            // other cases have none and stay as they are.
            expected.remove(QChar(0x01));
            // Compares inside EXPECT_TRUE and reports the sizes, as EXPECT_EQ would print two
            // texts of millions of characters on failure.
            EXPECT_TRUE(read == expected) << read.size() << " of " << expected.size() << " characters";
        } else {
            EXPECT_TRUE(read.isEmpty());
            EXPECT_TRUE(out.Refusal().startsWith(QStringLiteral("Der Text des Elements Anno ist mit ")))
                << out.Refusal().toStdString();
            EXPECT_TRUE(out.Refusal().contains(QStringLiteral("höchstens 10.000.000 Byte")))
                << out.Refusal().toStdString();
        }
    }
}
