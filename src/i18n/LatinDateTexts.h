#pragma once

// Test support: finds the drawn texts that still carry an English calendar
// word (a month or weekday name or its abbreviation) or an AM/PM mark, which
// a screen in another language must not show.

#include <cctype>
#include <string>
#include <string_view>
#include <vector>

namespace latinDateTexts {

inline bool hasEnglishCalendarWord(std::string_view text)
{
    static constexpr std::string_view kWords[] = { "Jan", "January", "Feb", "February", "Mar", "March", "Apr",
        "April", "May", "Jun", "June", "Jul", "July", "Aug", "August", "Sep", "Sept", "September", "Oct", "October",
        "Nov", "November", "Dec", "December", "Mon", "Monday", "Tue", "Tuesday", "Wed", "Wednesday", "Thu",
        "Thursday", "Fri", "Friday", "Sat", "Saturday", "Sun", "Sunday", "AM", "PM", "am", "pm", "Today", "Tomorrow",
        "Now" };
    auto isLetter = [](char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; };
    size_t i = 0;
    while (i < text.size()) {
        if (!isLetter(text[i])) {
            ++i;
            continue;
        }
        size_t end = i;
        while (end < text.size() && isLetter(text[end]))
            ++end;
        std::string_view word = text.substr(i, end - i);
        for (std::string_view english : kWords) {
            if (word == english)
                return true;
        }
        i = end;
    }
    return false;
}

// The texts among `texts` that hold an English calendar word or AM/PM mark.
inline std::vector<std::string> find(const std::vector<std::string>& texts)
{
    std::vector<std::string> found;
    for (const auto& text : texts) {
        if (hasEnglishCalendarWord(text))
            found.push_back(text);
    }
    return found;
}

} // namespace latinDateTexts
