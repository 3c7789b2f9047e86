/*
 * Feeds XML text from memory, packed containers and files on disk to TXmlNode, then compares the
 * resulting tree, or the text written back from it, with fixed expectations. Many tests go through
 * Parse, which fills a root node and hands back its first child: top-level elements are children
 * of that root, not the root itself. Zxml builds the compressed form in memory, so one document
 * can be read both packed and plain, or with chosen header bytes changed. The tests that load
 * files write them to a temporary folder, make it current before loading, and clear the file index
 * at the end.
 */
#include "core/platform/filesystem.h"
#include "core/platform/log.h"
#include "core/platform/xmlnode.h"
#include "tests/support/tempfolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <zlib.h>

namespace {

// Layout built here: the four-byte tag, the packed size at offset 4, the plain size at offset 8,
// and the zlib stream from offset 12. The tests for damaged containers change bytes by these
// offsets, so they depend on this order.
std::string Zxml(const std::string& plain)
{
    // compress takes size as the room available and overwrites it with the length used, so the
    // buffer starts at the worst case and is cut down afterwards. Without the cut, the packed size
    // in the header would count unused zero bytes.
    uLongf size = compressBound(plain.size());
    std::string stream(size, '\0');
    compress(reinterpret_cast<Bytef*>(stream.data()), &size, reinterpret_cast<const Bytef*>(plain.data()), plain.size());
    stream.resize(size);
    std::string out = "ZXML";
    for (uint32_t value : {static_cast<uint32_t>(stream.size()), static_cast<uint32_t>(plain.size())}) {
        // Lowest byte first: 300 is 0x12C and goes out as 2C 01 00 00.
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
    return out + stream;
}

// Reads the text into root and returns its first child. The pointer starts as null, so a document
// that yields no element can be told apart by the caller.
TXmlNode* Parse(TXmlNode& root, const std::string& text)
{
    root.ParseText(text.data(), static_cast<unsigned>(text.size()));
    TString name;
    TXmlNode* first = nullptr;
    // The position for NextChild is kept in the node, so a walk has to rewind first. This walk
    // uses up the first child, and a caller that wants to list the children rewinds again.
    root.RewindChildren();
    root.NextChild(name, first);
    return first;
}

} // namespace

TEST(Xml, WriterLayout)
{
    TXmlNode a("a");
    a.SetAttribute("x", "1");
    a.AddChild("b");
    EXPECT_STREQ(a.ToText().CStr(), "<a\n    x=\"1\">\n    <b>\n    </b>\n</a>\n");
}

TEST(Xml, WriterRoundTrip)
{
    TXmlNode document("settings");
    document.SetAttribute("name", "a<b>&\"c'");
    // Setting a name again replaces its value, so only this second value reaches the text and one
    // attribute is read back.
    document.SetAttribute("name", "caf\xC3\xA9 & co");
    TXmlNode* child = document.AddChild("entry");
    child->SetText("two words and <markup> \xE2\x82\xAC");
    child->SetAttribute("empty", "");
    document.AddChild("other")->AddChild("leaf");

    const TString text = document.ToText();
    // Each byte of a UTF-8 sequence becomes an entity of its own, and reading turns the entities
    // back into the same bytes.
    EXPECT_EQ(std::string(text.CStr()).find('\xC3'), std::string::npos) << "high bytes are written as entities";
    TXmlNode root;
    TXmlNode* read = Parse(root, text.CStr());
    ASSERT_NE(read, nullptr);
    EXPECT_STREQ(read->GetName().CStr(), "settings");
    EXPECT_STREQ(read->GetAttribute("name").CStr(), "caf\xC3\xA9 & co");
    EXPECT_EQ(read->GetAttributes().size(), 1u);
    TXmlNode* entry = read->FindChild("entry");
    ASSERT_NE(entry, nullptr);
    EXPECT_STREQ(entry->GetText().CStr(), "two words and <markup> \xE2\x82\xAC");
    bool quoted = false;
    // The flag tells that the value stood in quotes, which an empty string alone cannot show.
    EXPECT_STREQ(entry->GetAttribute("empty", &quoted).CStr(), "");
    EXPECT_TRUE(quoted);
    ASSERT_NE(read->FindChild("other"), nullptr);
    EXPECT_NE(read->FindChild("other")->FindChild("leaf"), nullptr);
    // Writing the read tree again gives the same text.
    EXPECT_STREQ(read->ToText().CStr(), text.CStr());
}

TEST(Xml, TokenizerQuirks)
{
    struct Case {
        const char* document;
        const char* text;
    };
    // Runs of blanks shrink to one space, and = or > inside text stands as a word of its own, so
    // "a=b" reads as "a = b". Quoted text loses its quotes but keeps its inner spacing. Unknown or
    // unterminated entities stay as written, and a decoded &lt; does not open a tag.
    const Case cases[] = {
        {"<a>   two    words  </a>", "two words"},
        {"<a>a=b</a>", "a = b"},
        {"<a>x>y</a>", "x > y"},
        {"<a>\"quoted  text\" after</a>", "quoted  text after"},
        {"<a>&lt;b&gt; &#65;&#66;</a>", "<b> AB"},
        {"<a>&unknown; &#x41</a>", "&unknown; &#x41"},
        {"<a>&lt;notatag</a>", "<notatag"},
        {"\xEF\xBB\xBF<a>t</a>", nullptr},
    };
    for (const Case& c : cases) {
        TXmlNode root;
        TXmlNode* a = Parse(root, c.document);
        // A null text marks the case whose expectation is on the root instead of on the element.
        if (!c.text) {
            // A byte-order mark is text of the root node.
            EXPECT_STREQ(root.GetText().CStr(), "\xEF\xBB\xBF");
            continue;
        }
        ASSERT_NE(a, nullptr) << c.document;
        EXPECT_STREQ(a->GetText().CStr(), c.text) << c.document;
    }
}

TEST(Xml, TagForms)
{
    TXmlNode root;
    // The declaration and the comment become ordinary nodes with attributes, so Parse returns the
    // "?xml" node here, and doc is looked up again further down.
    TXmlNode* doc = Parse(root, "<?xml version=\"1.0\"?><!-- note x=1 --><doc a=\"&lt;b&gt;\" b=plain c=\"\" a=\"second\" "
                                "orphan><e1/><e2 k=\"v\" /><e3 k=v/>text</wrong><after/></doc>");
    TString name;
    TXmlNode* node = nullptr;
    root.RewindChildren();
    ASSERT_TRUE(root.NextChild(name, node));
    EXPECT_STREQ(name.CStr(), "?xml");
    EXPECT_STREQ(node->GetAttribute("version").CStr(), "1.0");
    ASSERT_TRUE(root.NextChild(name, node));
    EXPECT_STREQ(name.CStr(), "!--");
    EXPECT_STREQ(node->GetAttribute("x").CStr(), "1");
    ASSERT_TRUE(root.NextChild(name, node));
    EXPECT_STREQ(name.CStr(), "doc");
    // Any closing tag closes the open element, so "after" follows "doc".
    ASSERT_TRUE(root.NextChild(name, node));
    EXPECT_STREQ(name.CStr(), "after");
    EXPECT_FALSE(root.NextChild(name, node));

    doc = root.FindChild("doc");
    ASSERT_NE(doc, nullptr);
    // Starts as true so that the false expected after reading the unquoted b must have been
    // written by the call.
    bool quoted = true;
    EXPECT_STREQ(doc->GetAttribute("a").CStr(), "<b>");
    EXPECT_STREQ(doc->GetAttribute("b", &quoted).CStr(), "plain");
    EXPECT_FALSE(quoted);
    EXPECT_STREQ(doc->GetAttribute("c", &quoted).CStr(), "");
    EXPECT_TRUE(quoted);
    EXPECT_STREQ(doc->GetAttribute("orphan").CStr(), "");
    // The four are a, b, c and orphan. When parsing, a repeated attribute keeps its first value,
    // unlike SetAttribute, where the last one wins.
    EXPECT_EQ(doc->GetAttributes().size(), 4u);
    for (const char* empty : {"e1", "e2", "e3"}) {
        ASSERT_NE(doc->FindChild(empty), nullptr) << empty;
        EXPECT_FALSE(doc->FindChild(empty)->HasChildren()) << empty;
    }
    EXPECT_STREQ(doc->FindChild("e2")->GetAttribute("k").CStr(), "v");
    EXPECT_STREQ(doc->FindChild("e3")->GetAttribute("k").CStr(), "v");
    EXPECT_STREQ(doc->GetText().CStr(), "text");
    EXPECT_EQ(doc->FindChild("after"), nullptr);
    EXPECT_EQ(root.FindChild("DOC"), nullptr);
}

TEST(Xml, StrayClosingTagEndsTheDocument)
{
    TXmlNode root;
    // With no element open, the closing tag of b stops the reading, so c is never added.
    Parse(root, "<a></a></b><c></c>");
    EXPECT_NE(root.FindChild("a"), nullptr);
    EXPECT_EQ(root.FindChild("c"), nullptr);
}

TEST(Xml, UnfinishedInputKeepsWhatWasRead)
{
    TXmlNode root;
    // The input ends inside the tag of c, yet c is already attached to b.
    TXmlNode* a = Parse(root, "<a><b x=\"1\">text<c y");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(a->FindChild("b"), nullptr);
    EXPECT_STREQ(a->FindChild("b")->GetText().CStr(), "text");
    EXPECT_NE(a->FindChild("b")->FindChild("c"), nullptr);
}

TEST(Xml, DeepNestingIsCutOff)
{
    std::string deep;
    for (int i = 0; i < 100000; ++i)
        deep += "<a>";
    TXmlNode root;
    Parse(root, deep);
    int depth = 0;
    // The walk starts below the root, so kMaxDepth counts the nested elements without the root
    // itself.
    for (const TXmlNode* node = &root; (node = node->FindChild("a")) != nullptr;)
        ++depth;
    EXPECT_EQ(depth, TXmlNode::kMaxDepth);
}

TEST(Xml, CompressedContainer)
{
    const std::string plain = "<settings><gamename>Test</gamename></settings>";
    TXmlNode fromPlain;
    Parse(fromPlain, plain);
    TXmlNode fromZxml;
    Parse(fromZxml, Zxml(plain));
    EXPECT_STREQ(fromZxml.ToText().CStr(), fromPlain.ToText().CStr());
    ASSERT_NE(fromZxml.FindChild("settings"), nullptr);
    EXPECT_STREQ(fromZxml.FindChild("settings")->GetChildText("gamename").CStr(), "Test");
}

TEST(Xml, DamagedContainersGiveEmptyDocuments)
{
    const std::string good = Zxml("<a>text</a>");
    std::string hugePlain = good;
    // Offset 11 is the top byte of the plain size, which now claims at least 0x7F000000 bytes.
    hugePlain[11] = 0x7F;
    std::string longStream = good;
    // Offset 5 is the second byte of the packed size, which now claims 4096 bytes more than
    // follow.
    longStream[5] = 0x10;
    std::string shortPlain = good;
    // The header now promises 2 plain bytes while the stream unpacks to the 11 of "<a>text</a>".
    shortPlain[8] = 2;
    std::string badStream = good;
    // Offset 14 lies just past the two-byte zlib header, so the sizes stay right and only the
    // packed data is damaged.
    badStream[14] ^= 0x55;
    const std::string cases[] = {
        "ZXML", "ZXML\x01\x00\x00", good.substr(0, good.size() - 3), hugePlain, longStream, shortPlain, badStream,
    };
    for (const std::string& bytes : cases) {
        TXmlNode root;
        root.ParseText(bytes.data(), static_cast<unsigned>(bytes.size()));
        EXPECT_FALSE(root.HasChildren()) << bytes.size();
    }
}

TEST(Xml, LoadFilePlainAndCompressed)
{
    TTempFolder folder;
    // Declared after folder, so it is destroyed first, while the folder object still exists.
    TCurrentFolder current(folder.Path());
    folder.Write("plain.xml", "<root><v>1</v></root>");
    folder.Write("packed.xml", Zxml("<root><v>2</v></root>"));
    struct Case {
        const char* name;
        const char* value;
    };
    for (const Case& c : {Case{"::plain.xml", "1"}, Case{"::packed.xml", "2"}}) {
        TXmlNode root;
        root.LoadFile(c.name);
        ASSERT_NE(root.FindChild("root"), nullptr) << c.name;
        EXPECT_STREQ(root.FindChild("root")->GetChildText("v").CStr(), c.value);
    }
    TXmlNode missing;
    missing.LoadFile("::absent.xml");
    EXPECT_FALSE(missing.HasChildren());
    ClearFileIndex();
}

// A file without end (a device) or one past the bound is read no further
// than the bound, with a log line naming it; memory stays bounded.
TEST(Xml, AFileIsReadNoFurtherThanTheBound)
{
    TTempFolder folder;
    TCurrentFolder current(folder.Path());
    // The tags add 13 bytes to a body that already fills the bound, so the cut falls before the
    // closing tag and root stays open. The packed file passes the bound by the four bytes of its
    // tag.
    folder.Write("large.xml", "<root>" + std::string(TGetCharFile::kMaxLength, 'a') + "</root>");
    folder.Write("packed.xml", "ZXML" + std::string(TGetCharFile::kMaxLength, 'x'));
    for (const char* name : {"::/dev/zero", "::large.xml", "::packed.xml"}) {
        SCOPED_TRACE(name);
        // With the old log gone, the line found below must come from loading this name and not the
        // one before.
        std::filesystem::remove(folder.Path() / "logfile.txt");
        SetLogFolder(folder.Path().c_str());
        TXmlNode root;
        root.LoadFile(name);
        SetLogFolder(nullptr);
        const std::string log = folder.Read("logfile.txt");
        // The log gives the path without the leading "::", hence the two characters skipped.
        EXPECT_NE(log.find(std::string(name + 2) + "\" is longer than"), std::string::npos) << log;
        // What was read before the bound is kept; the cut root is left open.
        if (const TXmlNode* top = root.FindChild("root")) {
            EXPECT_FALSE(top->IsClosed());
        }
    }
    ClearFileIndex();
}

TEST(Xml, EditingAndClearing)
{
    TXmlNode node("n");
    node.SetAttribute("a", "1");
    node.SetAttribute("a", "2");
    EXPECT_STREQ(node.GetAttribute("a").CStr(), "2");
    EXPECT_EQ(node.GetAttributes().size(), 1u);
    node.SetText("t");
    node.AddChild("c");
    // Clear resets the node's own name as well as its attributes, text and children.
    node.Clear();
    EXPECT_FALSE(node.HasChildren());
    EXPECT_TRUE(node.GetAttributes().empty());
    EXPECT_STREQ(node.GetText().CStr(), "");
    EXPECT_STREQ(node.GetName().CStr(), "");
}

TEST(Xml, Escaping)
{
    EXPECT_STREQ(EscapeXmlText("a&b<c>d\"e'f\x7F\t\xC3\xA9").CStr(),
                 "a&amp;b&lt;c&gt;d&quot;e&apos;f\x7F&#9;&#195;&#169;");
    char text[] = "&amp;x&#300;";
    // The length goes in as the 12 source characters and comes back as the decoded length, since
    // decoding happens in place. Character 300 does not fit a byte and keeps its low eight bits:
    // 300 - 256 = 44, a comma.
    int length = 12;
    bool startsWithEntity = false;
    DecodeXmlEntities(text, length, startsWithEntity);
    EXPECT_EQ(std::string(text, static_cast<size_t>(length)), "&x,");
    EXPECT_TRUE(startsWithEntity);
}
