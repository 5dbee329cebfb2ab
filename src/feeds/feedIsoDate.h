#pragma once

#include "platform/base/Date.h"
#include "platform/base/DateFormatter.h"

#include <optional>
#include <string_view>

// The feeds' times in GMT written "2025-12-30T18:05:00" (quakes, tide events,
// air quality). Nearly all are in exactly that form (a four-digit year from
// 1000, two-digit month, day, hour, minute and second within their ranges),
// which is read here directly; any other text goes to the general formatter
// the caller reads them with, which must read "yyyy-MM-dd'T'HH:mm:ss" in GMT.
// Both ways give the same date for every text.
class feedIsoDate {
public:
    static std::optional<zx::Date> read(std::string_view text, const zx::DateFormatter& general);

    // The date of a text in the plain form; nullopt for any other text.
    static std::optional<zx::Date> plainDate(std::string_view text);

    // The same for days written "2025-12-30" (the start of the day in GMT);
    // the general formatter must read "yyyy-MM-dd" in GMT.
    static std::optional<zx::Date> readDay(std::string_view text, const zx::DateFormatter& general);
    static std::optional<zx::Date> plainDay(std::string_view text);
};
