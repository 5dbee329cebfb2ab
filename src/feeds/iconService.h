#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The weather icon catalogue: turns a weather icon code into the file name of
// its picture in an icon set and into the name of the animated-icon class that
// draws it, and names the pictures of weather alerts, wind directions, moon
// phases and the two weather providers. Class operations only.
//
// One table of 123 rows holds the pictures. A code below 123 selects the row at
// that position; a larger code selects the row that carries it. Codes are
// compared as unsigned numbers, so a negative code (the unknown mark -10000)
// behaves like a large code that no row has.
class iconService {
public:
    struct IconRow {
        const char* stem;
        const char* animatedClass;
        uint32_t code;
    };
    static constexpr int kIconRowCount = 123;

    iconService() = delete;

    // Builds the code-to-row maps; they are built once, safely, on first need.
    static void checkIconMap();
    // Whether a code of 123 or more is carried by a row (an extended code).
    static bool supportsExtendedIcon(int code);

    // The picture's file name in an icon set (1 standard, 2 symbols, 3 photo,
    // 4 big static, 5 the stem itself, 6 and 7 moon phases, 8 small numbered
    // pictures); nil for any other set.
    static std::optional<std::string> iconNameByCode(int code, int iconset);
    // The stem of a code: the row's stem, "na" for an unknown extended code.
    static std::string stemByCode(int code);
    static std::string animatedClassByCode(int code);

    // The alert picture's stem for an event name ("alert50" when unknown).
    static std::string alertIconByName(const std::optional<std::string>& name);
    // "wdicon_N_ios7" ... "wdicon_NNW_ios7" for the sixteen compass texts; "wdicon_ios7" otherwise.
    static std::string windIconByWindDirection(const std::optional<std::string>& direction);
    static std::optional<std::string> providerIcon(int provider);
    static std::optional<std::string> providerIconByLocation(const std::optional<std::string>& codeOrGUID);
    static std::string providerImageNameForButton(int provider);

    static const IconRow* iconRows();
};
