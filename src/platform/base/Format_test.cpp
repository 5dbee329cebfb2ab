/*
 * Checks formatting through the public templates: ordinary conversions, mismatched or missing
 * arguments, a locale with a decimal comma, concurrent use and the fallback from malformed
 * translations. The tests are independent, but the locale test changes process-wide state and has
 * to restore it before it asserts anything. Its helper tries installed locales first and compiles
 * one only if none of them loads.
 */
#include "platform/base/Format.h"
#include "platform/base/Numbers.h"

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <unistd.h>

using zx::format;
using zx::formatTranslated;

TEST(Format, ConversionsAsTheTextsUseThem)
{
    std::string name = "Berlin";
    EXPECT_EQ(format("%@ (%d)", name, 3), "Berlin (3)");
    // The braces select the initializer_list overload instead of the variadic template.
    EXPECT_EQ(format("%@ (%d)", { "a", 3 }), "a (3)");
    EXPECT_EQ(format("%02d:%02d", 7, 5), "07:05");
    EXPECT_EQ(format("%f", 1.5), "1.500000");
    // 2.25 and 2.5 are exact in binary, so they are true ties and round to the even digit: 2.2 and
    // 2. In "%.01f" the precision 01 is simply 1.
    EXPECT_EQ(format("%.2f|%0.1f|%.01f|%0.0f", 3.14159, 2.25, 9.96, 2.5), "3.14|2.2|10.0|2");
    EXPECT_EQ(format("%7.1f|%+5.0f|%-6d|", -3.14, 4.0, 42), "   -3.1|   +4|42    |");
    EXPECT_EQ(format("%ld %lld %lu %li %llu %i %u", 5L, -6LL, 7UL, 8L, 9ULL, 10, 11u), "5 -6 7 8 9 10 11");
    EXPECT_EQ(format("%x %X %02x %#x %o", 255, 255, 10, 16, 8), "ff FF 0a 0x10 10");
    EXPECT_EQ(format("%s and %c%c", "text", 'o', 'k'), "text and ok");
    EXPECT_EQ(format("100%% %@", "sure"), "100% sure");
    EXPECT_EQ(format("GEOLOC:%f;%f", 52.52, -13.405), "GEOLOC:52.520000;-13.405000");
    EXPECT_EQ(format("%2$@ %1$@", "world", "hello"), "hello world");
    // Each "*" takes its width from the list before the value: 4 then 7, and 3 then "a".
    EXPECT_EQ(format("[%*d] [%-*s]", 4, 7, 3, "a"), "[   7] [a  ]");
    // Precision and width count characters, so the two-byte "ü" still gets four spaces.
    EXPECT_EQ(format("%.3s|%5@|%-5@|", "abcdef", "ü", "é"), "abc|    ü|é    |");
}

TEST(Format, MismatchedArgumentsAreConvertedNotUndefined)
{
    EXPECT_EQ(format("%@ %@ %@ %@", 12, 2.5, 'x', nullptr), "12 2.5 x (null)");
    EXPECT_EQ(format("%d %d %d", "42 km", 3.9, -2.9), "42 3 -2");
    EXPECT_EQ(format("%f %.1f", 2, "7.25"), "2.000000 7.2");
    // Without a length modifier, -1 wraps at 32 bits; with "l" it keeps all 64.
    EXPECT_EQ(format("%u %x %lx", -1, -1, -1L), "4294967295 ffffffff ffffffffffffffff");
    // The cast gives the null a C string type; the argument still counts as having no value and
    // reads as 0.
    EXPECT_EQ(format("%d", static_cast<const char*>(nullptr)), "0");
    EXPECT_EQ(format("%d", 1e300), "9223372036854775807");
    // Too few arguments, unknown and truncated conversions, and %n.
    EXPECT_EQ(format("%@-%d-%f", "only"), "only--");
    // None of these takes the argument, and "%n" is plain output here: nothing is written through
    // a pointer.
    EXPECT_EQ(format("%k %y %n and 50%", 1), "%k %y %n and 50%");
    // The width saturates while parsing and is then clamped, leaving 511 spaces and the digit.
    EXPECT_EQ(format("%99999999d", 1).size(), 512u);
}

namespace {

// Installs a locale whose decimal separator is a comma for LC_NUMERIC: an
// installed one, else one compiled into a temporary folder when the system
// has the locale sources. False when neither works.
bool installCommaLocale(const std::string& folder)
{
    // A successful call leaves the whole process on the comma locale, so the caller has to save
    // the old one beforehand and restore it.
    for (const char* name : { "de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8" }) {
        if (std::setlocale(LC_NUMERIC, name))
            return true;
    }
    if (!std::filesystem::exists("/usr/share/i18n/locales/de_DE"))
        return false;
    std::string command = "localedef -i de_DE -f UTF-8 '" + folder + "/de_DE.UTF-8' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0)
        return false;
    // LOCPATH points the C library at the freshly compiled locale. It is needed only while
    // setlocale loads it, so it is removed right after.
    setenv("LOCPATH", folder.c_str(), 1);
    bool installed = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
    unsetenv("LOCPATH");
    return installed;
}

} // namespace

TEST(Format, RealsKeepAPointUnderACommaLocale)
{
    // The process id keeps test processes that run at the same time out of each other's folder.
    std::string folder = std::filesystem::temp_directory_path() / ("zx-locale-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    // Copied into a string at once, because a later setlocale call may overwrite the buffer it
    // returned.
    std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    bool installed = installCommaLocale(folder);
    std::string decimalPoint = std::localeconv()->decimal_point;
    // All results are gathered while the comma locale is active and checked after it has been
    // restored. A skip or a failed assertion then cannot leave the locale or the folder behind for
    // later tests.
    std::string texts = format("%f %.2f %@ %e", 1.5, 2.25, 0.5, 1e3);
    double read = zx::doubleValue("1.25");
    std::setlocale(LC_NUMERIC, previous.c_str());
    std::filesystem::remove_all(folder);
    if (!installed)
        GTEST_SKIP() << "no locale with a decimal comma is available";
    // Shows that the comma was really in force; otherwise the next two checks would prove nothing.
    ASSERT_EQ(decimalPoint, ",");
    EXPECT_EQ(texts, "1.500000 2.25 0.5 1.000000e+03");
    EXPECT_EQ(read, 1.25);
}

TEST(Format, WorksOnManyThreadsAtOnce)
{
    std::vector<std::thread> threads;
    // Sized before the threads start, so each one writes only its own element and no lock is
    // needed.
    std::vector<std::string> results(8);
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&results, i] {
            // The repetition makes the threads' formatting, with its per-thread locale switch,
            // likely to overlap. Only the last result of each thread is kept.
            for (int k = 0; k < 200; ++k)
                results[i] = format("%d:%.1f:%@", i, i + 0.5, "x");
        });
    for (auto& thread : threads)
        thread.join();
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(results[i], format("%d:%.1f:x", i, i + 0.5));
}

TEST(FormatTranslated, FillsGoodTranslationsAndFallsBackOnMalformedOnes)
{
    // In each row, expected is either the filled translation or the complete English sentence,
    // which shows that the fallback took place.
    struct Case {
        const char* translated;
        const char* expected;
    };
    // English "updated %d minutes ago in %@" with 5 and "Paris".
    const Case cases[] = {
        { "vor %d Minuten in %@ aktualisiert", "vor 5 Minuten in Paris aktualisiert" },
        { "%2$@: il y a %1$d min", "Paris: il y a 5 min" },
        { "%ld min (%@)", "5 min (Paris)" },
        { "nur %d Minuten", "nur 5 Minuten" },
        { "ohne Zahlen", "ohne Zahlen" },
        { "100%% %d", "100% 5" },
        // Too many conversions, kinds swapped or changed, unknown or dangling ones.
        { "%d %@ %@", "updated 5 minutes ago in Paris" },
        { "%@ %d", "updated 5 minutes ago in Paris" },
        { "%f min", "updated 5 minutes ago in Paris" },
        { "%s %s %s %s", "updated 5 minutes ago in Paris" },
        { "%3$@", "updated 5 minutes ago in Paris" },
        { "%n%d", "updated 5 minutes ago in Paris" },
        { "%d min %", "updated 5 minutes ago in Paris" },
        { "%1$d %1$@", "updated 5 minutes ago in Paris" },
        { "%*d", "updated 5 minutes ago in Paris" },
        { "", "updated 5 minutes ago in Paris" },
    };
    // The translated template is added to the message so that a failure names its row.
    for (const Case& c : cases)
        EXPECT_EQ(formatTranslated(c.translated, "updated %d minutes ago in %@", 5, "Paris"), c.expected)
            << c.translated;
}

TEST(FormatTranslated, CharacterAndIntegerStandForEachOther)
{
    // %c and %d both count as integers in the check, so the translation is used, and its own
    // conversion decides that 'A' prints as a letter.
    EXPECT_EQ(formatTranslated("%c!", "%d", 'A'), "A!");
    EXPECT_TRUE(zx::isTranslationCompatible("%@ %@", "%s %@"));
    EXPECT_FALSE(zx::isTranslationCompatible("%d", "%@"));
}
