#pragma once

#include <functional>
#include <optional>
#include <string>

class ITextTranslator;
class cfgService;

// The units a forecast is shown in, the general display options that take
// their default from the language or the build kind, the interface language,
// the clock's 12- or 24-hour format, and the display texts of these values.
// It reads and writes its rows of the settings table through the store it
// serves, under the store's lock. A base of cfgService, so reached through it
// (cfgService::getTempUnits(), cfgService::update2Seconds()).
class UnitsAndFormats {
public:
    using Text = std::optional<std::string>;

    int getTempUnits();
    int getWindUnits();
    int getPressUnits();
    int getIconsetRaw(const std::string& key);
    void setIconsetRaw(int iconset, const std::string& key);
    int getDetail();
    int getDescription();
    int getSelectionOption();
    int getHoursInTimeline();
    // Stores the choice, makes the translator forget its cache, gives a
    // follow-me location not yet named after a place the new language's
    // "Current location", and tells the main thread (kLanguageChangedNotification).
    void setLanguage(const Text& language);
    // Posted on the main thread after every setLanguage: screens already built
    // read their texts again, so that nothing on screen keeps the old language.
    static constexpr const char* kLanguageChangedNotification = "Interface language has been changed";
    // The chosen language's own name for itself ("Русский"), or "(Auto)".
    std::string getLanguageText();
    std::string Update2String(int update);
    static int update2Seconds(int update);
    static std::string iconset2Str(int iconset, ITextTranslator* pLang);

    // The clock's time format, 1 twelve hours or 2 twenty-four: the stored
    // choice, or without one what the locale's short time style shows.
    int getClockTimeFormatExact();
    static std::string clockMode2Str(int mode, ITextTranslator* pLang);

    // What the locale's short time style looks like now; the automatic time format
    // is decided from it.
    struct TimeStyleFacts {
        std::string formattedNow;
        std::string amSymbol;
        std::string pmSymbol;
    };
    // What the program hands the units (zx::AppContext): where the time style is
    // read; without a probe, the locale's.
    struct Hooks {
        std::function<TimeStyleFacts()> timeStyle;
    };

protected:
    explicit UnitsAndFormats(cfgService& store)
        : m_store(store)
    { }

private:
    cfgService& m_store;
};
