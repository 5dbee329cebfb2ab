/*
 * Turns the translator's numeric language into a locale and writes numbers and month names for it.
 * current() maps the number to a code, takes the computer's own identifier where that speaks the
 * same language, and keeps the result in one cache behind a mutex; decimal() goes through it.
 * shortMonth() stands apart: it judges by the characters of its argument and asks for no language.
 */
#include "i18n/LanguageLocale.h"

#include "i18n/CTessalyLanguage.h"
#include "platform/base/NoDestructor.h"
#include "platform/base/Utf8.h"

#include <mutex>
#include <optional>

namespace languageLocale {

namespace {

    std::string codeOf(int32_t language)
    {
        // Armenian, Azerbaijani, Kazakh and Belarusian share the Russian row:
        // the row's language is the one its texts are in.
        if (language == 1049)
            return "ru";
        for (const auto& [code, lcid] : CTessalyLanguage::sharedLanguage()->m_windowsMap()) {
            if (lcid == language)
                return code;
        }
        // A number the map does not hold is treated as English.
        return "en";
    }

    // With the computer at en_GB, "en" becomes "en_GB" while "ru" stays "ru".
    std::string identifierFor(const std::string& code)
    {
        zx::Locale computer = zx::Locale::current();
        if (computer.languageCode() == code)
            return computer.identifier();
        return code;
    }

    // The locale depends on both the language and the computer's identifier, so both are kept with
    // it and a change in either rebuilds it.
    struct Cached {
        int32_t language { 0 };
        std::string computer;
        std::optional<zx::Locale> locale;
    };

} // namespace

std::string languageCode()
{
    return codeOf(CTessalyLanguage::sharedLanguage()->GetLanguage());
}

zx::Locale current()
{
    static std::mutex lock;
    static zx::NoDestructor<Cached> kept;
    Cached& cached = *kept;
    int32_t language = CTessalyLanguage::sharedLanguage()->GetLanguage();
    std::string computer = zx::Locale::current().identifier();
    {
        std::lock_guard guard(lock);
        if (cached.locale && cached.language == language && cached.computer == computer)
            return *cached.locale;
    }
    // Built outside the lock: two threads may build the same locale at once, and the later one
    // replaces an equal value.
    zx::Locale locale = zx::Locale(identifierFor(codeOf(language)));
    std::lock_guard guard(lock);
    cached = { language, computer, locale };
    return locale;
}

std::string shortMonth(const std::string& fullName)
{
    std::string_view rest = fullName;
    std::string cut;
    // Counts characters, not bytes: "Декабрь" gives "Дек", which is six bytes long.
    for (int i = 0; i < 3 && !rest.empty(); ++i) {
        char32_t character = 0;
        size_t length = zx::utf8DecodeFirst(rest, character);
        if (length == 0)
            break;
        // Past Cyrillic (Armenian, Hebrew, Arabic, the CJK scripts): names stay whole.
        if (character >= 0x530)
            return fullName;
        cut.append(rest.substr(0, length));
        rest.remove_prefix(length);
    }
    return cut;
}

std::string decimal(double value, int fractionDigits)
{
    return current().formatDecimal(value, fractionDigits);
}

} // namespace languageLocale
