/*
 * Turns a moment and a zone offset into the short texts of a tide event. Both public text methods
 * go through format, which builds the formatter on first use, adjusts it to the current language
 * and the given zone, and writes the text, all under that formatter's lock. reset drops both
 * formatters, and the next text builds them anew.
 */
#include "feeds/tideEventFormatters.h"

#include "i18n/LanguageLocale.h"
#include "platform/base/DateFormatter.h"
#include "platform/base/NoDestructor.h"

#include <memory>
#include <mutex>

namespace {

// A null formatter means it has yet to be built; it is touched only with the lock held.
struct SharedFormatter {
    std::mutex lock;
    std::unique_ptr<zx::DateFormatter> formatter;
};

SharedFormatter& timeFormatter()
{
    static zx::NoDestructor<SharedFormatter> shared;
    return *shared;
}

SharedFormatter& dayFormatter()
{
    static zx::NoDestructor<SharedFormatter> shared;
    return *shared;
}

std::unique_ptr<zx::DateFormatter> makeTimeFormatter()
{
    auto formatter = std::make_unique<zx::DateFormatter>();
    formatter->setDateStyle(zx::DateFormatter::Style::None);
    formatter->setTimeStyle(zx::DateFormatter::Style::Short);
    return formatter;
}

std::string format(
    SharedFormatter& shared, std::unique_ptr<zx::DateFormatter> (*make)(), double seconds, int32_t secondsFromUTC)
{
    // Held until the text is written, because another thread could otherwise change the zone
    // between setTimeZone and stringFromDate.
    std::lock_guard guard(shared.lock);
    if (!shared.formatter)
        shared.formatter = make();
    // The interface language may have changed since the last text.
    zx::Locale language = languageLocale::current();
    if (!(shared.formatter->locale() == language))
        shared.formatter->setLocale(language);
    // With 0 seconds and an offset of 3600 the text shows one hour past midnight.
    shared.formatter->setTimeZone(zx::TimeZone::fixed(secondsFromUTC));
    return shared.formatter->stringFromDate(zx::Date(seconds));
}

} // namespace

std::string tideEventFormatters::timeText(double secondsSince1970, int32_t secondsFromUTC)
{
    return format(timeFormatter(), makeTimeFormatter, secondsSince1970, secondsFromUTC);
}

std::string tideEventFormatters::dayText(double secondsSince1970, int32_t secondsFromUTC)
{
    auto make = [] { return std::make_unique<zx::DateFormatter>("MMM dd"); };
    return format(dayFormatter(), make, secondsSince1970, secondsFromUTC);
}

void tideEventFormatters::reset()
{
    {
        // The inner block releases this lock before the next is taken, so the two are never held
        // together.
        std::lock_guard guard(timeFormatter().lock);
        timeFormatter().formatter.reset();
    }
    std::lock_guard guard(dayFormatter().lock);
    dayFormatter().formatter.reset();
}
