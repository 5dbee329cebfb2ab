/*
 * Runs whole documents through the event parser and compares what its delegate heard with the
 * expected sequence. Most tests call the parse() helper, which joins a Recorder, a parser and a
 * size cap and returns the result, the recorded events and the error together. Tests about kept
 * views, attribute lookup or stopping halfway bring a delegate of their own. The recording
 * delegates copy names and values into strings inside the callback, because the views end with it;
 * RunKeeper also holds on to a view, to check the longer life promised for text runs.
 */
#include "platform/xml/XmlParser.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

using namespace zx;

namespace {

// Records every event as one line so that a test can compare the whole
// sequence at once.
class Recorder final : public XmlParserDelegate {
public:
    std::vector<std::string> events;
    std::vector<std::string> chunks;
    // Gets one entry per error callback, so comparing the whole vector also proves that the error
    // was reported just once.
    std::vector<int> errorLines;

    void parserDidStartDocument(XmlParser&) override { events.push_back("start-document"); }
    void parserDidEndDocument(XmlParser&) override { events.push_back("end-document"); }
    void parser(
        XmlParser&, std::string_view name, std::string_view, std::string_view, const XmlAttributes& attributes) override
    {
        std::string line = "<" + std::string(name);
        for (const XmlAttribute& attribute : attributes)
            line += " " + std::string(attribute.name) + "=" + std::string(attribute.value);
        // Attributes are joined unquoted in the order they are iterated, so a tag reads "<geo
        // lat=1.5 lon=-2>" and one without attributes "<cc>".
        events.push_back(line + ">");
    }
    void parser(XmlParser&, std::string_view name, std::string_view, std::string_view) override
    {
        events.push_back("</" + std::string(name) + ">");
    }
    void parser(XmlParser&, std::string_view characters) override
    {
        // Each run is recorded twice: here bare, to compare where runs begin and end, and in
        // events with a prefix, to compare its place among the tags.
        chunks.emplace_back(characters);
        events.push_back("text:" + std::string(characters));
    }
    void parser(XmlParser&, const XmlError& error) override
    {
        errorLines.push_back(error.line);
        events.push_back("error");
    }
};

struct ParseOutcome {
    bool ok;
    Recorder recorder;
    std::optional<XmlError> error;
};

ParseOutcome parse(const std::string& xml, std::size_t cap = XmlParser::defaultMaximumSize)
{
    ParseOutcome outcome {};
    // Declared after the outcome because it keeps a bare pointer to the recorder inside it, which
    // must outlive the parse.
    XmlParser parser(xml);
    parser.setMaximumSize(cap);
    parser.setDelegate(&outcome.recorder);
    outcome.ok = parser.parse();
    // Copied out, since parserError() answers a reference into the parser, which ends with this
    // function.
    outcome.error = parser.parserError();
    return outcome;
}

} // namespace

TEST(XmlParser, IndentedDocumentGivesOneWhitespaceChunkPerGap)
{
    // The four gaps with characters give four chunks; the empty <c/> adds none of its own, only a
    // boundary between "\n  " and "\n".
    auto outcome = parse("<a>\n  <b>x</b>\n  <c/>\n</a>");
    ASSERT_TRUE(outcome.ok);
    EXPECT_EQ(outcome.recorder.chunks, (std::vector<std::string> { "\n  ", "x", "\n  ", "\n" }));
}

TEST(XmlParser, TextRunWithEntitiesAndLineBreaksArrivesAsOneChunk)
{
    // The tokenizer splits this run at every entity, line break and CDATA
    // boundary; the delegate must still see a single chunk.
    auto outcome = parse("<a>R&amp;D &lt;1&gt;\r\nline two <![CDATA[<raw>]]> &#65;</a>");
    ASSERT_TRUE(outcome.ok);
    // XML turns "\r\n" into a single "\n", the CDATA content keeps its angle brackets as plain
    // text, and &#65; becomes "A".
    EXPECT_EQ(outcome.recorder.chunks, (std::vector<std::string> { "R&D <1>\nline two <raw> A" }));
}

// Keeps the view of each run it is given and, at the next run, checks that
// the one before still reads as it was handed over.
class RunKeeper final : public XmlParserDelegate {
public:
    void parser(XmlParser&, std::string_view characters) override
    {
        // Must come before kept is replaced: it reads the previous run's characters through the
        // old view while the next run is being delivered, the last moment they are promised to be
        // valid. The first run has no predecessor, so n runs give n - 1 answers.
        if (!runs.empty())
            keptAsGiven.push_back(kept == runs.back());
        kept = characters;
        runs.emplace_back(characters);
    }
    std::string_view kept;
    std::vector<std::string> runs;
    std::vector<bool> keptAsGiven;
};

// A run's characters stay valid until the next run has been handed over,
// whatever came between them: short and long runs, runs cut by comments,
// entities and line ends, and runs left before a start tag.
TEST(XmlParser, ARunStaysValidUntilTheNextRunIsHandedOver)
{
    std::string longRun(5000, 'x');
    // The comment ends the first long run, so "three & four\n" starts a new one, while <c/>
    // separates that from the last. This gives five runs and four comparisons.
    std::string xml = "<a>one<b>two</b>" + longRun + "<!-- c -->three &amp; four\n<c/>" + longRun + "y</a>";
    RunKeeper keeper;
    XmlParser parser(xml);
    parser.setDelegate(&keeper);
    ASSERT_TRUE(parser.parse());
    EXPECT_EQ(keeper.runs, (std::vector<std::string> { "one", "two", longRun, "three & four\n", longRun + "y" }));
    EXPECT_EQ(keeper.keptAsGiven, (std::vector<bool>(keeper.runs.size() - 1, true)));
}

TEST(XmlParser, LargeBase64RunIsOneChunk)
{
    std::string base64;
    for (int i = 0; i < 200000; ++i)
        base64 += "QUJD";
    // 200,000 times four characters make a run of 800,000, which must still come in one call.
    auto outcome = parse("<tide><data>" + base64 + "</data></tide>");
    ASSERT_TRUE(outcome.ok);
    ASSERT_EQ(outcome.recorder.chunks.size(), 1u);
    EXPECT_EQ(outcome.recorder.chunks[0], base64);
}

TEST(XmlParser, ReportsElementsAttributesAndNestedTextInOrder)
{
    auto outcome = parse("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                         "<weather ver=\"2\"><cc><t>Sunny</t><geo lat=\"1.5\" lon=\"-2\"/></cc><!-- note -->"
                         "<LN>Z\xC3\xBCrich</LN></weather>");
    ASSERT_TRUE(outcome.ok);
    // The XML declaration, the line break after it and the comment leave no event, and <geo/>
    // gives both a start and an end tag. The two UTF-8 bytes of the umlaut pass through unchanged.
    EXPECT_EQ(outcome.recorder.events,
        (std::vector<std::string> { "start-document", "<weather ver=2>", "<cc>", "<t>", "text:Sunny", "</t>",
            "<geo lat=1.5 lon=-2>", "</geo>", "</cc>", "<LN>", "text:Z\xC3\xBCrich", "</LN>", "</weather>",
            "end-document" }));
}

// Keeps, for each start tag, what its attribute view answered while it was valid.
class AttributeReader final : public XmlParserDelegate {
public:
    struct Tag {
        std::vector<std::pair<std::string, std::string>> inOrder;
        // Optional, so that an absent attribute (no value) stays distinct from one that is present
        // with an empty value.
        std::optional<std::string> a, b, missing;
        bool empty;
    };
    std::vector<Tag> tags;

    void parser(
        XmlParser&, std::string_view, std::string_view, std::string_view, const XmlAttributes& attributes) override
    {
        Tag tag;
        for (const XmlAttribute& attribute : attributes)
            tag.inOrder.emplace_back(attribute.name, attribute.value);
        // Turns the view into an owned string before the callback ends, and passes "not found" on
        // as no value.
        auto copy = [](std::optional<std::string_view> value) {
            return value ? std::optional<std::string>(std::string(*value)) : std::nullopt;
        };
        tag.a = copy(attributes.find("a"));
        tag.b = copy(attributes.find("b"));
        tag.missing = copy(attributes.find("zz"));
        tag.empty = attributes.empty();
        EXPECT_EQ(attributes.size(), tag.inOrder.size());
        tags.push_back(std::move(tag));
    }
};

TEST(XmlParser, AttributesAreAViewInDocumentOrderWithLookupByName)
{
    // Document order, not sorted; values with entities replaced, empty
    // values, names that share a prefix and attributes on an empty tag; the
    // next tag's view never shows the last tag's attributes.
    AttributeReader reader;
    XmlParser parser("<r b=\"2\" a=\"1 &amp; &#x31;\" ab=\"x\"><e/><f a=\"\" c=\"&lt;&gt;\"/>"
                     "<g b='z' aa='y'>t</g></r>");
    parser.setDelegate(&reader);
    ASSERT_TRUE(parser.parse());
    ASSERT_EQ(reader.tags.size(), 4u);
    using Pairs = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(reader.tags[0].inOrder, (Pairs { { "b", "2" }, { "a", "1 & 1" }, { "ab", "x" } }));
    EXPECT_EQ(reader.tags[0].a, "1 & 1");
    EXPECT_EQ(reader.tags[0].b, "2");
    EXPECT_FALSE(reader.tags[0].missing);
    // <e/> follows a tag with three attributes, so anything left over from that tag would show up
    // here.
    EXPECT_TRUE(reader.tags[1].empty);
    EXPECT_FALSE(reader.tags[1].a);
    EXPECT_EQ(reader.tags[2].inOrder, (Pairs { { "a", "" }, { "c", "<>" } }));
    EXPECT_EQ(reader.tags[2].a, ""); // present though empty
    EXPECT_FALSE(reader.tags[2].b);
    EXPECT_EQ(reader.tags[3].inOrder, (Pairs { { "b", "z" }, { "aa", "y" } }));
    EXPECT_FALSE(reader.tags[3].a); // "aa" is not "a"
}

TEST(XmlParser, AttributesSpelledOutInACallActLikeParsedOnes)
{
    auto lookUp = [](const XmlAttributes& attributes, std::string_view name) {
        return std::pair(attributes.size(), attributes.value(name));
    };
    EXPECT_EQ(lookUp({ { "lat", "35.5" }, { "lon", "139" } }, "lon"), std::pair(std::size_t(2), std::string("139")));
    // value() answers an absent name with an empty value, where find() answers no value at all.
    EXPECT_EQ(lookUp({}, "lon"), std::pair(std::size_t(0), std::string()));
    XmlAttributes none;
    EXPECT_TRUE(none.empty());
    EXPECT_FALSE(none.contains(""));
}

TEST(XmlParser, ManyAttributesAndLongNamesOnOneTag)
{
    std::string tag = "<r";
    // Each value is three times the number in its name, so a mixed-up pair would show: n199 must
    // carry 597.
    for (int i = 0; i < 200; ++i)
        tag += " n" + std::to_string(i) + std::string(40, 'x') + "=\"" + std::to_string(i * 3) + "\"";
    AttributeReader reader;
    XmlParser parser(tag + "/>");
    parser.setDelegate(&reader);
    ASSERT_TRUE(parser.parse());
    ASSERT_EQ(reader.tags.size(), 1u);
    ASSERT_EQ(reader.tags[0].inOrder.size(), 200u);
    EXPECT_EQ(reader.tags[0].inOrder[199].first, "n199" + std::string(40, 'x'));
    EXPECT_EQ(reader.tags[0].inOrder[199].second, "597");
}

// An end tag is reported with its start tag's name: nested names that share
// beginnings, empty-element tags, long names, and elements left open across
// a megabyte of text.
TEST(XmlParser, EndTagsCarryTheirStartTagsNames)
{
    std::string longName(300, 'n');
    std::string filler(1u << 20, 'x');
    std::string xml
        = "<a><ab><abc/><ab2 k=\"v\"/></ab><" + longName + "><b>" + filler + "</b><c>y</c></" + longName + "></a>";
    auto outcome = parse(xml);
    ASSERT_TRUE(outcome.ok);
    std::vector<std::string> tags;
    for (const std::string& event : outcome.recorder.events) {
        // Text events begin with "text:", so only start and end tags pass this filter.
        if (event.starts_with("<") || event.starts_with("</"))
            tags.push_back(event);
    }
    EXPECT_EQ(tags,
        (std::vector<std::string> { "<a>", "<ab>", "<abc>", "</abc>", "<ab2 k=v>", "</ab2>", "</ab>",
            "<" + longName + ">", "<b>", "</b>", "<c>", "</c>", "</" + longName + ">", "</a>" }));
    // The megabyte's run, which the tokenizer hands over in many chunks, arrives whole.
    EXPECT_EQ(outcome.recorder.chunks, (std::vector<std::string> { filler, "y" }));
}

// A document the caller holds is read in place, with the same events as a copy.
TEST(XmlParser, ADocumentTheCallerHoldsReadsLikeACopy)
{
    std::string xml = "<a x=\"1\">one<b>two</b>" + std::string(1u << 20, 'z') + "</a>";
    Recorder copied, held;
    XmlParser copy(xml);
    copy.setDelegate(&copied);
    // Reads xml itself, which therefore has to stay unchanged and is declared before the parser.
    XmlParser inPlace(xml, XmlParser::Unowned {});
    inPlace.setDelegate(&held);
    EXPECT_TRUE(copy.parse());
    EXPECT_TRUE(inPlace.parse());
    EXPECT_EQ(held.events, copied.events);
    EXPECT_EQ(held.chunks.size(), 3u);

    XmlParser tooLarge(xml, XmlParser::Unowned {});
    // One byte under the document's length, the narrowest way to exceed the cap; the cap applies
    // to held text as it does to copies.
    tooLarge.setMaximumSize(xml.size() - 1);
    EXPECT_FALSE(tooLarge.parse());
    ASSERT_TRUE(tooLarge.parserError());
    EXPECT_EQ(tooLarge.parserError()->code, XmlError::TooLarge);
}

TEST(XmlParser, CommentSeparatesTextRuns)
{
    auto outcome = parse("<a>one<!-- x -->two</a>");
    ASSERT_TRUE(outcome.ok);
    EXPECT_EQ(outcome.recorder.chunks, (std::vector<std::string> { "one", "two" }));
}

TEST(XmlParser, RefusesDeclarationsAndExternalEntities)
{
    // Three forms of the same refusal: an external entity, an external DTD and entities that
    // expand into others. Each has a DOCTYPE, so parsing ends before the root element.
    const std::vector<std::string> documents {
        "<?xml version=\"1.0\"?>\n<!DOCTYPE a [\n<!ENTITY ext SYSTEM \"file:///etc/passwd\">\n]>\n<a>&ext;</a>",
        "<!DOCTYPE a SYSTEM \"http://127.0.0.1:1/a.dtd\"><a/>",
        "<!DOCTYPE a [<!ENTITY lol \"lol\"><!ENTITY lol2 \"&lol;&lol;&lol;\">]><a>&lol2;</a>",
    };
    for (auto& xml : documents) {
        auto outcome = parse(xml);
        EXPECT_FALSE(outcome.ok) << xml;
        ASSERT_TRUE(outcome.error) << xml;
        EXPECT_EQ(outcome.error->code, XmlError::ForbiddenDeclaration) << xml;
        EXPECT_EQ(outcome.recorder.errorLines.size(), 1u);
        // Nothing of the document after the declaration reaches the delegate.
        EXPECT_EQ(outcome.recorder.events.back(), "error");
        // The start of the document and the error, with no element or text between them.
        EXPECT_EQ(outcome.recorder.events.size(), 2u) << xml;
    }
}

TEST(XmlParser, UndeclaredEntityIsMalformed)
{
    // XML predefines only amp, lt, gt, apos and quot; nbsp comes from HTML and needs a
    // declaration.
    auto outcome = parse("<a>&nbsp;</a>");
    EXPECT_FALSE(outcome.ok);
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->code, XmlError::Malformed);
}

TEST(XmlParser, MalformedDocumentFailsWithItsLine)
{
    struct Case {
        std::string xml;
        int line;
    };
    const std::vector<Case> cases {
        { "<a>\n<b>\n</a>", 3 },
        { "<a>\n\n\n<b x=1/></a>", 4 },
        { "", 1 },
        { "<a></a>\n<b/>", 2 },
        { "<a>\n<b></b>", 2 },
    };
    for (auto& c : cases) {
        auto outcome = parse(c.xml);
        EXPECT_FALSE(outcome.ok) << c.xml;
        ASSERT_TRUE(outcome.error) << c.xml;
        EXPECT_EQ(outcome.error->code, XmlError::Malformed) << c.xml;
        EXPECT_EQ(outcome.error->line, c.line) << c.xml;
        EXPECT_FALSE(outcome.error->description.empty());
        EXPECT_EQ(outcome.recorder.errorLines, (std::vector<int> { c.line })) << c.xml;
        EXPECT_NE(outcome.recorder.events.back(), "end-document");
    }
}

TEST(XmlParser, DocumentAboveTheCapIsRefusedUnread)
{
    auto outcome = parse("<a>0123456789</a>", 10);
    EXPECT_FALSE(outcome.ok);
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->code, XmlError::TooLarge);
    // Not even the start of the document is reported, unlike a refused declaration, which is met
    // while parsing.
    EXPECT_EQ(outcome.recorder.events, (std::vector<std::string> { "error" }));
    // The document is 3 + 10 + 4 = 17 bytes long, so a cap equal to its size still lets it
    // through.
    EXPECT_TRUE(parse("<a>0123456789</a>", 17).ok);
}

TEST(XmlParser, DelegateCanAbort)
{
    class Stopper final : public XmlParserDelegate {
    public:
        int elements = 0;
        void parser(
            XmlParser& parser, std::string_view, std::string_view, std::string_view, const XmlAttributes&) override
        {
            // The second start tag is <b>; without the stop, <c> and <d> would bring the count to
            // 4.
            if (++elements == 2)
                parser.abortParsing();
        }
    } stopper;
    XmlParser parser("<a><b/><c/><d/></a>");
    parser.setDelegate(&stopper);
    EXPECT_FALSE(parser.parse());
    EXPECT_EQ(stopper.elements, 2);
    ASSERT_TRUE(parser.parserError());
    EXPECT_EQ(parser.parserError()->code, XmlError::Aborted);
}

TEST(XmlParser, ParsesAFileAndAMissingFileFails)
{
    std::string path = ::testing::TempDir() + "zx-xml-file.xml";
    {
        std::ofstream out(path);
        out << "<a>\n<b>file</b>\n</a>\n";
    }
    Recorder recorder;
    auto parser = XmlParser::fromFile(path);
    parser->setDelegate(&recorder);
    EXPECT_TRUE(parser->parse());
    // The line break after </a> lies outside the root element and gives no chunk.
    EXPECT_EQ(recorder.chunks, (std::vector<std::string> { "\n", "file", "\n" }));
    std::remove(path.c_str());

    // No delegate is set here, so the failure shows in the result alone.
    auto missing = XmlParser::fromFile("/nonexistent/zx.xml");
    EXPECT_FALSE(missing->parse());
}
