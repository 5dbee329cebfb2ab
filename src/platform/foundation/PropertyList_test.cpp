/*
 * Exercises reading, writing, limiting and salvaging of property lists, plus the value type they
 * are built from. Tests that need files use a fixture with its own temporary folder, while the
 * others work on text, bytes or libplist trees in memory. Small builders generate the extreme
 * documents: XML or binary nested to a chosen depth, and binary arrays that refer back to
 * themselves or past the last object. Refusals are checked by their error code as well as by the
 * absent value, so a document turned down for the wrong reason still fails. Two tests fork a
 * child, one to cap its memory and one to kill it in the middle of writing.
 */
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/PlistNesting.h"
#include "platform/foundation/PlistTestSupport.h"
#include "platform/foundation/PropertyList.h"

#include <climits>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <locale.h>
#include <optional>
#include <plist/plist.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace zx {
namespace {

    // GoogleTest makes a new fixture object for each test, so no test finds files left by another.
    // This matters to the round trip, which lists the whole folder and expects a single name in
    // it.
    class PropertyListTest : public ::testing::Test {
    protected:
        void SetUp() override
        {
            // mkdtemp replaces the six X characters in place, so the path has to sit in a writable
            // string, which afterwards holds the real folder name.
            std::string pattern = (std::filesystem::temp_directory_path() / "zx-plist-XXXXXX").string();
            ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
            m_folder = pattern;
        }
        void TearDown() override { FileUtil::removeTree(m_folder); }

        std::string m_folder;
    };

    PlistValue sampleDocument()
    {
        // The angle brackets and the ampersand have to be escaped in XML, and the é takes more
        // than one byte in UTF-8. The empty string beside them must come back as a present key,
        // not a missing one.
        PlistDict inner { { "name", "Brest <port> & \"harbour\" é" }, { "empty", "" }, { "count", 3 } };
        // Mixes kinds in one array and ends with an empty one, so both element order and a
        // container without children have to survive the round trip.
        PlistArray list { 1, "two", 3.5, true, PlistValue(PlistDict { { "deep", false } }), PlistArray {} };
        return PlistDict {
            { "text", "USNY0996" },
            { "zero", 0 },
            { "negative", -5 },
            { "largest", std::int64_t(LLONG_MAX) },
            { "smallest", std::int64_t(LLONG_MIN) },
            { "real", 3.25 },
            { "tiny", -1.5e-7 },
            { "yes", true },
            { "no", false },
            { "when", PlistValue::date(1'589'496'780) },
            { "bytes", PlistData { 0x00, 0xC0, 0xFF, 0x10 } },
            { "list", list },
            { "inner", inner },
        };
    }

    TEST_F(PropertyListTest, RoundTripsEveryKindOfValueThroughXmlAndFiles)
    {
        PlistValue document = sampleDocument();
        std::string xml = PropertyList::toXml(document);
        EXPECT_NE(xml.find("<plist version=\"1.0\">"), std::string::npos);
        EXPECT_EQ(PropertyList::fromXml(xml), document);

        std::string path = FileUtil::join(m_folder, "doc.plist");
        ASSERT_TRUE(PropertyList::writeFile(path, document));
        auto read = PropertyList::readFile(path);
        ASSERT_TRUE(read);
        EXPECT_EQ(*read, document);
        EXPECT_EQ(read->find("inner")->find("name")->asString(), "Brest <port> & \"harbour\" é");
        // The most negative 64-bit value has no positive counterpart, so a reader that parsed the
        // digits first and negated afterwards would overflow here.
        EXPECT_EQ(read->find("smallest")->asInteger(), LLONG_MIN);
        EXPECT_DOUBLE_EQ(read->find("when")->asDate(), 1'589'496'780);
        // Nothing but the document is left in the folder.
        EXPECT_EQ(FileUtil::listFolder(m_folder), std::vector<std::string> { "doc.plist" });
    }

    TEST_F(PropertyListTest, ReadsDocumentsWrittenElsewhereInXmlAndBinary)
    {
        const char* xml = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
	<key>tempunits</key>
	<string>1</string>
	<key>ls</key>
	<array><string>a</string><integer>-42</integer></array>
	<key>ratio</key>
	<real>0.5</real>
	<key>on</key>
	<true/>
</dict>
</plist>
)";
        auto value = PropertyList::fromXml(xml);
        ASSERT_TRUE(value);
        EXPECT_EQ(*value,
            PlistValue(PlistDict {
                { "tempunits", "1" }, { "ls", PlistArray { "a", -42 } }, { "ratio", 0.5 }, { "on", true } }));

        // libplist itself turns the same text into the binary form, so the binary reader is
        // checked against bytes that PropertyList did not produce.
        plist_t root = nullptr;
        plist_from_xml(xml, static_cast<uint32_t>(strlen(xml)), &root);
        char* binary = nullptr;
        uint32_t length = 0;
        plist_to_bin(root, &binary, &length);
        plist_free(root);
        std::string path = FileUtil::join(m_folder, "binary.plist");
        // The length is passed explicitly because binary data can contain zero bytes, at which a C
        // string would end. The buffer belongs to libplist and is released only after it has been
        // written out.
        ASSERT_TRUE(FileUtil::writeAtomically(path, std::string_view(binary, length)));
        plist_to_bin_free(binary);
        // The two readings are compared with each other, so the binary file must yield the same
        // kinds as the XML: an integer that came back as a real would fail.
        EXPECT_EQ(PropertyList::readFile(path), value);
    }

    // Reals are written and read with a point even where the locale writes a comma.
    TEST_F(PropertyListTest, RealsIgnoreACommaLocale)
    {
        // Compiles the locale into the test's own folder, so the test does not depend on which
        // locales are installed. A machine without localedef or its sources gives a nonzero status
        // and the test is skipped.
        std::string command = "localedef -i de_DE -f UTF-8 " + m_folder + "/de_DE.UTF-8 >/dev/null 2>&1";
        if (std::system(command.c_str()) != 0)
            GTEST_SKIP() << "cannot build a German locale here";
        ::setenv("LOCPATH", m_folder.c_str(), 1);
        // LOCPATH points the lookup at the freshly built locale and is needed only while newlocale
        // loads it, so it is unset directly afterwards.
        locale_t german = ::newlocale(LC_ALL_MASK, "de_DE.UTF-8", locale_t {});
        ::unsetenv("LOCPATH");
        ASSERT_NE(german, locale_t {});
        // uselocale changes the calling thread alone. The previous locale is kept so that it can
        // be put back before the checks, which may leave the function early.
        locale_t previous = ::uselocale(german);

        PlistValue document(PlistDict { { "ratio", -2.5 }, { "small", 0.125 } });
        auto read = PropertyList::fromXml(PropertyList::toXml(document));
        // Read from fixed text as well, because a writer and a reader that both used a comma would
        // still agree with each other. A parser following the locale would stop at the point and
        // give 49 instead of 49.25.
        auto literal = PropertyList::fromXml("<plist version=\"1.0\"><real>49.25</real></plist>");

        ::uselocale(previous);
        ::freelocale(german);
        EXPECT_EQ(read, document);
        ASSERT_TRUE(literal);
        EXPECT_EQ(literal->asReal(), 49.25);
    }

    TEST_F(PropertyListTest, RefusesWhatIsNotAPropertyList)
    {
        // In order: nothing at all, plain text, XML cut off inside a dictionary, and a binary
        // header with no objects or trailer behind it.
        for (const char* text : { "", "not a plist", "<plist version=\"1.0\"><dict><key>a</key>", "bplist00" })
            EXPECT_FALSE(PropertyList::fromXml(text)) << text;
        EXPECT_FALSE(PropertyList::readFile(FileUtil::join(m_folder, "missing.plist")));
    }

    // An XML document of `depth` containers, each holding the next (dictionaries
    // under the key "k"), the deepest holding a string.
    std::string nestedXml(int depth, bool dictionaries = false)
    {
        // Openings, the innermost string and closings are appended in turn without recursion, so
        // the depth is bounded by memory and not by the stack. A depth of 2 gives two opening
        // array tags, the string, then two closing tags.
        std::string open = dictionaries ? "<dict><key>k</key>" : "<array>";
        std::string close = dictionaries ? "</dict>" : "</array>";
        std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">";
        for (int i = 0; i < depth; ++i)
            text += open;
        text += "<string>deepest</string>";
        for (int i = 0; i < depth; ++i)
            text += close;
        return text + "</plist>\n";
    }

    // Appends the lowest `size` bytes of the value, highest first. For 258 in 4 bytes the shifts
    // are 24, 16, 8 and 0, which gives 00 00 01 02.
    void appendBigEndian(std::string& bytes, std::uint64_t value, int size)
    {
        for (int shift = (size - 1) * 8; shift >= 0; shift -= 8)
            bytes += static_cast<char>((value >> shift) & 0xFF);
    }

    // A binary document of `depth` arrays, each holding the next, the deepest
    // empty; `lastHolds` makes the deepest hold that object instead (a cycle,
    // or a reference past the objects).
    std::string nestedBinary(int depth, std::optional<std::uint32_t> lastHolds = std::nullopt)
    {
        // Layout: the 8-byte header, the objects, a table with the offset of each object, and a
        // 32-byte trailer. With depth 3 and no `lastHolds`, the objects start at 8, 13 and 18 and
        // the table at 19.
        std::string bytes = "bplist00";
        std::vector<std::uint64_t> offsets;
        for (int i = 0; i < depth; ++i) {
            // The offset is taken before the object's bytes are appended, so the table entry
            // points at its marker.
            offsets.push_back(bytes.size());
            bool last = i + 1 == depth;
            if (last && !lastHolds) {
                // The low half of the marker is the element count: A0 is an array of none, A1
                // below an array of one, followed by a 4-byte object number.
                bytes += '\xA0';
                continue;
            }
            bytes += '\xA1';
            // Object i refers to object i + 1. The deepest refers to `lastHolds` instead: with
            // depth 3, the value 0 closes a cycle to the root, and 7 names an object that does not
            // exist, as the numbers run from 0 to 2.
            appendBigEndian(bytes, last ? *lastHolds : std::uint32_t(i + 1), 4);
        }
        std::uint64_t table = bytes.size();
        for (auto offset : offsets)
            appendBigEndian(bytes, offset, 4);
        // Start of the trailer: 6 zero bytes, the two sizes, then the object count, the number of
        // the root object (0) and the table's offset in 8 bytes each, 32 in all. Both sizes must
        // match the width of 4 used for references and offsets above.
        bytes += std::string(6, '\0');
        bytes += '\x04'; // offset size
        bytes += '\x04'; // reference size
        appendBigEndian(bytes, offsets.size(), 8);
        appendBigEndian(bytes, 0, 8);
        appendBigEndian(bytes, table, 8);
        return bytes;
    }

    // Nesting no real document reaches is refused with its reason before
    // anything that recurses sees it, whichever way the document is written;
    // the deepest allowed still reads.
    TEST(PropertyListLimitsTest, RefusesDocumentsNestedTooDeepOrTooLarge)
    {
        using Error = PropertyList::Error;
        const int limit = PropertyList::kMaxDepth;
        // Each tag carries "/>" inside a quoted attribute. A scan that ignored quotes would take
        // it for the end of an empty element and count no depth, though 50,000 arrays are really
        // left open.
        std::string hiddenClosings = "<plist version=\"1.0\">";
        for (int i = 0; i < 50'000; ++i)
            hiddenClosings += "<array a=\"/>\">";
        struct Case {
            const char* name;
            std::string document;
            Error error;
        };
        // Limits are tested in pairs, the last accepted document beside the first refused one, so
        // a check that is off by one fails. For the repeated references, depth 17 gives 2^18 - 1 =
        // 262143 values, and with the dictionary and its key 262145, one above the limit of
        // 262144.
        const Case cases[] = {
            { "arrays as deep as allowed", nestedXml(limit), Error::None },
            { "arrays one level deeper", nestedXml(limit + 1), Error::TooDeep },
            { "arrays 50,000 deep", nestedXml(50'000), Error::TooDeep },
            { "dictionaries 50,000 deep", nestedXml(50'000, true), Error::TooDeep },
            { "tags whose quotes hide their closing", hiddenClosings, Error::TooDeep },
            { "binary as deep as allowed", nestedBinary(limit), Error::None },
            { "binary one level deeper", nestedBinary(limit + 1), Error::TooDeep },
            { "binary 1,000,000 deep", nestedBinary(1'000'000), Error::TooDeep },
            { "binary array holding itself", nestedBinary(3, 0), Error::TooDeep },
            { "binary reference past the objects", nestedBinary(3, 7), Error::NotAPropertyList },
            // Each array holds the next twice: a dictionary, its key and
            // 2^(depth + 1) - 1 values in the arrays and their copies.
            { "binary references expanding to as many values as allowed", fixtures::repeatedReferencesBinary(16),
                Error::None },
            { "binary references expanding to one value more", fixtures::repeatedReferencesBinary(17),
                Error::TooManyValues },
            { "binary references expanding to 2^25 values", fixtures::repeatedReferencesBinary(24),
                Error::TooManyValues },
            { "binary references expanding to 14^40 values", fixtures::repeatedReferencesBinary(40, 14),
                Error::TooManyValues },
            { "larger than allowed",
                "<plist><string>" + std::string(PropertyList::kMaxBytes, 'a') + "</string></plist>", Error::TooLarge },
            { "not a property list", "<html><body>hello</body></html>", Error::NotAPropertyList },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            // Starts at a code that no case expects, so a call that left the error untouched would
            // fail, for accepted documents too: success has to set None.
            auto error = Error::NotAFile;
            auto value = PropertyList::fromXml(c.document, &error);
            EXPECT_EQ(error, c.error);
            EXPECT_EQ(value.has_value(), c.error == Error::None);
        }
        // The messages spell the limits out in figures, so a changed limit has to be changed here
        // as well.
        EXPECT_EQ(PropertyList::errorText(Error::TooDeep), "nested deeper than 256 levels");
        EXPECT_EQ(PropertyList::errorText(Error::TooLarge), "larger than 16 MiB");
        EXPECT_EQ(PropertyList::errorText(Error::TooManyValues), "expands to more than 262144 values");
    }

    // The address space this process has mapped, in bytes.
    std::uint64_t mappedBytes()
    {
        // The kernel reports the size as a count of kB after the label. stoull skips the blanks in
        // front of the number and stops at the unit, and 1024 turns it into bytes.
        std::ifstream status("/proc/self/status");
        for (std::string line; std::getline(status, line);) {
            if (line.starts_with("VmSize:"))
                return std::stoull(line.substr(7)) * 1024;
        }
        return 0;
    }

    // A file of a few hundred bytes whose references would expand to
    // gigabytes is refused before anything is copied: read in a child that
    // may map no more than 64 MiB beyond what it has, it is refused with
    // its reason rather than running out of memory.
    TEST_F(PropertyListTest, ABinaryFileOfRepeatedReferencesIsRefusedWithinLittleMemory)
    {
        std::string path = FileUtil::join(m_folder, "repeated.plist");
        std::string bytes = fixtures::repeatedReferencesBinary(24);
        // Keeps the premise honest: with an input this small, a large use of memory could come
        // only from expanding the references.
        ASSERT_LT(bytes.size(), 2048u);
        ASSERT_TRUE(FileUtil::writeAtomically(path, bytes));
        // The address space limit applies to a whole process, so it is set in a child and the test
        // program goes on without it. The child leaves through _exit, which skips the fixture's
        // cleanup and exit handlers; the folder is still the parent's.
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
            // A sanitizer maps its shadow memory as it goes.
            rlimit limit { mappedBytes() + (std::uint64_t(64) << 20), RLIM_INFINITY };
            ::setrlimit(RLIMIT_AS, &limit);
#endif
            auto error = PropertyList::Error::None;
            // Both parts are needed: a refusal for another reason, such as an unreadable file,
            // would not show that the expansion was counted.
            bool refused = !PropertyList::readFile(path, &error) && error == PropertyList::Error::TooManyValues;
            ::_exit(refused ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // A child ended by a signal has no exit status, so WIFEXITED is asked first. The raw
        // status is printed to tell a crash from a wrong answer.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    }

    // Only a regular file is read: a FIFO or device would make the read wait
    // or never end.
    TEST_F(PropertyListTest, ReadsOnlyARegularFileWithinTheLimits)
    {
        using Error = PropertyList::Error;
        // Nothing ever opens this FIFO for writing, so a plain blocking open for reading would
        // hang the test instead of failing it.
        std::string fifo = FileUtil::join(m_folder, "fifo.plist");
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
        std::string deep = FileUtil::join(m_folder, "deep.plist");
        ASSERT_TRUE(FileUtil::writeAtomically(deep, nestedXml(50'000)));
        std::string large = FileUtil::join(m_folder, "large.plist");
        ASSERT_TRUE(FileUtil::writeAtomically(large, ""));
        // Extends the empty file to one byte over the limit without writing any data, so the size
        // check is reached cheaply.
        ASSERT_EQ(::truncate(large.c_str(), PropertyList::kMaxBytes + 1), 0);
        struct Case {
            std::string path;
            Error error;
        };
        const Case cases[] = {
            { fifo, Error::NotAFile },
            { "/dev/zero", Error::NotAFile },
            { m_folder, Error::NotAFile },
            { FileUtil::join(m_folder, "missing.plist"), Error::Unreadable },
            { large, Error::TooLarge },
            { deep, Error::TooDeep },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.path);
            // None is expected by no case here, so each refusal has to set its reason.
            auto error = Error::None;
            EXPECT_FALSE(PropertyList::readFile(c.path, &error));
            EXPECT_EQ(error, c.error);
        }
    }

    // libplist reads XML without recursion; a tree deeper than its text
    // seemed is still measured and freed without recursion.
    TEST(PlistNestingTest, MeasuresAndFreesTreesOfAnyDepth)
    {
        // Builds a dictionary at the root and a chain of 50,000 arrays below it, which makes
        // 50,001 nested containers. That is the exact figure that must pass below; the strings in
        // them do not count as a level.
        plist_t root = plist_new_dict();
        plist_t deepest = root;
        for (int i = 0; i < 50'000; ++i) {
            plist_t next = plist_new_array();
            // A string goes in before the nested array, so a walk has to move on past a leaf to
            // its sibling to find the deeper level.
            plist_array_append_item(next, plist_new_string("beside"));
            // Only the first pass meets the dictionary at the root; from then on the parent is an
            // array.
            if (plist_get_node_type(deepest) == PLIST_DICT)
                plist_dict_set_item(deepest, "k", next);
            else
                plist_array_append_item(deepest, next);
            deepest = next;
        }
        EXPECT_TRUE(PlistNesting::treeWithin(root, 50'001));
        EXPECT_FALSE(PlistNesting::treeWithin(root, 256));
        // Frees the whole tree through its root, since each item belongs to the container it was
        // added to.
        PlistNesting::freeTree(root);
    }

    // A record nested too deep costs that record alone, and is passed over
    // in one reading of the text.
    TEST(PropertyListSalvageTest, PassesOverARecordNestedTooDeep)
    {
        std::string deep = nestedXml(50'000);
        // Cuts the XML header and the plist element away and keeps only the nested arrays, so they
        // can stand as one value between two good records.
        std::string inner = deep.substr(deep.find("<array>"), deep.rfind("</plist>") - deep.find("<array>"));
        std::string document = "<plist version=\"1.0\"><dict><key>a</key><string>one</string><key>deep</key>" + inner
            + "<key>z</key><string>last</string></dict></plist>";
        EXPECT_EQ(PropertyList::salvageDictionary(document), (PlistDict { { "a", "one" }, { "z", "last" } }));
    }

    // A writer killed at any moment leaves the old or the new document, never a torn one;
    // a reader running beside it never sees a partial file either.
    TEST_F(PropertyListTest, AKilledWriterNeverLeavesATornFile)
    {
        // Both documents have the same keys and values of equal length, so their files are equally
        // long and a mixture would show only in the content. With 2000 records there is more to
        // write, and more time for the kill to land in a write.
        PlistDict first, second;
        for (int i = 0; i < 2000; ++i) {
            std::string key = "key" + std::to_string(i);
            first[key] = std::string(40, 'a');
            second[key] = std::string(40, 'b');
        }
        // The files are compared byte for byte with these texts, which relies on writeFile storing
        // exactly what toXml answers.
        const std::string firstXml = PropertyList::toXml(first);
        const std::string secondXml = PropertyList::toXml(second);
        std::string path = FileUtil::join(m_folder, "big.plist");
        ASSERT_TRUE(PropertyList::writeFile(path, first));

        for (int round = 0; round < 12; ++round) {
            pid_t child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                // The child loops without end and leaves only by SIGKILL. It begins with the
                // second document, because the first is already in place in the opening round.
                for (int i = 0;; ++i)
                    PropertyList::writeFile(path, i % 2 ? PlistValue(first) : PlistValue(second));
            }
            // The result is collected here and checked after the child has been killed and reaped,
            // so a failure cannot leave a writer running.
            bool whole = true;
            // Later rounds read more often, from 3 to 14 times, and then sleep longer, from 0 to
            // 5500 microseconds, so the kills fall at different points of a write.
            for (int read = 0; read < 3 + round; ++read) {
                auto bytes = FileUtil::readFile(path);
                whole = whole && bytes && (*bytes == firstXml || *bytes == secondXml);
            }
            ::usleep(static_cast<useconds_t>(500 * round));
            ::kill(child, SIGKILL);
            ::waitpid(child, nullptr, 0);
            EXPECT_TRUE(whole) << "a reader saw a partial file in round " << round;
            // Read again now that the writer is dead, to see what the kill itself left behind.
            auto bytes = FileUtil::readFile(path);
            ASSERT_TRUE(bytes);
            ASSERT_TRUE(*bytes == firstXml || *bytes == secondXml) << "torn file after kill " << round;
        }
        auto document = PropertyList::readFile(path);
        ASSERT_TRUE(document);
        EXPECT_TRUE(*document == PlistValue(first) || *document == PlistValue(second));
    }

    TEST(PlistValueTest, TypedAccessorsAnswerSafelyForEveryType)
    {
        // An accessor of the wrong kind answers an empty or zero value. Numbers, reals and flags
        // convert among each other, with 2.5 cut to 2, but text and numbers do not: UserDefaults
        // adds that conversion itself.
        PlistValue text("USNY0996"), number(42), real(2.5), flag(true), list(PlistArray { 1, 2 });
        EXPECT_TRUE(text.isString());
        EXPECT_EQ(text.asString(), "USNY0996");
        EXPECT_EQ(text.asInteger(), 0);
        EXPECT_TRUE(text.asArray().empty());
        EXPECT_TRUE(number.isInteger());
        EXPECT_EQ(number.asReal(), 42.0);
        EXPECT_EQ(number.asString(), "");
        EXPECT_EQ(real.asInteger(), 2);
        EXPECT_EQ(flag.asInteger(), 1);
        EXPECT_TRUE(list.isArray());
        EXPECT_EQ(list.asArray().size(), 2u);
        EXPECT_EQ(list.find("x"), nullptr);
        // Equality takes the kind into account, which the round-trip tests depend on: otherwise an
        // integer read back as a real would go unnoticed.
        EXPECT_NE(PlistValue(1), PlistValue(1.0));
        EXPECT_NE(PlistValue(true), PlistValue(1));
        EXPECT_NE(PlistValue::date(5), PlistValue(5.0));

        // A default value is an empty string, not a null. Asking it for a mutable dictionary turns
        // it into one, so keys can be added straight away.
        PlistValue value;
        EXPECT_TRUE(value.isString());
        value.mutableDictionary()["a"] = "b";
        EXPECT_EQ(value.find("a")->asString(), "b");
    }

    TEST(PropertyListSalvageTest, KeepsEveryRecordThatCanStillBeRead)
    {
        PlistDict dict { { "a", PlistValue("one") }, { "b", PlistValue(std::int64_t { 2 }) },
            { "c", PlistValue(PlistArray { PlistValue("x"), PlistValue(PlistDict { { "y", PlistValue(true) } }) }) },
            { "d", PlistValue("four & <more>") } };
        std::string whole = PropertyList::toXml(PlistValue(dict));
        EXPECT_EQ(PropertyList::salvageDictionary(whole), dict);

        // Ends inside the text of the last record: its key is complete but its value is not, so it
        // is dropped and the three before it stay.
        std::string cutInD = whole.substr(0, whole.find("four"));
        PlistDict first3 = dict;
        first3.erase("d");
        EXPECT_EQ(PropertyList::salvageDictionary(cutInD), first3);

        // Ends deep inside the third record. The "x" in its array was already complete, yet a
        // record is kept whole or not at all, so only the first two remain.
        std::string cutInC = whole.substr(0, whole.find("<true/>"));
        EXPECT_EQ(PropertyList::salvageDictionary(cutInC), (PlistDict { { "a", dict["a"] }, { "b", dict["b"] } }));

        // A broken record in the middle costs that record alone.
        std::string brokenB = whole;
        // The 20 is the length of the replaced element: 9 for the opening tag, 1 for the digit and
        // 10 for the closing tag. The entity put in its place is not defined, which makes the
        // value unreadable while the tags around it still balance.
        brokenB.replace(brokenB.find("<integer>2</integer>"), 20, "<string>2 &bogus;</string>");
        PlistDict withoutB = dict;
        withoutB.erase("b");
        EXPECT_EQ(PropertyList::salvageDictionary(brokenB), withoutB);

        // Fixed noise, the same on every run. As 131 is odd, the sequence passes through all 256
        // byte values before it repeats: 7, 138, 13 and so on.
        std::string random;
        for (int i = 0; i < 4096; ++i)
            random += static_cast<char>((i * 131 + 7) % 256);
        // Without one complete key and value the answer is an empty dictionary, even where the
        // markup begins correctly and a key has been read.
        for (std::string_view nothing : { std::string_view(), std::string_view(random),
                 std::string_view("<plist><dict>"), std::string_view("<dict><key>a</key>") })
            EXPECT_TRUE(PropertyList::salvageDictionary(nothing).empty());
    }

} // namespace
} // namespace zx
