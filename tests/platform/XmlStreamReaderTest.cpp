#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <libxml/tree.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <span>
#include <stdexcept>
#include <string_view>

#include "platform/FileFaults.h"
#include "platform/XmlDocument.h"
#include "platform/XmlNameIndex.h"
#include "platform/XmlStreamReader.h"

using kvx::XmlDocument;
using kvx::XmlNode;
using kvx::XmlStreamReader;

namespace {

// Elements and texts in document order, the same for a tree and a stream:
// "<name>", 'text', "</>"; texts between two element boundaries are one
// text (comments, which the stream does not tell, in between or not).
class Dump : public XmlStreamReader::Handler {
public:
    void StartElement(QUtf8StringView name) override {
        FlushText();
        out_ += u'<' + name.toString() + u'>';
    }
    void Text(QUtf8StringView text) override { text_ += text.toString(); }
    void EndElement() override {
        FlushText();
        out_ += QStringLiteral("</>");
    }

    // The same from the tree.
    void Walk(XmlNode element) {
        StartElement(QUtf8StringView(element.Name().toUtf8()));
        for (XmlNode child = element.FirstChild(); child; child = child.NextSibling()) {
            if (child.IsElement())
                Walk(child);
            else if (child.NodeType() == XmlNode::Type::Text)
                Text(QUtf8StringView(child.Text().toUtf8()));
        }
        EndElement();
    }

    const QString& Out() const { return out_; }

private:
    void FlushText() {
        if (!text_.isEmpty())
            out_ += u'\'' + text_ + u'\'';
        text_.clear();
    }

    QString out_;
    QString text_;
};

// Where two dumps part, with some text around it: a large text's dumps are
// too long to show whole.
std::string FirstDifference(const QString& a, const QString& b) {
    qsizetype at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at])
        ++at;
    if (at == a.size() && at == b.size())
        return {};
    const qsizetype from = std::max<qsizetype>(0, at - 60);
    return QStringLiteral("at %1:\n  %2\n  %3").arg(at).arg(a.mid(from, 120), b.mid(from, 120)).toStdString();
}

struct Outcome {
    bool read = false;
    QString error;
    QString dump;
};

class XmlStreamReaderTest : public ::testing::Test {
protected:
    QString Write(const QByteArray& bytes) {
        const QString path = dir_.filePath(QStringLiteral("in.xml"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        EXPECT_EQ(file.write(bytes), bytes.size());
        return path;
    }

    // What the reader's tree holds of the file (blanks between elements
    // dropped), and what the stream tells of it.
    static Outcome FromTree(const QString& path) {
        Outcome outcome;
        XmlDocument document;
        outcome.read = document.LoadFile(path, &outcome.error, XmlDocument::LayoutBlanks::Drop);
        if (outcome.read) {
            Dump dump;
            dump.Walk(document.Root());
            outcome.dump = dump.Out();
        }
        return outcome;
    }
    static Outcome FromStream(const QString& path) {
        Outcome outcome;
        Dump dump;
        outcome.read = XmlStreamReader::ReadFile(path, dump, &outcome.error);
        if (outcome.read)
            outcome.dump = dump.Out();
        return outcome;
    }

    QTemporaryDir dir_;
};

// A text that is large and laid out as the transfer files are: a tab per
// level, CR LF, many pieces of 64 KiB, white space and texts that cross the
// pieces' borders.
QByteArray LargeLaidOutText() {
    QByteArray text = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<Header>\r\n";
    for (int i = 0; i < 4000; ++i) {
        text +=
            "\t<TRAIN>\r\n\t\t<No>" + QByteArray::number(i) + "</No>\r\n\t\t<Dest>M\xFCnchen Hbf</Dest>\r\n";
        text += "\t\t<Leer></Leer>\r\n\t\t<Blank>" + QByteArray(i % 7, ' ') + "</Blank>\r\n\t</TRAIN>\r\n";
    }
    return text + "</Header>\r\n";
}

// White space between elements in runs of every length up to some
// thousand characters, which libxml2 reads in several pieces: each run is
// layout or text as a whole.
QByteArray LongBlankRuns() {
    QByteArray text = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<a>";
    for (int n = 0; n < 1500; n += 37) {
        text += "<b>" + QByteArray::number(n) + "</b>" + QByteArray(n, ' ') + "\n";
        text += "<c>" + QByteArray(n, '\t') + "</c>";
    }
    text += "<m>x" + QByteArray(900, ' ') + "<y/>" + QByteArray(900, ' ') + "</m>";
    text += "<n>" + QByteArray(900, ' ') + "\xE4<y/>" + QByteArray(900, ' ') + "&#32;<y/></n>";
    return text + "</a>";
}

} // namespace

// The stream tells exactly what the tree holds, and refuses what the tree
// refuses with the same message: layout blanks between elements dropped,
// every other text kept whole, wherever libxml2 keeps it.
TEST_F(XmlStreamReaderTest, TellsWhatTheTreeHoldsAndRefusesWhatItRefuses) {
    struct Case {
        const char* name;
        QByteArray bytes;
        bool read;
    };
    const Case cases[] = {
        {"a transfer file's layout",
         "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<!-- c "
         "-->\r\n<Header>\r\n\t<S>\r\n\t\t<No>Gleis "
         "1</No>\r\n\t\t<Leer></Leer>\r\n\t\t<Blank>  </Blank>\r\n\t\t<Ziel>M\xFCnchen</Ziel>\r\n\t</S>\r\n"
         "</Header>\r\n",
         true},
        {"blanks around a comment", "<a><No>  <!-- x -->  </No><Z> <!--y-->z </Z></a>", true},
        {"mixed content", "<a><No>12<x/> </No><M> <x/>12</M><P> <x/> </P><Q>q <x/> <y/> </Q></a>", true},
        {"preserved space", "<a xml:space=\"preserve\">\n  <b> </b>\n  <c/>\n</a>", true},
        {"CDATA and character references",
         "<a>\n<b/><![CDATA[  ]]>\n<c/>&#32;\n<d/>&amp; <e/><![CDATA[x]]></a>", true},
        {"blank CDATA between elements", "<a><b/><![CDATA[ ]]><c/>\n<d/>&#32;<e/>\n<f/></a>", true},
        {"Latin-1 letters beside blanks",
         "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>\xE4\xF6 <b/> \xFC<c/>\n \xE4\n<d/></a>", true},
        {"prefixed names", "<r xmlns:x=\"urn:x\"><x:No>p</x:No><No>q</No></r>", true},
        {"a DTD without entities",
         "<!DOCTYPE a [<!ELEMENT a (b)*><!ELEMENT b (#PCDATA)>]>\n<a>\n <b> x </b>\n</a>", true},
        {"processing instructions", "<a> <?pi x?> <b/> <?pi y?>t</a>", true},
        {"many pieces", LargeLaidOutText(), true},
        {"long blank runs", LongBlankRuns(), true},
        {"Latin-1 declared in small letters and single quotes",
         "<?xml version='1.0' encoding='iso-8859-1'?><a>\xE4\x80\x9F\xFF<b> \xDF </b></a>", true},
        {"Latin-1 declared with blanks around the equals sign",
         "<?xml version=\"1.0\" encoding = \"ISO-8859-1\" standalone=\"yes\"?>\n<a>\xE4</a>", true},
        {"Latin-1 named in the wrong place",
         "<?xml version=\"1.0\" x=\"1\" encoding=\"ISO-8859-1\"?><a>\xE4</a>", false},
        {"Latin-1 named in the version", "<?xml version=\"1.0 encoding='ISO-8859-1'\"?><a>\xE4</a>", false},
        {"UTF-8 with its mark", "\xEF\xBB\xBF<a>\n <b>\xC3\xA4</b>\n</a>", true},
        {"UTF-16", QByteArray("\xFF\xFE<\0a\0>\0 \0<\0b\0/\0>\0\xE4\0<\0/\0a\0>\0", 28), true},
        {"a declared entity", "<?xml version=\"1.0\"?>\n<!DOCTYPE a [\n<!ENTITY e \"x\">\n]>\n<a>&e;</a>",
         false},
        {"an undefined entity", "<a>&foo;</a>", false},
        {"mismatched tag", "<?xml version=\"1.0\"?>\n<a>\n<b></a>", false},
        {"cut off", "<?xml version=\"1.0\"?>\n<Header><TRACK><No>Gleis", false},
        {"cut off after many pieces", LargeLaidOutText().left(200000), false},
        {"empty", "", false},
        {"blanks only", " \r\n\t", false},
        {"binary", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), false},
        {"two roots", "<a/><b/>", false},
        {"bad UTF-8", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><a>\xC3\x28</a>", false},
        // Letters beyond ASCII reach libxml2's text in small runs, which a
        // tree joins up to its limit of one text.
        {"a text beyond libxml2's limit", "<a>" + QByteArray("\xC3\xA4").repeated(5'000'001) + "</a>", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = Write(c.bytes);
        const Outcome tree = FromTree(path);
        const Outcome stream = FromStream(path);
        EXPECT_EQ(tree.read, c.read) << tree.error.toStdString();
        EXPECT_EQ(stream.read, tree.read);
        EXPECT_EQ(stream.error, tree.error);
        EXPECT_EQ(FirstDifference(stream.dump, tree.dump), "") << "stream, then tree";
    }
}

TEST_F(XmlStreamReaderTest, TextInMemoryReadsAsTheFile) {
    struct Counter : XmlStreamReader::Handler {
        void StartElement(QUtf8StringView) override { ++elements; }
        void Text(QUtf8StringView text) override { bytes += text.size(); }
        void EndElement() override {}
        int elements = 0;
        qsizetype bytes = 0;
    };
    Counter fromBytes;
    QString error;
    ASSERT_TRUE(XmlStreamReader::ReadBytes(LargeLaidOutText(), fromBytes, &error)) << error.toStdString();
    EXPECT_EQ(fromBytes.elements, 1 + 4000 * 5);
    EXPECT_FALSE(XmlStreamReader::ReadBytes("<a><b></a>", fromBytes, &error));
    EXPECT_EQ(error,
              QStringLiteral("Der Text ist kein lesbares XML.\nZeile 1: Ein Element wird mit dem Namen eines "
                             "anderen geschlossen."));

    const QString missing = dir_.filePath(QStringLiteral("fehlt.xml"));
    EXPECT_FALSE(XmlStreamReader::ReadFile(missing, fromBytes, &error));
    EXPECT_EQ(
        error,
        QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden. Sie wurde nicht gefunden.").arg(missing));
}

// A handler's exception ends the read and reaches the caller past libxml2.
TEST_F(XmlStreamReaderTest, AnExceptionOfTheHandlerEndsTheRead) {
    struct Thrower : XmlStreamReader::Handler {
        void StartElement(QUtf8StringView name) override {
            ++started;
            if (name == "stop")
                throw std::runtime_error("stop");
        }
        void Text(QUtf8StringView) override {}
        void EndElement() override {}
        int started = 0;
    };
    Thrower thrower;
    EXPECT_THROW(XmlStreamReader::ReadBytes("<a><b/><stop/><c/><d/></a>", thrower), std::runtime_error);
    EXPECT_EQ(thrower.started, 3) << "nothing after the exception";
}

namespace {

// The index of each element's name, as a handler of named elements is told.
struct Indices : XmlStreamReader::NamedHandler {
    void StartElement(int name) override { out.append(name); }
    void Text(QUtf8StringView text) override { texts += text.toString(); }
    void EndElement() override {}
    QList<int> out;
    QString texts;
};

// The same found by the names' texts from a handler of names.
struct ByText : XmlStreamReader::Handler {
    explicit ByText(std::span<const std::string_view> names) : names(names) {}
    void StartElement(QUtf8StringView name) override {
        const std::string_view text(name.data(), size_t(name.size()));
        const auto found = std::find(names.begin(), names.end(), text);
        out.append(found == names.end() ? -1 : int(found - names.begin()));
    }
    void Text(QUtf8StringView text) override { texts += text.toString(); }
    void EndElement() override {}
    std::span<const std::string_view> names;
    QList<int> out;
    QString texts;
};

} // namespace

// A handler of named elements is told what a comparison of the names'
// texts tells: qualified names as written, the same name however often it
// comes and in whichever piece of the file, texts split across pieces whole.
TEST_F(XmlStreamReaderTest, NamedElementsAreTheNamesAsWritten) {
    static constexpr std::string_view kNames[] = {"No", "TRAIN", "x:No", "Dest", "Blank"};
    const QByteArray prefixed =
        "<r xmlns:x=\"urn:x\" xmlns:y=\"urn:y\"><No/><x:No/><y:No/><TRAIN/><No>1</No><Other/><x:No>2</x:No>"
        "<x:TRAIN/><No/></r>";
    QByteArray longText = "<a><Dest>" + QByteArray("\xC3\xA4x", 3).repeated(70'000) + "</Dest><No>";
    longText += QByteArray(100'000, 'n') + "</No></a>";
    struct Case {
        const char* name;
        QByteArray bytes;
        QList<int> first; // the indices told first
    };
    const Case cases[] = {
        {"prefixed names", prefixed, {-1, 0, 2, -1, 1, 0, -1, 2, -1, 0}},
        {"many pieces", LargeLaidOutText(), {-1, 1, 0, 3, -1, 4, 1, 0}},
        {"texts across pieces", longText, {-1, 3, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Indices named;
        ByText byText(kNames);
        QString error;
        ASSERT_TRUE(XmlStreamReader::ReadFile(Write(c.bytes), kNames, named, &error)) << error.toStdString();
        ASSERT_TRUE(XmlStreamReader::ReadBytes(c.bytes, byText, &error)) << error.toStdString();
        EXPECT_EQ(named.out.mid(0, c.first.size()), c.first);
        EXPECT_EQ(named.out, byText.out);
        EXPECT_EQ(named.texts, byText.texts);
    }
}

// A name is taken by its address only where the parse's dictionary keeps
// it: a name of another dictionary, or in a buffer that later holds another
// name, is found by its text every time.
TEST(XmlNameIndexTest, OnlyTheParsesOwnNamesAreTakenByTheirAddress) {
    static constexpr std::string_view kNames[] = {"No", "TRACK"};
    xmlDictPtr parse = xmlDictCreate();
    xmlDictPtr other = xmlDictCreate();
    const auto x = [](const char* text) { return reinterpret_cast<const xmlChar*>(text); };
    kvx::XmlNameIndex index(kNames);
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(index.IndexOf(parse, xmlDictLookup(parse, x("No"), -1), nullptr), 0);
        EXPECT_EQ(index.IndexOf(parse, xmlDictLookup(parse, x("TRACK"), -1), nullptr), 1);
        EXPECT_EQ(index.IndexOf(parse, xmlDictLookup(parse, x("Other"), -1), nullptr), -1);
        EXPECT_EQ(index.IndexOf(parse, xmlDictLookup(other, x("TRACK"), -1), nullptr), 1);
        EXPECT_EQ(index.IndexOf(nullptr, xmlDictLookup(parse, x("No"), -1), nullptr), 0);
    }
    xmlChar buffer[8] = "No";
    EXPECT_EQ(index.IndexOf(parse, buffer, nullptr), 0);
    std::memcpy(buffer, "TRACK", 6);
    EXPECT_EQ(index.IndexOf(parse, buffer, nullptr), 1);
    std::memcpy(buffer, "Nope", 5);
    EXPECT_EQ(index.IndexOf(parse, buffer, nullptr), -1);
    // Many names: the index grows and still finds the first ones.
    for (int i = 0; i < 500; ++i) {
        const QByteArray name = "N" + QByteArray::number(i);
        EXPECT_EQ(index.IndexOf(parse, xmlDictLookup(parse, x(name.constData()), -1), nullptr), -1);
    }
    EXPECT_EQ(index.IndexOf(parse, xmlDictLookup(parse, x("No"), -1), nullptr), 0);
    EXPECT_EQ(index.IndexOf(parse, xmlDictLookup(parse, x("TRACK"), -1), x("x")), -1)
        << "a prefixed name is the qualified name";
    xmlDictFree(other);
    xmlDictFree(parse);
}

// Texts and white space wherever libxml2's reads of the file end: a text
// is told whole, layout is left out as the tree leaves it out, at every
// place of the text relative to the pieces read.
TEST_F(XmlStreamReaderTest, TextsAcrossTheReadsAtEveryOffset) {
    struct Encoding {
        const char* name;
        QByteArray u; // "ü"
    };
    for (const Encoding& encoding : {Encoding{"ISO-8859-1", "\xFC"}, Encoding{"UTF-8", "\xC3\xBC"}}) {
        SCOPED_TRACE(encoding.name);
        QByteArray body;
        body += "\r\n\t<TRAIN>\r\n\t\t<No>Gleis 12</No>\r\n\t\t<Dest>M" + encoding.u +
                "nchen &amp; Hbf</Dest>\r\n";
        body += "\t\t<Blank>   </Blank>\r\n\t\t<Leer/>\r\n\t\t<Z>a<![CDATA[ ]]>b&#32;c</Z>\r\n";
        body += "\t\t<L>" + QByteArray(300, ' ') + "</L>" + QByteArray(300, ' ') + "\r\n\t</TRAIN>";
        const QByteArray head =
            QByteArray("<?xml version=\"1.0\" encoding=\"") + encoding.name + "\"?>\r\n<Header><!--";
        QString expected;
        for (int shift = 0; shift < 4200; ++shift) {
            const QByteArray bytes =
                head + QByteArray(shift, 'x') + "-->" + body.repeated(3) + "\r\n</Header>\r\n";
            const QString path = Write(bytes);
            const Outcome stream = FromStream(path);
            ASSERT_TRUE(stream.read) << shift << stream.error.toStdString();
            if (expected.isEmpty()) {
                const Outcome tree = FromTree(path);
                ASSERT_TRUE(tree.read);
                expected = tree.dump;
            }
            ASSERT_EQ(FirstDifference(stream.dump, expected), "") << "shift " << shift;
        }
    }
}

// A file cut short anywhere, or damaged near its end, is refused with the
// message the tree gives, which names the line where the text stops.
TEST_F(XmlStreamReaderTest, ACutFileIsToldAsTheTreeTellsIt) {
    const QByteArray whole = LargeLaidOutText();
    struct Case {
        const char* name;
        qsizetype cut;
        const char* message; // the reason, after the file's name
    };
    const qsizetype late = whole.size() - 30;
    const Case cases[] = {
        {"in the declaration", 10, "Zeile 1: Die XML-Deklaration am Anfang ist fehlerhaft."},
        {"at the root's first character", 47, "Zeile 2: Ein Element ist unvollständig."},
        {"in the root's tag", 52, "Zeile 2: Ein Element ist unvollständig."},
        {"after the root's tag", 56, "Zeile 3: Die Datei endet, bevor alle Elemente geschlossen sind."},
        {"in a text", 80, "Zeile 5: Die Datei endet, bevor alle Elemente geschlossen sind."},
        {"in an end tag", 82, "Zeile 5: Die Datei endet, bevor alle Elemente geschlossen sind."},
        {"in the first piece's last text", 65536, nullptr},
        {"in the second piece", 100'000, nullptr},
        {"near the end", late, nullptr},
        {"before the root's end tag", whole.size() - 11,
         "Zeile 24003: Die Datei endet, bevor alle Elemente geschlossen sind."},
        {"in the root's end tag", whole.size() - 5, "Zeile 24003: Ein Element ist unvollständig."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = Write(whole.left(c.cut));
        const Outcome tree = FromTree(path);
        const Outcome stream = FromStream(path);
        EXPECT_FALSE(stream.read);
        EXPECT_EQ(stream.error, tree.error);
        if (c.message != nullptr) {
            EXPECT_EQ(stream.error, QStringLiteral("Die Datei \"%1\" ist keine lesbare XML-Datei.\n%2")
                                        .arg(path, QString::fromUtf8(c.message)));
        }
        QString bytesError;
        Dump dump;
        EXPECT_FALSE(XmlStreamReader::ReadBytes(whole.left(c.cut), dump, &bytesError));
        EXPECT_EQ(bytesError.section(u'\n', 1), stream.error.section(u'\n', 1)) << "the same text in memory";
    }
}

// A file that cannot be read to its end: the read fails with the reason,
// whichever piece fails, the first or one in the middle.
TEST_F(XmlStreamReaderTest, AFileThatCannotBeReadToItsEndIsRefused) {
    const QString path = Write(LargeLaidOutText());
    for (const long after : {0L, 1L, 2L, 5L}) {
        SCOPED_TRACE(after);
        const QString reason =
            QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden. Der Datenträger meldet "
                           "einen Ein-/Ausgabefehler.")
                .arg(path);
        Dump dump;
        QString error;
        {
            kvx::FileFaultScope fault(kvx::FileStep::Read, path, EIO, after);
            EXPECT_FALSE(XmlStreamReader::ReadFile(path, dump, &error));
            EXPECT_TRUE(kvx::FileFaults::Struck());
        }
        EXPECT_EQ(error, reason);
        XmlDocument document;
        {
            kvx::FileFaultScope fault(kvx::FileStep::Read, path, EIO, after);
            EXPECT_FALSE(document.LoadFile(path, &error));
        }
        EXPECT_EQ(error, reason);
    }
    Dump dump;
    QString error;
    EXPECT_TRUE(XmlStreamReader::ReadFile(path, dump, &error)) << "read again, it reads";
}
