/*
 * Checks the checksums, Base64, UUID and percent-encoding functions against known values, round
 * trips and damaged input. Each test stands alone, and together they pin down where a NUL byte
 * ends the input and where it counts as data.
 */
#include "platform/foundation/Crypto.h"

#include <gtest/gtest.h>
#include <regex>

namespace zx {
namespace {

    TEST(CryptoTest, Md5OfKnownVectorsStopsAtTheFirstNul)
    {
        EXPECT_EQ(md5Hash(""), "d41d8cd98f00b204e9800998ecf8427e");
        EXPECT_EQ(md5Hash("abc"), "900150983cd24fb0d6963f7d28e17f72");
        EXPECT_EQ(md5Hash("The quick brown fox jumps over the lazy dog"), "9e107d9d372bb6826bd81d3542a419d6");
        // The explicit length carries the NUL and what follows it into the string; a bare literal
        // would end at "abc" and prove nothing.
        EXPECT_EQ(md5Hash(std::string("abc\0def", 7)), md5Hash("abc"));
        EXPECT_EQ(md5Hash(std::string("\0abc", 4)), md5Hash(""));
    }

    TEST(CryptoTest, Base64EncodesAndDecodesStrictly)
    {
        const std::pair<const char*, const char*> vectors[] = {
            { "", "" },
            { "f", "Zg==" },
            { "fo", "Zm8=" },
            { "foo", "Zm9v" },
            { "foob", "Zm9vYg==" },
            { "foobar", "Zm9vYmFy" },
        };
        for (auto [plain, encoded] : vectors) {
            EXPECT_EQ(base64Encode(plain), encoded);
            EXPECT_EQ(base64Decode(encoded), std::string(plain));
        }
        // These five bytes are not valid UTF-8, so decoding must hand back raw bytes without
        // judging them as text.
        EXPECT_EQ(base64Decode("wMhawso="), std::string("\xC0\xC8\x5A\xC2\xCA"));
        std::string allBytes;
        for (int i = 0; i < 256; ++i)
            allBytes += static_cast<char>(i);
        // Starts with a NUL byte, so both directions must go by length; 256 is one more than a
        // multiple of three, so the encoded text ends in "==".
        EXPECT_EQ(base64Decode(base64Encode(allBytes)), allBytes);

        // Covers wrong lengths, '=' too early or too often, white space, and characters outside
        // the alphabet, including the '-' and '_' of the URL-safe variant.
        for (const char* bad : { "wMhawso", "Zg=", "Zg", "Z===", "====", "=Zm9", "Zm=v", "Zg==Zg==", "Zm9*",
                 "Zm9v YmFy", "Zm9v\n", "Zm9-", "Zm9_" })
            EXPECT_FALSE(base64Decode(bad)) << bad;
    }

    TEST(CryptoTest, Crc32OfKnownVectors)
    {
        EXPECT_EQ(crc32("123456789"), 0xCBF43926u);
        EXPECT_EQ(crc32(""), 0u);
        // Unlike md5Hash, crc32 counts a NUL byte, so this differs from the empty text's 0.
        EXPECT_EQ(crc32(std::string("\0", 1)), 0xD202EF8Du);
    }

    TEST(CryptoTest, UuidIsUpperCaseVersionFourAndFresh)
    {
        // The fixed 4 is the version digit, and 8, 9, A or B carries the variant bits.
        std::regex form("[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}");
        std::string first = uuidString(), second = uuidString();
        EXPECT_TRUE(std::regex_match(first, form)) << first;
        EXPECT_NE(first, second);
    }

    TEST(CryptoTest, PercentEncodingKeepsOnlyUnreservedCharactersAndRoundTrips)
    {
        EXPECT_EQ(percentEncodeQuery("GEOLOC:49.1;-2.3"), "GEOLOC%3A49.1%3B-2.3");
        EXPECT_EQ(percentEncodeQuery("a b&c=d/e+f?g#h~_.é"), "a%20b%26c%3Dd%2Fe%2Bf%3Fg%23h~_.%C3%A9");
        // "100%" and "%41" show that a literal '%' is itself encoded, so decoding returns the
        // original text and not "A".
        for (const char* text : { "", "plain", "a b&c=d", "100%", "é/ü?", "%41" })
            EXPECT_EQ(percentDecode(percentEncodeQuery(text)), text);
        EXPECT_EQ(percentDecode("%41%2f%2F+x"), "A//+x");
        // Three malformed forms: no hexadecimal digits, one digit followed by another '%', and a
        // '%' that ends the text.
        EXPECT_EQ(percentDecode("%zz%4%"), "%zz%4%");
    }

    TEST(CryptoTest, APathSegmentStaysOneSegmentAndNeverADotSegment)
    {
        struct Case {
            const char* text;
            const char* segment;
        };
        const Case cases[] = {
            { "USNY0996", "USNY0996" },
            { "../../x", "..%2F..%2Fx" },
            { "..", "%2E%2E" },
            { ".", "%2E" },
            { "a.b", "a.b" },
            { "\"<q>'", "%22%3Cq%3E%27" },
            { "Z\xC3\xBCrich", "Z%C3%BCrich" },
            { "", "" },
        };
        for (const Case& c : cases) {
            EXPECT_EQ(percentEncodePathSegment(c.text), c.segment) << c.text;
            EXPECT_EQ(percentDecode(percentEncodePathSegment(c.text)), c.text);
        }
    }

} // namespace
} // namespace zx
