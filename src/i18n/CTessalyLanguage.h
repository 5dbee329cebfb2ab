#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct TranslationRow;

// The translator: turns the application's English user-visible texts into the
// current language from the built-in translation table, and answers the locale
// questions the rest of the system asks (right-to-left, metric, Indian English,
// U.S. state codes). Languages are Windows language identifiers (LCIDs).
//
// The current language and the translation cache are process-wide and shared
// by every instance; the shared instance serves the application, and private
// instances made with the constructor are fine. Every operation is safe to call
// from several threads at once.
class CTessalyLanguage {
public:
    static constexpr int32_t kEnglish = 1033;

    // Where the translator learns the world, given by the program in its
    // context (zx::AppContext); an empty function leaves the default. They are
    // called without any of the translator's locks held, so they may take
    // locks of their own (the settings store's) and may even call resetCache().
    // When the current context changes the translator settles its language
    // afresh, so a test that makes its own context current gets the language
    // before back when its scope ends.
    //
    // The language code chosen by the user ("ru"); empty for the automatic
    // choice, which is the default until the settings store gives its own.
    using LanguageChoiceProvider = std::function<std::string()>;
    // The system's preferred languages, most preferred first ("pt-BR").
    using PreferredLanguagesProvider = std::function<std::vector<std::string>()>;
    // The system's current locale identifier ("en_US"), none when unknown.
    using LocaleIdentifierProvider = std::function<std::optional<std::string>()>;
    // The widget programs translate through their own strings table instead of
    // the built-in table: the lookup answers a text's entry, or none.
    using StringsTableLookup = std::function<std::optional<std::string>(std::string_view)>;

    struct Hooks {
        LanguageChoiceProvider languageChoice;
        PreferredLanguagesProvider preferredLanguages;
        LocaleIdentifierProvider localeIdentifier;
        StringsTableLookup stringsTable;
    };

    static bool hasLanguageChoiceProvider();

    CTessalyLanguage();
    CTessalyLanguage(const CTessalyLanguage&) = delete;
    CTessalyLanguage& operator=(const CTessalyLanguage&) = delete;

    static std::shared_ptr<CTessalyLanguage> sharedLanguage();
    // Forgets the settled language and every cached translation, so that the
    // next text is translated into the language chosen now.
    static void resetCache();
    // How many texts the translation cache holds (for diagnostics and tests).
    static size_t cachedTranslationCount();
    static bool isIndianLocale();
    static bool isCommaInThousandsLocale();

    int32_t GetLCIDDefault() const { return kEnglish; }
    int32_t GetLanguage() const;

    // The text in the current language; the text itself when the language is
    // English or the table has no translation. A null pointer counts as "".
    std::string translateFrom(std::string_view source);
    std::string translateFrom(const char* source) { return translateFrom(std::string_view(source ? source : "")); }
    std::string translateFrom(const std::string& source) { return translateFrom(std::string_view(source)); }
    // Nothing in, nothing out.
    std::optional<std::string> translateFrom(const std::optional<std::string>& source);

    bool isRTL() const;
    bool isMetric() const;

    // The two-letter postal code of a U.S. state or territory name, the name
    // after a leading Russian "Штат ", or the text unchanged.
    std::string getStateAbbreviation(std::string_view text) const;
    std::string getStateAbbreviation(const char* text) const
    {
        return getStateAbbreviation(std::string_view(text ? text : ""));
    }
    std::string getStateAbbreviation(const std::string& text) const
    {
        return getStateAbbreviation(std::string_view(text));
    }
    std::optional<std::string> getStateAbbreviation(const std::optional<std::string>& text) const;

    // Two-letter language code to LCID, for the language screen's list.
    const std::map<std::string, int32_t, std::less<>>& m_windowsMap() const { return m_codeMap; }

private:
    int32_t settledLanguage() const;
    std::optional<int32_t> settleLanguage() const;
    const TranslationRow* findRow(int32_t language);

    std::map<std::string, int32_t, std::less<>> m_codeMap;
    // The row found last and its LCID, kept as one value so that a thread never
    // pairs one language's identifier with another language's row position:
    // LCID in the high 32 bits, row index in the low 32 bits; 0 when none.
    std::atomic<uint64_t> m_lastRow { 0 };
};
