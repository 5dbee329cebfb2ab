#pragma once

#include <optional>
#include <string>

// How old a feed is, in words: "Now", "updated 5 minutes ago", "updated 2 days
// ago". The pages do not all say it alike, and each keeps its own way as a
// style of one table of rules.
class FeedAge {
public:
    enum class Style {
        // Seconds, minutes from a whole minute on, then hours however old.
        Hours,
        // As Hours, then days past three days, and "Updated" past sixty.
        Days,
        // As Days, but a feed of exactly a minute still counts its seconds.
        DaysMinutesPastAMinute,
        // The console summary's: "updated now", "updated 1 minute ago", then
        // hours however old.
        Summary,
    };

    // The text for a feed that many seconds old, in the interface language; a
    // negative age reads as new.
    static std::string text(double seconds, Style style);

    // A page's status line for its status (PageReloader's codes): the
    // download notice, the age of its feed once completed ("Updated" without
    // a feed time), and nothing for any other status.
    static std::string statusText(int status, std::optional<double> feedTime, Style style);
};
