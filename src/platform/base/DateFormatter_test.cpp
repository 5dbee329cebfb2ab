/*
 * Checks that dates turn into the expected text and that text turns back into the expected moment.
 * The first tests compare against fixed strings in the POSIX locale, where the names and marks are
 * known in advance. The locale tests instead ask ICU directly for the answer and compare the
 * formatter's text with it, then read that text back. The last test repeats writing and reading on
 * four threads that share one compiled pattern. Formatters get explicit zones, so the results do
 * not depend on the machine's own zone.
 */
#include "platform/base/Calendar.h"
#include "platform/base/DateFormatter.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include <unicode/simpletz.h>
#include <unicode/smpdtfmt.h>

using zx::Date;
using zx::DateFormatter;
using zx::Locale;
using zx::TimeZone;

namespace {

const Locale kPosix("en_US_POSIX");
// 2020-05-14 22:53:07 UTC, a Thursday.
constexpr Date kMoment(1589496787);

} // namespace

TEST(DateFormatter, FeedTimeInAFixedZoneReadsAndWrites)
{
    zx::ScopedManualClock clock(1'780'000'000); // 2026
    DateFormatter formatter("M/d/yy h:mm a", TimeZone::fixed(-18000), kPosix);
    auto date = formatter.dateFromString("5/14/20 10:53 PM");
    ASSERT_TRUE(date);
    // 22:53 at five hours west of GMT is 03:53 UTC on the next day, so the moment lies 18000
    // seconds after 22:53 UTC.
    EXPECT_EQ(date->timeIntervalSince1970(), 1589514780);
    EXPECT_EQ(formatter.stringFromDate(*date), "5/14/20 10:53 PM");

    // The cases that read also show what is tolerated: zeros in front, a four-digit year under
    // "yy", a lower-case mark, and extra or missing white space. They are written back in the
    // pattern's own form, so the text may differ from the input. The refused ones lack a field,
    // have text left over, or hold a value out of range.
    struct Case {
        const char* text;
        const char* shownAgain; // nullptr when it must not read
    };
    const Case cases[] = {
        { "12/31/99 12:00 AM", "12/31/99 12:00 AM" },
        { "1/1/45 12:05 pm", "1/1/45 12:05 PM" },
        { "01/02/2020 9:07 AM", "1/2/20 9:07 AM" },
        { "5/14/20  10:53PM", "5/14/20 10:53 PM" },
        { "5/14/20 10:53", nullptr },
        { "5/14/20 10:53 PM trailing", nullptr },
        { "2/30/20 10:53 PM", nullptr },
        { "13/1/20 1:00 AM", nullptr },
        { "5/14/20 13:53 PM", nullptr },
        { "", nullptr },
    };
    for (const Case& c : cases) {
        auto parsed = formatter.dateFromString(c.text);
        if (!c.shownAgain) {
            EXPECT_FALSE(parsed) << c.text;
            continue;
        }
        // An ASSERT, because the next line dereferences the result.
        ASSERT_TRUE(parsed) << c.text;
        EXPECT_EQ(formatter.stringFromDate(*parsed), c.shownAgain) << c.text;
    }
    // The two-digit year window: 80 years back from now.
    EXPECT_EQ(zx::Calendar::gmt().components(*formatter.dateFromString("1/1/45 12:05 pm")).year, 2045);
    // With the clock in 2026 the window opens in 1946 and ends with 2045, so 45 becomes 2045 while
    // 47 becomes 1947.
    EXPECT_EQ(zx::Calendar::gmt().components(*formatter.dateFromString("1/1/47 12:05 pm")).year, 1947);
    EXPECT_EQ(zx::Calendar::gmt().components(*formatter.dateFromString("12/31/99 12:00 AM")).year, 1999);
}

TEST(DateFormatter, IsoTimeInGmtRoundTrips)
{
    DateFormatter iso("yyyy-MM-dd'T'HH:mm:ss", TimeZone::gmt(), kPosix);
    EXPECT_EQ(iso.stringFromDate(kMoment), "2020-05-14T22:53:07");
    EXPECT_EQ(iso.dateFromString("2020-05-14T22:53:07"), kMoment);
    // These are the epoch, the second before it (a negative count), the leap day 2000-02-29, and
    // the last second of 2099.
    for (double t : { 0.0, -1.0, 951782400.0, 4102444799.0 })
        EXPECT_EQ(iso.dateFromString(iso.stringFromDate(Date(t))), Date(t)) << t;
    // The quoted T is literal text, so a space in its place does not match; below, a text that
    // ends before the seconds is refused too.
    EXPECT_FALSE(iso.dateFromString("2020-05-14 22:53:07"));
    EXPECT_FALSE(iso.dateFromString("2020-05-14T22:53"));

    // Quoting the separators as well changes nothing, since they already stand for themselves.
    DateFormatter quoted("yyyy'-'MM'-'dd'T'HH':'mm':'ss", TimeZone::gmt(), kPosix);
    EXPECT_EQ(quoted.dateFromString("2020-05-14T22:53:07"), kMoment);
    DateFormatter frames("yyyy-MM-dd'T'HH-mm-ss", TimeZone::gmt(), kPosix);
    EXPECT_EQ(frames.stringFromDate(kMoment), "2020-05-14T22-53-07");
    EXPECT_EQ(frames.dateFromString("2020-05-14T22-53-07"), kMoment);
    DateFormatter withZone("yyyy-MM-dd'T'HH:mm:ssZZZZZ", TimeZone::gmt(), kPosix);
    // 04:23:07 at +05:30 is 22:53:07 UTC on the day before. The zone in the text wins over the
    // formatter's GMT.
    EXPECT_EQ(withZone.dateFromString("2020-05-15T04:23:07+05:30"), kMoment);
    EXPECT_EQ(withZone.dateFromString("2020-05-14T22:53:07Z"), kMoment);
    // With no separators, the number of pattern letters decides where one field ends and the next
    // begins.
    DateFormatter compact("yyyyMMddHHmmss", TimeZone::gmt(), kPosix);
    EXPECT_EQ(compact.stringFromDate(kMoment), "20200514225307");
    EXPECT_EQ(compact.dateFromString("20200514225307"), kMoment);
}

TEST(DateFormatter, PatternsTheScreensShow)
{
    struct Case {
        const char* pattern;
        const char* text;
    };
    // In a half-hour zone the moment is Friday 2020-05-15 04:23:07.
    const Case cases[] = {
        { "yyyy-MM-dd-HH-mm", "2020-05-15-04-23" },
        { "EEE dd", "Fri 15" },
        { "MMM dd", "May 15" },
        { "dd MMM", "15 May" },
        { "MMM", "May" },
        { "MMMM", "May" },
        { "EEE", "Fri" },
        { "EEEE", "Friday" },
        { "EEEEE", "F" },
        { "HH:mm", "04:23" },
        { "h:mm a", "4:23 AM" },
        { "hh:mm a", "04:23 AM" },
        { "d", "15" },
        { "yyyy", "2020" },
        { "yyyy,MM,dd,HH,mm", "2020,05,15,04,23" },
        { "MMM\ndd", "May\n15" },
        { "D", "136" },
        { "k K", "4 4" },
        { "Z|ZZZZZ|xxx|O|z", "+0530|+05:30|+05:30|GMT+5:30|GMT+5:30" },
        { "'o''clock' ss.SSS", "o'clock 07.000" },
    };
    // The day of the year in the table is 31 + 29 + 31 + 30 + 15 = 136, as 2020 is a leap year.
    // The zone fields are filled in from the fixed zone of 19800 seconds, which is 5 hours 30
    // minutes.
    for (const Case& c : cases) {
        DateFormatter formatter(c.pattern, TimeZone::fixed(19800), kPosix);
        EXPECT_EQ(formatter.stringFromDate(kMoment), c.text) << c.pattern;
    }
    // Reading the name patterns; the missing fields come from 2000-01-01.
    zx::Calendar gmt = zx::Calendar::gmt();
    EXPECT_EQ(DateFormatter("dd MMM", TimeZone::gmt(), kPosix).dateFromString("15 may"), gmt.date(2000, 5, 15));
    EXPECT_EQ(DateFormatter("MMMM d", TimeZone::gmt(), kPosix).dateFromString("September 3"), gmt.date(2000, 9, 3));
    EXPECT_EQ(
        DateFormatter("hh:mm a", TimeZone::gmt(), kPosix).dateFromString("07:15 PM"), gmt.date(2000, 1, 1, 19, 15));
    EXPECT_EQ(DateFormatter("EEE dd MMM yyyy", TimeZone::gmt(), kPosix).dateFromString("Fri 15 May 2020"),
        gmt.date(2020, 5, 15));
    // "May" matches, but the "o" is left over, and the whole text has to be used up.
    EXPECT_FALSE(DateFormatter("MMM", TimeZone::gmt(), kPosix).dateFromString("Mayo"));
}

TEST(DateFormatter, StylesFollowTheLocale)
{
    DateFormatter formatter;
    formatter.setTimeZone(TimeZone::fixed(-18000));
    // No pattern or style is set yet, so this only stores the locale; the style set next is looked
    // up in it.
    formatter.setLocale(Locale("en_US"));
    formatter.setTimeStyle(DateFormatter::Style::Short);
    EXPECT_EQ(formatter.stringFromDate(kMoment), "5:53 PM");
    formatter.setDateStyle(DateFormatter::Style::Short);
    EXPECT_EQ(formatter.stringFromDate(kMoment), "5/14/20, 5:53 PM");
    // The pattern came from styles, so a new locale fetches a new pattern instead of keeping the
    // American one.
    formatter.setLocale(Locale("de_DE"));
    EXPECT_EQ(formatter.stringFromDate(kMoment), "14.05.20, 17:53");
    formatter.setDateStyle(DateFormatter::Style::None);
    EXPECT_EQ(formatter.stringFromDate(kMoment), "17:53");
    // Only the time is in the text: the day is filled in as 2000-01-01, and the hour is taken on
    // the formatter's own zone, not GMT.
    EXPECT_EQ(formatter.dateFromString("17:53"), zx::Calendar(TimeZone::fixed(-18000)).date(2000, 1, 1, 17, 53));
    formatter.setLocale(Locale("en_GB"));
    formatter.setDateStyle(DateFormatter::Style::Full);
    EXPECT_EQ(formatter.stringFromDate(kMoment), "Thursday, 14 May 2020 at 17:53");
    formatter.setLocale(Locale("en_US"));
    EXPECT_EQ(formatter.stringFromDate(kMoment), "Thursday, May 14, 2020 at 5:53 PM");
    // A pattern set afterwards wins over the styles.
    formatter.setDateFormat("EEE dd");
    // The pattern also ends the tie to the styles, so a later change of locale would keep "EEE dd"
    // and only change the names.
    EXPECT_EQ(formatter.stringFromDate(kMoment), "Thu 14");
}

namespace {

// ICU's text with its narrow no-break spaces as plain ones, as the formatter writes them.
std::string plainSpaces(std::string text)
{
    // The narrow space takes three bytes in UTF-8, hence the 3 below. Each pass removes one, so
    // searching again from the start comes to an end.
    for (std::size_t at = text.find("\u202F"); at != std::string::npos; at = text.find("\u202F"))
        text.replace(at, 3, " ");
    return text;
}

// What ICU itself writes for a pattern in a locale, at a fixed offset from GMT.
std::string icuAnswer(const std::string& pattern, const char* locale, int offset, Date date)
{
    UErrorCode status = U_ZERO_ERROR;
    icu::SimpleDateFormat format(icu::UnicodeString::fromUTF8(pattern), icu::Locale(locale), status);
    EXPECT_TRUE(U_SUCCESS(status)) << pattern;
    // The format takes ownership of the zone, so nothing here deletes it.
    format.adoptTimeZone(new icu::SimpleTimeZone(offset * 1000, "offset"));
    icu::UnicodeString text;
    // ICU counts in milliseconds, Date in seconds.
    format.format(date.timeIntervalSince1970() * 1000.0, text);
    std::string out;
    return plainSpaces(text.toUTF8String(out));
}

// The same check for styles: ICU picks the locale's pattern itself, which tests the formatter's
// choice of pattern as well as its output.
std::string icuStyleAnswer(
    icu::DateFormat::EStyle date, icu::DateFormat::EStyle time, const char* locale, int offset, Date when)
{
    // The caller owns the created format, so the unique_ptr frees it.
    std::unique_ptr<icu::DateFormat> format(icu::DateFormat::createDateTimeInstance(date, time, icu::Locale(locale)));
    format->adoptTimeZone(new icu::SimpleTimeZone(offset * 1000, "offset"));
    icu::UnicodeString text;
    format->format(when.timeIntervalSince1970() * 1000.0, text);
    std::string out;
    return plainSpaces(text.toUTF8String(out));
}

} // namespace

TEST(DateFormatter, NamesDigitsAndStylesComeFromTheLocaleData)
{
    // The list mixes scripts and writing directions; ar_EG and fa_IR also use digits other than
    // 0-9, and fa_IR counts in the Persian calendar.
    const char* locales[] = { "en_US", "de_DE", "ru_RU", "ar_EG", "ja_JP", "he_IL", "zh_TW", "fa_IR" };
    // Patterns that name the day read back to it; the others only read.
    struct Pattern {
        const char* pattern;
        bool wholeDay;
    };
    // "EEE dd MMM" is not marked as a whole day because it has no year: Friday 15 May 2020 reads
    // back as 15 May 2000, a Monday, and would be written differently.
    const Pattern patterns[] = { { "EEEE, d MMMM y", true }, { "EEE dd MMM", false }, { "MMMM", false },
        { "LLLL", false }, { "MMM d", false }, { "EEEEE", false }, { "h:mm a", false }, { "HH:mm", false },
        { "d.MM.yy", true }, { "G y", false }, { "ccc", false }, { "yyyy-MM-dd'T'HH:mm:ss", true } };
    struct StyleCase {
        DateFormatter::Style date;
        DateFormatter::Style time;
        icu::DateFormat::EStyle icuDate;
        icu::DateFormat::EStyle icuTime;
    };
    using S = DateFormatter::Style;
    const StyleCase styles[] = {
        { S::None, S::Short, icu::DateFormat::kNone, icu::DateFormat::kShort },
        { S::Short, S::None, icu::DateFormat::kShort, icu::DateFormat::kNone },
        { S::Medium, S::Medium, icu::DateFormat::kMedium, icu::DateFormat::kMedium },
        { S::Long, S::None, icu::DateFormat::kLong, icu::DateFormat::kNone },
        { S::Full, S::Short, icu::DateFormat::kFull, icu::DateFormat::kShort },
    };
    // A morning and an evening in a half-hour zone and in one west of GMT.
    const Date moments[] = { kMoment, Date(1609459199) };
    for (const char* identifier : locales) {
        // The two offsets put one moment on different days. The second moment is 2020-12-31
        // 23:59:59 UTC: early on 1 January 2021 at +05:30, but still the evening of 31 December
        // 2020 at -05:00.
        for (int offset : { 19800, -18000 }) {
            for (Date moment : moments) {
                for (const auto& [pattern, wholeDay] : patterns) {
                    DateFormatter formatter(pattern, TimeZone::fixed(offset), Locale(identifier));
                    std::string text = formatter.stringFromDate(moment);
                    EXPECT_EQ(text, icuAnswer(pattern, identifier, offset, moment)) << identifier << " " << pattern;
                    auto read = formatter.dateFromString(text);
                    ASSERT_TRUE(read) << identifier << " " << pattern << " " << text;
                    if (wholeDay) {
                        // Texts are compared, not moments, because a pattern without a time of day
                        // loses it and reads back as midnight.
                        EXPECT_EQ(formatter.stringFromDate(*read), text) << identifier << " " << pattern;
                    }
                }
                for (const StyleCase& style : styles) {
                    DateFormatter formatter;
                    formatter.setTimeZone(TimeZone::fixed(offset));
                    formatter.setLocale(Locale(identifier));
                    // Each setter rebuilds the pattern from both styles, so the order of these two
                    // calls does not matter. With no date style the pattern is still empty after
                    // the first.
                    formatter.setDateStyle(style.date);
                    formatter.setTimeStyle(style.time);
                    std::string text = formatter.stringFromDate(moment);
                    EXPECT_EQ(text, icuStyleAnswer(style.icuDate, style.icuTime, identifier, offset, moment))
                        << identifier << " " << formatter.dateFormat();
                    auto read = formatter.dateFromString(text);
                    ASSERT_TRUE(read) << identifier << " " << formatter.dateFormat() << " " << text;
                    // A text with only a time reads back on 2000-01-01, so for it reading at all
                    // is enough.
                    if (style.date != S::None) {
                        EXPECT_EQ(formatter.stringFromDate(*read), text) << identifier << " " << formatter.dateFormat();
                    }
                }
            }
        }
    }
    // Full patterns read back to the very moment.
    for (const char* identifier : locales) {
        // The pattern gives every field from era to second, and kMoment has no fraction, so
        // nothing is lost and the moments can be compared directly.
        DateFormatter formatter("EEEE d MMMM y G HH:mm:ss", TimeZone::fixed(19800), Locale(identifier));
        EXPECT_EQ(formatter.dateFromString(formatter.stringFromDate(kMoment)), kMoment) << identifier;
    }
}

TEST(DateFormatter, NamesAndMarksAreReadWhateverTheirCase)
{
    zx::Calendar gmt = zx::Calendar::gmt();
    DateFormatter german("EEE dd MMM", TimeZone::gmt(), Locale("de_DE"));
    // 15 May 2000 was a Monday, yet the text says Friday: the day and month settle the date, and
    // the weekday does not move it.
    EXPECT_EQ(german.dateFromString("FR. 15 MAI"), gmt.date(2000, 5, 15));
    DateFormatter russian("d MMMM", TimeZone::gmt(), Locale("ru_RU"));
    // Upper-case Cyrillic must match too, so the comparison has to fold case beyond ASCII letters.
    EXPECT_EQ(russian.dateFromString("15 МАЯ"), gmt.date(2000, 5, 15));
    DateFormatter marks("h:mm a", TimeZone::gmt(), Locale("en_US"));
    EXPECT_EQ(marks.amSymbol(), "AM");
    EXPECT_EQ(marks.dateFromString("7:15 pm"), gmt.date(2000, 1, 1, 19, 15));
}

// Map tiles are drawn on workers, each with a formatter of its own over the
// same pattern: the texts stay whole and right on every thread.
TEST(DateFormatter, FormattersOnSeveralThreadsWriteAndReadTheSameTexts)
{
    const char* pattern = "dd MMM yyyy HH:mm";
    // Falls on a whole minute, 17:00 in the zone used here. The pattern has no seconds, so any
    // left over would be lost when the text is read back.
    zx::Date moment = zx::Date::fromTimeIntervalSince1970(1797436800.0);
    std::string expected
        = zx::DateFormatter(pattern, zx::TimeZone::fixed(3600), zx::Locale("de_DE")).stringFromDate(moment);
    std::vector<std::thread> threads;
    // One slot for each thread: no two threads write the same element, so the counts need no lock.
    std::vector<int> wrong(4, 0);
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < 300; ++round) {
                // Made anew in each round, so that looking up the shared pattern is exercised
                // together with using it.
                zx::DateFormatter formatter(pattern, zx::TimeZone::fixed(3600), zx::Locale("de_DE"));
                std::string text = formatter.stringFromDate(moment.addingTimeInterval(round * 60.0));
                auto read = formatter.dateFromString(text);
                // Only the first round has a text to compare with; the later ones are checked by
                // reading back. In round 90, for example, the moment read must lie 5400 seconds
                // after the first.
                if ((round == 0 && text != expected) || !read || read->timeIntervalSinceDate(moment) != round * 60.0)
                    ++wrong[t];
            }
        });
    }
    // The counts may be read only after every thread has ended.
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(wrong, std::vector<int>(4, 0));
}
