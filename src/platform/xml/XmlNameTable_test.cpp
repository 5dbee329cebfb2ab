#include "platform/xml/XmlNameTable.h"

#include <gtest/gtest.h>

#include <string>

using namespace zx;

namespace {

constexpr XmlNameTable<9> kTable(
    std::array<std::string_view, 9> { "t", "tmp", "tmpF", "LN", "LN_w", "hday", "day", "WatchesWarnings", "h" });

// Built while compiling: the lookup itself is a constant expression.
static_assert(kTable.indexOf("tmpF") == 2);
static_assert(kTable.indexOf("nope") == XmlNameTable<9>::notFound);

} // namespace

TEST(XmlNameTable, FindsEveryNameAtItsPosition)
{
    for (std::size_t i = 0; i < kTable.size(); ++i)
        EXPECT_EQ(kTable.indexOf(kTable.nameAt(i)), static_cast<int>(i)) << kTable.nameAt(i);
}

TEST(XmlNameTable, OtherAndOddTextsAreNotFound)
{
    // Prefixes, extensions, other case, an empty text, a long text, bytes
    // beyond ASCII, a qualified name and a name with a NUL inside.
    const std::string odd[] = { "", "T", "tm", "tmpFF", "TMP", "LN_", "L", "hda", "days", "Watches",
        std::string(5000, 't'), "t\xC3\xA9", "ns:tmp", std::string("tmp\0", 4), " tmp", "WatchesWarning" };
    for (const std::string& text : odd)
        EXPECT_EQ(kTable.indexOf(text), XmlNameTable<9>::notFound) << text;
}

TEST(XmlNameTable, ATextInAKnownNamesSlotIsNotTakenForIt)
{
    // Search texts that hash to the slot of each known name: they must be
    // told apart by the comparison.
    int found = 0;
    for (std::size_t i = 0; i < kTable.size(); ++i) {
        std::size_t slot = kTable.slotOf(kTable.nameAt(i));
        for (int n = 0; n < 200000 && found <= static_cast<int>(i); ++n) {
            std::string text = "x" + std::to_string(n);
            if (kTable.slotOf(text) != slot)
                continue;
            EXPECT_EQ(kTable.indexOf(text), XmlNameTable<9>::notFound) << text;
            ++found;
        }
    }
    EXPECT_EQ(found, static_cast<int>(kTable.size()));
}

TEST(XmlNameTable, ASingleNameAndManyNames)
{
    constexpr XmlNameTable<1> one(std::array<std::string_view, 1> { "only" });
    EXPECT_EQ(one.indexOf("only"), 0);
    EXPECT_EQ(one.indexOf("onl"), XmlNameTable<1>::notFound);

    constexpr XmlNameTable<40> many(std::array<std::string_view, 40> { "p0", "p1", "p2", "p3", "p4", "p5", "p6", "p7",
        "p8", "p9", "p10", "p11", "p12", "p13", "p14", "p15", "p16", "p17", "p18", "p19", "t0", "t1", "t2", "t3", "t4",
        "t5", "t6", "t7", "t8", "t9", "t10", "t11", "t12", "t13", "t14", "t15", "t16", "t17", "t18", "t19" });
    for (std::size_t i = 0; i < many.size(); ++i)
        EXPECT_EQ(many.indexOf(many.nameAt(i)), static_cast<int>(i));
    EXPECT_EQ(many.indexOf("p20"), XmlNameTable<40>::notFound);
}

// Names that only their middle letters tell apart are hashed whole, and are
// found and told apart all the same.
TEST(XmlNameTable, NamesAlikeAtBothEndsAreHashedWhole)
{
    constexpr XmlNameTable<4> alike(std::array<std::string_view, 4> { "abXcd", "abYcd", "abZcd", "ab" });
    static_assert(alike.hashesWholeNames());
    static_assert(!kTable.hashesWholeNames());
    for (std::size_t i = 0; i < alike.size(); ++i)
        EXPECT_EQ(alike.indexOf(alike.nameAt(i)), static_cast<int>(i)) << alike.nameAt(i);
    for (const char* text : { "abWcd", "abcd", "abXXcd", "a", "" })
        EXPECT_EQ(alike.indexOf(text), XmlNameTable<4>::notFound) << text;
}
