// The age rules of the pages' status lines: where the styles part ways, the
// console summary's age in the interface language, and the status text.
#include "feeds/FeedAge.h"

#include "feeds/FeedsTestSupport.h"

namespace {

using Style = FeedAge::Style;

// The fixture supplies an English translator, so the expected texts below are the untranslated
// English ones.
class FeedAgeTest : public FeedsTest { };

// Most cases sit on a limit, where inclusive and exclusive rows part. At 20 seconds Hours needs
// more than 20 and says "Now", while Summary takes 20 itself and cuts 20 / 60 to "0 minutes".
// Exactly three days is not past the Days limit, so it falls to the hours row: 259200 / 3600 = 72.
TEST_F(FeedAgeTest, EachStyleKeepsItsOwnRules)
{
    struct Case {
        double seconds;
        Style style;
        const char* text;
    } cases[] = {
        { -30, Style::Days, "Now" },
        { 20, Style::Hours, "Now" },
        { 20.5, Style::Hours, "updated 20 seconds ago" },
        { 60, Style::Hours, "updated 1 minute ago" },
        { 60, Style::Days, "updated 1 minute ago" },
        { 60, Style::DaysMinutesPastAMinute, "updated 60 seconds ago" },
        { 3600, Style::Days, "updated 60 minutes ago" },
        { 3 * 86400, Style::Days, "updated 72 hours ago" },
        { 7 * 86400, Style::Hours, "updated 168 hours ago" },
        { 7 * 86400, Style::DaysMinutesPastAMinute, "updated 7 days ago" },
        { 61 * 86400, Style::Days, "Updated" },
        { 19, Style::Summary, "updated now" },
        { 20, Style::Summary, "updated 0 minutes ago" },
        { 60, Style::Summary, "updated 1 minute ago" },
        { 3599, Style::Summary, "updated 59 minutes ago" },
        { 3600, Style::Summary, "updated 1 hour ago" },
        { 61 * 86400, Style::Summary, "updated 1464 hours ago" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(FeedAge::text(c.seconds, c.style), c.text) << c.seconds << " in style " << static_cast<int>(c.style);
}

// The console summary too: a printout in French says its age in French.
TEST_F(FeedAgeTest, EveryStyleSpeaksTheInterfaceLanguage)
{
    // The key is the English plural form with its %d still in place, since the count is filled in
    // after the lookup. "Now" and "updated now" are separate keys because Summary words a new feed
    // differently.
    useTranslations({ { "updated %d minutes ago", "il y a %d minutes" }, { "Now", "Maintenant" },
        { "updated now", "mis à jour à l'instant" } });
    EXPECT_EQ(FeedAge::text(300, Style::Days), "il y a 5 minutes");
    EXPECT_EQ(FeedAge::text(5, Style::Hours), "Maintenant");
    EXPECT_EQ(FeedAge::text(300, Style::Summary), "il y a 5 minutes");
    EXPECT_EQ(FeedAge::text(5, Style::Summary), "mis à jour à l'instant");
}

TEST_F(FeedAgeTest, StatusTexts)
{
    double now = zx::Clock::timeNow();
    // Only 1 and 3 have a text; 0 and 2 take the empty default, even when a feed time is given.
    EXPECT_EQ(FeedAge::statusText(1, now, Style::Hours), "getting weather now ...");
    EXPECT_EQ(FeedAge::statusText(2, now, Style::Hours), "");
    EXPECT_EQ(FeedAge::statusText(0, std::nullopt, Style::Hours), "");
    EXPECT_EQ(FeedAge::statusText(3, std::nullopt, Style::Hours), "Updated");
    // 601 / 60 is cut to 10, and the clock may run on 58 more seconds before the answer changes.
    EXPECT_EQ(FeedAge::statusText(3, now - 601, Style::Days), "updated 10 minutes ago");
}

} // namespace
