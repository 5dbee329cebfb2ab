#include "feeds/FeedAge.h"

#include "feeds/PageReloader.h"
#include "i18n/CTessalyLanguage.h"
#include "i18n/PluralRules.h"

#include "platform/base/Clock.h"
#include "platform/base/Format.h"

#include <limits>

namespace {

// Named apart: the library is built as one unit, beside other files' helpers.
namespace ageRules {

    using Style = FeedAge::Style;

    constexpr double kMinute = 60;
    constexpr double kHour = 3600;
    constexpr double kDay = 86400;
    constexpr double kAny = -std::numeric_limits<double>::infinity();

    // The first row of a style that the age passes decides: an age above the
    // limit (or at it, where inclusive) reads as the text, its count the age over
    // the divisor cut towards zero. A row without a count is a word.
    struct Row {
        Style style;
        double limit;
        bool inclusive;
        pluralRules::CountedText text;
        double divisor;
    };

    constexpr pluralRules::CountedText word(const char* text)
    {
        return { text, text };
    }

    constexpr Row kRows[] = {
        { Style::Hours, kHour, false, pluralRules::kUpdatedHoursAgo, kHour },
        { Style::Hours, kMinute, true, pluralRules::kUpdatedMinutesAgo, kMinute },
        { Style::Hours, 20, false, pluralRules::kUpdatedSecondsAgo, 1 },
        { Style::Hours, kAny, true, word("Now"), 0 },

        { Style::Days, 60 * kDay, false, word("Updated"), 0 },
        { Style::Days, 3 * kDay, false, pluralRules::kUpdatedDaysAgo, kDay },
        { Style::Days, kHour, false, pluralRules::kUpdatedHoursAgo, kHour },
        { Style::Days, kMinute, true, pluralRules::kUpdatedMinutesAgo, kMinute },
        { Style::Days, 20, false, pluralRules::kUpdatedSecondsAgo, 1 },
        { Style::Days, kAny, true, word("Now"), 0 },

        { Style::DaysMinutesPastAMinute, 60 * kDay, false, word("Updated"), 0 },
        { Style::DaysMinutesPastAMinute, 3 * kDay, false, pluralRules::kUpdatedDaysAgo, kDay },
        { Style::DaysMinutesPastAMinute, kHour, false, pluralRules::kUpdatedHoursAgo, kHour },
        { Style::DaysMinutesPastAMinute, kMinute, false, pluralRules::kUpdatedMinutesAgo, kMinute },
        { Style::DaysMinutesPastAMinute, 20, false, pluralRules::kUpdatedSecondsAgo, 1 },
        { Style::DaysMinutesPastAMinute, kAny, true, word("Now"), 0 },

        { Style::Summary, kHour, true, pluralRules::kUpdatedHoursAgo, kHour },
        { Style::Summary, 20, true, pluralRules::kUpdatedMinutesAgo, kMinute },
        { Style::Summary, kAny, true, word("updated now"), 0 },
    };

    bool passes(const Row& row, double seconds)
    {
        // The last row of a style takes every age, also one that is not a number.
        if (row.limit == kAny)
            return true;
        return row.inclusive ? seconds >= row.limit : seconds > row.limit;
    }

    std::string translated(const Row& row, int count)
    {
        if (row.divisor == 0)
            return CTessalyLanguage::sharedLanguage()->translateFrom(row.text.other);
        return pluralRules::format(row.text, count);
    }

} // namespace ageRules

} // namespace

std::string FeedAge::text(double seconds, Style style)
{
    for (const ageRules::Row& row : ageRules::kRows) {
        if (row.style != style || !ageRules::passes(row, seconds))
            continue;
        int count = row.divisor == 0 ? 0 : static_cast<int>(seconds / row.divisor);
        return ageRules::translated(row, count);
    }
    return {};
}

std::string FeedAge::statusText(int status, std::optional<double> feedTime, Style style)
{
    auto language = CTessalyLanguage::sharedLanguage();
    switch (static_cast<PageReloader::Status>(status)) {
    case PageReloader::Status::Downloading:
        return language->translateFrom("getting weather now ...");
    case PageReloader::Status::Completed:
        if (!feedTime)
            return language->translateFrom("Updated");
        return text(zx::Clock::timeNow() - *feedTime, style);
    default:
        return {};
    }
}
