/*
 * Works out which colour theme and scheme apply, names the matching image and announces a change.
 * With the night mode on, the clock selects the day or night slot and the theme stored for that
 * slot decides; otherwise the stored theme or scheme does. Widgets skip both and follow their own
 * scheme setting.
 */
#include "settings/cfgService.h"
#include "settings/settingModes.h"

#include "platform/base/Calendar.h"
#include "platform/base/Format.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/runtime/PostTask.h"

namespace {

// The slots are single bits, so a mask of 6 means day and night together.
constexpr int kDaySlot = 2;
constexpr int kNightSlot = 4;
constexpr int kNoTheme = -1;

struct ThemeRow {
    int theme;
    const char* word;
    int scheme;
};

// The word replaces "white" or "ch" in image names; the last number is the scheme the theme
// belongs to.
constexpr ThemeRow kThemes[] = { { 0, "ch", 0 }, { 1, "white", 1 }, { 2, "bubble", 1 }, { 4, "grey", 0 },
    { 8, "clear", 0 }, { 16, "cloud", 0 }, { 32, "doled", 0 } };

const ThemeRow* themeRow(int theme)
{
    for (const ThemeRow& row : kThemes) {
        if (row.theme == theme)
            return &row;
    }
    return nullptr;
}

std::string slotName(int slot)
{
    return std::to_string(slot);
}

void replaceAll(std::string& text, const std::string& word, const std::string& replacement)
{
    if (word.empty())
        return;
    // The search goes on behind the inserted text. Theme 0 replaces "ch" by "ch", which would
    // otherwise be found again without end.
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + replacement.size()))
        text.replace(at, word.size(), replacement);
}

} // namespace

const void* cfgService::classObject()
{
    static const char tag = 0;
    // Only the address matters: it identifies the sender of the notification.
    return &tag;
}

int cfgService::getColorScheme()
{
    if (isWidgetType(ewtAnyWidget))
        return getWidgetColorScheme() == 1 ? 0 : 1;
    // getColorTheme calls this method while holding its own lock, so the lock must allow nesting
    // within one thread.
    auto lock = lockLoaded();
    if (getThemeNightMode() != eswOn)
        return intSetting(Setting::ColorScheme);
    int theme = getColorThemeForTime(getActiveThemeTime());
    return getSchemeForTheme(theme == kNoTheme ? 0 : theme);
}

int cfgService::getColorTheme()
{
    if (isWidgetType(ewtAnyWidget))
        return 1;
    auto lock = lockLoaded();
    if (getThemeNightMode() == eswOn) {
        int theme = getColorThemeForTime(getActiveThemeTime());
        return theme == kNoTheme ? 0 : theme;
    }
    if (hasSetting(Setting::ColorTheme))
        return intSetting(Setting::ColorTheme);
    switch (getColorScheme()) {
    case 0:
        return 0;
    case 1:
        return 1;
    default:
        return kNoTheme;
    }
}

int cfgService::getColorThemeForTime(int slot)
{
    return intSetting(Setting::ColorThemeForTime, slotName(slot));
}

void cfgService::setTimeForColorTheme(int mask, int theme)
{
    auto lock = lockLoaded();
    // A theme is first taken out of the slots it held, then stored in those the mask names. Mask 2
    // moves a night theme to the day; a mask of 0 just removes it.
    for (int slot : { kDaySlot, kNightSlot }) {
        if (hasSetting(Setting::ColorThemeForTime, slotName(slot)) && getColorThemeForTime(slot) == theme)
            removeSetting(Setting::ColorThemeForTime, slotName(slot));
        if (mask & slot)
            setIntSetting(Setting::ColorThemeForTime, theme, slotName(slot));
    }
}

int cfgService::getTimeForColorTheme(int theme)
{
    auto lock = lockLoaded();
    int day = getColorThemeForTime(kDaySlot);
    int night = getColorThemeForTime(kNightSlot);
    // With no slot in use the answer is 1 for the current theme, a value that is no slot bit.
    if (day == kNoTheme && night == kNoTheme)
        return theme == getColorTheme() ? 1 : 0;
    return (night == theme ? kNightSlot : 0) + (day == theme ? kDaySlot : 0);
}

int cfgService::getSchemeForTheme(int theme)
{
    const ThemeRow* row = themeRow(theme);
    return row ? row->scheme : -1;
}

// Both ends of the night range belong to the night.
int cfgService::getActiveThemeTime()
{
    zx::DateComponents now = zx::Calendar::current().components(zx::Date::now());
    float t = static_cast<float>((now.hour * 60 + now.minute) * 60 + now.second);
    float begin = static_cast<float>(getNightTimeBegin());
    float end = static_cast<float>(getNightTimeEnd());
    // The night runs past midnight. From 22:00 (79200) to 07:00 (25200), 23:00 and 01:00 are night
    // and noon is day.
    if (begin > end) {
        if (t >= begin)
            return kNightSlot;
        return t > end ? kDaySlot : kNightSlot;
    }
    return (t > end || t < begin) ? kDaySlot : kNightSlot;
}

std::string cfgService::getThemeImage(int theme)
{
    std::string standard = "podl_ch5.png";
    std::string white = "podl_white5.png";
    if (isIPad()) {
        standard = "podl_ch5_768.png";
        white = "podl_white5_768.png";
    } else if (isIPhone5Inch() || isIPhoneX() || isIPhoneXMax() || isIPhoneXR()) {
        standard = "podl_ch5_736";
        white = "podl_white5_736";
    } else if (isIPhone4_7Inch()) {
        standard = "podl_ch5_667";
        white = "podl_white5_667";
    }
    bool whiteScheme = getColorScheme() != 0;
    std::string name = whiteScheme ? white : standard;
    // Under the white scheme, theme 2 turns "podl_white5.png" into "podl_bubble5.png"; an unknown
    // theme keeps the base name.
    if (const ThemeRow* row = themeRow(theme))
        replaceAll(name, whiteScheme ? "white" : "ch", row->word);
    return name;
}

void cfgService::applyColorSchemeForAppEx(std::int64_t delay)
{
    zx::postReplyAfter(zx::kUnowned, static_cast<double>(delay),
        [] { zx::NotificationCenter::defaultCenter().post(kColorSchemeChangedNotification, classObject()); });
}

void cfgService::applyColorSchemeForApp()
{
    applyColorSchemeForAppEx(1);
}
