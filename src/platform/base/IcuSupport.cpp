/*
 * Converts text between UTF-8 and ICU's strings, makes ICU locales, and looks up date and time
 * patterns through a process-wide cache keyed by identifier and both styles.
 */
#include "platform/base/IcuSupport.h"

#include "platform/base/NoDestructor.h"

#include <map>
#include <memory>
#include <mutex>
#include <tuple>

#include <unicode/smpdtfmt.h>

namespace zx {

icu::UnicodeString toIcu(std::string_view text)
{
    return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

std::string fromIcu(const icu::UnicodeString& text)
{
    std::string out;
    text.toUTF8String(out);
    return out;
}

icu::Locale icuLocale(const Locale& locale)
{
    return icu::Locale(locale.identifier().c_str());
}

std::string icuStylePattern(const Locale& locale, icu::DateFormat::EStyle date, icu::DateFormat::EStyle time)
{
    using Key = std::tuple<std::string, int, int>;
    struct Kept {
        std::mutex mutex;
        std::map<Key, std::string> patterns;
    };
    static NoDestructor<Kept> kept;
    Key key { locale.identifier(), date, time };
    {
        std::lock_guard lock(kept->mutex);
        auto found = kept->patterns.find(key);
        if (found != kept->patterns.end())
            return found->second;
    }
    // Built with the lock released, so two threads may make the same pattern at once; emplace then
    // keeps the first entry and both return their own text.
    std::unique_ptr<icu::DateFormat> format(icu::DateFormat::createDateTimeInstance(date, time, icuLocale(locale)));
    std::string pattern;
    // A format that is null or of another class leaves the pattern empty, and that empty result is
    // kept too.
    if (auto* simple = dynamic_cast<icu::SimpleDateFormat*>(format.get())) {
        icu::UnicodeString text;
        simple->toPattern(text);
        pattern = fromIcu(text);
    }
    std::lock_guard lock(kept->mutex);
    kept->patterns.emplace(key, pattern);
    return pattern;
}

} // namespace zx
