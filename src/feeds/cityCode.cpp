/*
 * Holds one location's forecast and answers the views' questions about it. Nearly every timed
 * query goes through checkDayEx, which decides whether an item of a type still applies at a date;
 * the counting and indexing methods walk the item list in its stored order and count the matches.
 * The location's offset from GMT, in minutes or else in hours, feeds all conversions to location
 * time and so the default date of those queries. The formatters are built lazily under their own
 * lock, and the badge update reads the current conditions through the same queries.
 */
#include "feeds/cityCode.h"

#include "i18n/LanguageLocale.h"

#include "feeds/cityDay.h"
#include "feeds/roundHalfEven.h"
#include "settings/cfgService.h"

#include "i18n/CTessalyLanguage.h"
#include "settings/cfgService.h"
#include "settings/ewpProvider.h"
#include "settings/ewtWidgetType.h"
#include "settings/settingModes.h"

#include "platform/base/Log.h"
#include "platform/base/TimeZone.h"
#include "platform/runtime/Application.h"

#include <algorithm>
#include <cstdlib>

namespace {

bool hasText(const cityCode::Text& text)
{
    return text && !text->empty();
}

} // namespace

cityCode::Units cityCode::Units::fromSettings()
{
    auto store = cfgService::sharedCfgService();
    Units units;
    units.temp = store->getTempUnits();
    units.wind = store->getWindUnits();
    units.size = store->getSizeUnits();
    units.press = store->getPressUnits();
    units.pressureLocation = store->getPressureLocation();
    units.humidityOption = store->getHumidityOption();
    return units;
}

cityCode::cityCode()
    : cityCode(Units::fromSettings())
{ }

cityCode::cityCode(const Units& units)
    : m_units(units)
    , m_lang_(std::make_shared<CTessalyLanguage>())
{ }

cityCode::~cityCode()
{
    m_pDays_.clear();
}

void cityCode::addDay(std::shared_ptr<cityDay> day)
{
    // Null items are dropped because several queries, such as countObjectsByType, dereference the
    // entries without a check.
    if (day)
        m_pDays_.push_back(std::move(day));
}

std::shared_ptr<cityCode> cityCode::headerOnly() const
{
    // Passing the units on keeps those the forecast was made with; the default constructor would
    // read the settings afresh.
    auto header = std::make_shared<cityCode>(m_units);
    header->m_sLocName_ = m_sLocName_;
    header->m_sLocNameG_ = m_sLocNameG_;
    header->m_sLocStateG_ = m_sLocStateG_;
    header->m_sLocNameW_ = m_sLocNameW_;
    header->m_sLocStateW_ = m_sLocStateW_;
    header->m_sLocNameF_ = m_sLocNameF_;
    header->m_sLocStateF_ = m_sLocStateF_;
    header->m_sLocCode_ = m_sLocCode_;
    header->m_sLocCodeWSI_ = m_sLocCodeWSI_;
    header->m_sLocCodeForeca_ = m_sLocCodeForeca_;
    header->m_sEuroAlert_ = m_sEuroAlert_;
    header->m_sAlertStorm_ = m_sAlertStorm_;
    header->m_sEuroRadar_ = m_sEuroRadar_;
    header->m_sEuroGoes_ = m_sEuroGoes_;
    header->m_dLat_ = m_dLat_;
    header->m_dLon_ = m_dLon_;
    header->m_GMT_ = m_GMT_;
    header->m_GMTMin_ = m_GMTMin_;
    header->m_pdtSupplied_ = m_pdtSupplied_;
    // An atomic cannot be copied, so its value is loaded and stored; 0, not yet settled, carries
    // over as well.
    header->m_ewProvider.store(m_ewProvider.load());
    // The translator is shared with the original, not duplicated.
    header->m_lang_ = m_lang_;
    header->m_edoParserDisableOptions_ = m_edoParserDisableOptions_;
    return header;
}

std::pair<cityCode::Text, cityCode::Text> cityCode::getPlaceNameAndState() const
{
    // An empty state is turned into a missing one, so callers need to test for only one case.
    auto stateOrNone = [](const Text& state) { return hasText(state) ? state : Text(); };
    if (hasText(m_sLocNameG_))
        return { m_sLocNameG_, stateOrNone(m_sLocStateG_) };
    // The provider is worked out from the code here because this const method cannot settle the
    // cached one as getCurrentProvider does.
    int provider = cfgService::getProviderFromLocation(m_sLocCode_);
    const Text& name = provider == ewpForeca ? m_sLocNameF_ : m_sLocNameW_;
    const Text& state = provider == ewpForeca ? m_sLocStateF_ : m_sLocStateW_;
    if (hasText(name))
        return { name, stateOrNone(state) };
    return { m_sLocName_, Text() };
}

// ---- Provider ---------------------------------------------------------------------

int32_t cityCode::getCurrentProvider()
{
    // 0 means not settled yet. Once a provider is stored, a later change of the location code no
    // longer alters the answer.
    if (int32_t provider = m_ewProvider.load())
        return provider;
    // Nothing is stored without a code, so a call made after the code has been set can still
    // settle the provider.
    if (!m_sLocCode_)
        return 0;
    int32_t provider = cfgService::getProviderFromLocation(m_sLocCode_);
    m_ewProvider.store(provider);
    return provider;
}

cityCode::Text cityCode::getCodeForProvider(int32_t provider) const
{
    if (provider == ewpUS && hasText(m_sLocCodeWSI_))
        return m_sLocCodeWSI_;
    if (provider == ewpForeca && hasText(m_sLocCodeForeca_))
        return m_sLocCodeForeca_;
    // An empty code counts as none, as does a provider other than these two.
    return std::nullopt;
}

// ---- Location time ------------------------------------------------------------------

bool cityCode::isMinuteOffsetKnown() const
{
    // The default of -2555 lies outside this range, so an offset that was never set counts as
    // unknown; 0 is a valid offset.
    return m_GMTMin_ >= -1440 && m_GMTMin_ <= 1440;
}

bool cityCode::isHourOffsetKnown() const
{
    return m_GMT_ >= -25 && m_GMT_ <= 25;
}

std::optional<int32_t> cityCode::locationOffsetSeconds() const
{
    // Minutes win over hours because they can express part-hour zones: 330 gives 19800 seconds,
    // which no whole number of hours does.
    if (isMinuteOffsetKnown())
        return m_GMTMin_ * 60;
    if (isHourOffsetKnown())
        return m_GMT_ * 3600;
    return std::nullopt;
}

// For a location at +120 minutes and a device at +60, the date moves by 7200 - 3600 = 3600
// seconds; with toGMT0 it moves by the full 7200.
std::optional<zx::Date> cityCode::dateToLocationTime(std::optional<zx::Date> date, bool toGMT0) const
{
    auto offset = locationOffsetSeconds();
    if (!offset)
        return date;
    int deviceOffset = toGMT0 ? 0 : zx::TimeZone::local().secondsFromGMT();
    zx::Date base = date ? *date : zx::Date::fromTimeIntervalSinceReferenceDate(0);
    return base.addingTimeInterval(static_cast<double>(*offset) - deviceOffset);
}

std::optional<zx::TimeZone> cityCode::locationZone() const
{
    auto offset = locationOffsetSeconds();
    if (!offset)
        return std::nullopt;
    return zx::TimeZone::fixed(*offset);
}

zx::Date cityCode::getLocationTime() const
{
    // Dereferencing is sound with or without a known offset, since a date that is given always
    // comes back as a date.
    return *dateToLocationTime(zx::Date::now(), false);
}

zx::Date cityCode::getLocationTimeGMT0() const
{
    return *dateToLocationTime(zx::Date::now(), true);
}

std::optional<zx::Date> cityCode::gmt0ToLocationTime(std::optional<zx::Date> date) const
{
    // A missing date stays missing here, whereas dateToLocationTime replaces it by the 2001
    // reference date when the offset is known.
    if (!date)
        return std::nullopt;
    auto offset = locationOffsetSeconds();
    return offset ? date->addingTimeInterval(*offset) : *date;
}

// ---- Queries ------------------------------------------------------------------------

bool cityCode::checkDayEx(const cityDay* item, std::optional<zx::Date> date, int32_t type, int32_t forType) const
{
    if (!item || item->getType() != type)
        return false;
    auto seconds = [](const std::optional<zx::Date>& d) { return d->timeIntervalSince1970(); };
    switch (type) {
    case kCurrent:
        // Current conditions judge their own age; the date passed in plays no part.
        return item->isNowActual();
    case kDay:
        // A day counts until 24 hours after its own time, that moment included, so today's item
        // still answers in the evening. Days yet to come always pass.
        return date && item->m_dt() && !(seconds(date) > seconds(item->m_dt()) + 86400);
    case kHour:
        return date && item->m_dt() && !(seconds(date) > seconds(item->m_dt()) + 3600);
    case kWatchWarning:
    case kAlertDay:
        break;
    default:
        // The remaining types have no time test; a matching type is enough.
        return true;
    }
    if (forType == 1) {
        // All three moments are shifted by the same offset, so their order is unchanged. With a
        // known offset a missing start becomes a moment in 2001 and counts as begun, while a
        // missing end counts as past; without an offset, either one gives false.
        auto now = dateToLocationTime(zx::Date::now(), true);
        auto begin = dateToLocationTime(item->m_dtAlertBegin(), true);
        auto end = dateToLocationTime(item->m_dtAlertEnd(), true);
        if (!now || !begin || !end)
            return false;
        return seconds(begin) <= seconds(now) && seconds(now) <= seconds(end);
    }
    if (forType == 2) {
        auto begin = item->m_dtAlertDateBegin();
        auto end = item->m_dtAlertEnd();
        if (!begin || !end || !date)
            return false;
        if (auto covered = alertCoversLocationDay(*item, *date))
            return *covered;
        // Fallback to the device's day: taking off the device's offset turns a start of 00:00 GMT
        // into 00:00 on the device's clock.
        double from = seconds(begin) - zx::TimeZone::local().secondsFromGMT();
        return from <= seconds(date) && seconds(date) <= seconds(end);
    }
    return false;
}

// The days of the strip are the location's calendar days (their midnight on
// the device's clock), so an alert's first day is the location's day of its
// start, not the computer's; without the location's offset or the start's
// moment the caller falls back to the computer's day.
std::optional<bool> cityCode::alertCoversLocationDay(const cityDay& item, zx::Date dayStart) const
{
    auto offset = locationOffsetSeconds();
    auto start = item.m_dtAlertBegin();
    auto end = item.m_dtAlertEnd();
    if (!offset || !start || !end)
        return std::nullopt;
    constexpr double kDay = 86400;
    // Adding the device's offset turns the strip's midnight into wall-clock seconds, comparable
    // with the alert's times moved by the location's offset.
    double day = dayStart.timeIntervalSince1970() + zx::TimeZone::local().secondsFromGMT();
    // Flooring gives the midnight that opens the alert's first day. A start at 14 May 22:30 GMT
    // with an offset of +120 minutes is 00:30 on 15 May, so the 15th is covered and the 14th is
    // not.
    double firstDay = std::floor((start->timeIntervalSince1970() + *offset) / kDay) * kDay;
    return firstDay <= day && day <= end->timeIntervalSince1970() + *offset;
}

bool cityCode::checkDay(const cityDay* item, std::optional<zx::Date> date, int32_t type) const
{
    // For-type 0 means that watches, warnings and alert days never match through this shortcut,
    // nor through getDay and getDayNumber.
    return checkDayEx(item, date, type, 0);
}

int32_t cityCode::getDayNumberEx(int32_t type, std::optional<zx::Date> date, int32_t forType) const
{
    // Without a date the count is 0, even for types whose test ignores the date.
    if (!date)
        return 0;
    int32_t count = 0;
    for (const auto& day : m_pDays_) {
        if (checkDayEx(day.get(), date, type, forType))
            ++count;
    }
    return count;
}

int32_t cityCode::getDayNumber(int32_t type) const
{
    return getDayNumberEx(type, getLocationTime(), 0);
}

std::shared_ptr<cityDay> cityCode::getDayEx(int32_t type, std::optional<zx::Date> date, int32_t forType) const
{
    return getDayEx2(type, date, forType, 0);
}

std::shared_ptr<cityDay> cityCode::getDayEx2(
    int32_t type, std::optional<zx::Date> date, int32_t forType, int32_t index) const
{
    if (!date || index < 0)
        return nullptr;
    // The index counts matching items only, from 0, and not positions in the list.
    int32_t seen = 0;
    for (const auto& day : m_pDays_) {
        if (!checkDayEx(day.get(), date, type, forType))
            continue;
        if (seen == index)
            return day;
        ++seen;
    }
    return nullptr;
}

std::shared_ptr<cityDay> cityCode::getDay(int32_t index, int32_t type) const
{
    if (index < 0 || static_cast<size_t>(index) > m_pDays_.size())
        return nullptr;
    zx::Date now = getLocationTime();
    // No item carries the sea-surface temperature itself: the current
    // conditions hold the station's values, and answer however old they are.
    int32_t sought = type == kSeaTemperature ? kCurrent : type;
    int32_t seen = 0;
    for (const auto& day : m_pDays_) {
        // The second condition lets current conditions through for the sea temperature when they
        // are too old to pass checkDay.
        bool counts = checkDay(day.get(), now, sought) || (type == kSeaTemperature && day->getType() == kCurrent);
        if (!counts)
            continue;
        if (seen == index)
            return day;
        ++seen;
    }
    return nullptr;
}

int32_t cityCode::countObjectsByType(int32_t type) const
{
    int32_t count = 0;
    for (const auto& day : m_pDays_) {
        if (day->getType() == type)
            ++count;
    }
    return count;
}

std::shared_ptr<cityDay> cityCode::getObjectByType(int32_t type, int32_t index) const
{
    if (index < 0)
        return nullptr;
    int32_t seen = 0;
    for (const auto& day : m_pDays_) {
        if (day->getType() != type)
            continue;
        if (seen == index)
            return day;
        ++seen;
    }
    return nullptr;
}

bool cityCode::holdsWeather() const
{
    return std::any_of(m_pDays_.begin(), m_pDays_.end(), [](const std::shared_ptr<cityDay>& day) {
        int32_t type = day->getType();
        // Day items do not count here, so a document holding only days has no weather to show.
        return (type == kCurrent || type == kHour) && day->getHi() > cityDay::kUnknown;
    });
}

bool cityCode::holdsOnlyZeros() const
{
    // Coordinates that were never set are 0 too and pass on to the item check; any other position
    // settles the answer at once.
    if (m_dLat_ != 0 || m_dLon_ != 0)
        return false;
    int weatherItems = 0;
    bool zeros = std::all_of(m_pDays_.begin(), m_pDays_.end(), [&](const std::shared_ptr<cityDay>& day) {
        int32_t type = day->getType();
        // Items of other types, such as alerts or tides, neither count nor spoil the result.
        if (type != kCurrent && type != kHour && type != kDay)
            return true;
        ++weatherItems;
        return day->holdsOnlyZeros();
    });
    // all_of is true for an empty list, so at least one weather item must have been seen before
    // zeros mean anything.
    return zeros && weatherItems > 0;
}

// ---- Texts, formatters ----------------------------------------------------------------

std::string cityCode::translate(std::string_view text) const
{
    if (!m_lang_)
        return std::string(text);
    return m_lang_->translateFrom(text);
}

void cityCode::debug() const
{
    for (const auto& day : m_pDays_)
        day->debug();
}

cityCode::LocalTimeFormatters cityCode::localTimeFormatters() const
{
    // The lock covers both the check and the building, so two threads cannot each build a
    // formatter or see one half set.
    std::lock_guard guard(m_formatterLock);
    if (!m_enUSPOSIXLocale)
        m_enUSPOSIXLocale = zx::Locale("en_US_POSIX");
    if (!m_dateFormatPOSIX)
        m_dateFormatPOSIX
            = std::make_shared<const zx::DateFormatter>("hh:mm a", zx::TimeZone::local(), *m_enUSPOSIXLocale);
    // Times are shown in the interface language, which can change while the city stays.
    zx::Locale language = languageLocale::current();
    // A language change swaps in a new formatter and leaves the old one untouched, so callers that
    // still hold it can go on using it.
    if (!m_dateFormat || !(m_dateFormat->locale() == language)) {
        auto display = std::make_shared<zx::DateFormatter>();
        display->setLocale(language);
        display->setDateStyle(zx::DateFormatter::Style::None);
        display->setTimeStyle(zx::DateFormatter::Style::Short);
        m_dateFormat = std::move(display);
    }
    return { m_dateFormatPOSIX, m_dateFormat };
}

std::shared_ptr<const zx::DateFormatter> cityCode::s_dateFormatPOSIX() const
{
    std::lock_guard guard(m_formatterLock);
    return m_dateFormatPOSIX;
}

// Setting null makes the next localTimeFormatters call build the default one again.
void cityCode::setS_dateFormatPOSIX(std::shared_ptr<const zx::DateFormatter> formatter)
{
    std::lock_guard guard(m_formatterLock);
    m_dateFormatPOSIX = std::move(formatter);
}

std::optional<zx::Locale> cityCode::s_enUSPOSIXLocale() const
{
    std::lock_guard guard(m_formatterLock);
    return m_enUSPOSIXLocale;
}

// The locale is used only when the POSIX formatter is built; one that already exists keeps its
// own.
void cityCode::setS_enUSPOSIXLocale(std::optional<zx::Locale> locale)
{
    std::lock_guard guard(m_formatterLock);
    m_enUSPOSIXLocale = std::move(locale);
}

std::shared_ptr<const zx::DateFormatter> cityCode::s_dateFormat() const
{
    std::lock_guard guard(m_formatterLock);
    return m_dateFormat;
}

void cityCode::setS_dateFormat(std::shared_ptr<const zx::DateFormatter> formatter)
{
    std::lock_guard guard(m_formatterLock);
    m_dateFormat = std::move(formatter);
}

// ---- Badge ------------------------------------------------------------------------------

void cityCode::updateIconBadge()
{
    // The widgets have no badge of their own to set.
    if (cfgService::getWidgetType() != ewtApplication)
        return;
    auto store = cfgService::sharedCfgService();
    // Preferences are loaded again first, so that the badge location and options read below are
    // the stored ones.
    store->loadPrefs();
    auto badgeCode = store->getLocationWithBadge();
    if (!hasText(badgeCode)) {
        // With no location chosen for the badge, any earlier number is cleared.
        zx::Application::shared().setApplicationIconBadgeNumber(0);
        return;
    }
    // Another location's forecast leaves the badge alone, since its own forecast is the one to set
    // it.
    if (!m_sLocCode_ || *m_sLocCode_ != *badgeCode)
        return;
    auto current = getDay(0, kCurrent);
    // Without current conditions that still apply, the badge keeps its last number.
    if (!current)
        return;
    double temperature = store->getPushValueType() == epvFeelsLike ? current->getFeltAirTemp() : current->getHi();
    // Halves go to the even neighbour: 2.5 shows as 2 and 3.5 as 4.
    int value = static_cast<int>(roundHalfEven(temperature));
    // The mark for an unknown temperature, -10000, would otherwise appear as a number; it becomes
    // 0.
    if (value < -9999)
        value = 0;
    // With this option on, -5 is shown as 5, or in the form pushFormat2 gives it; with it off, the
    // signed value is passed on.
    if (store->getPushNegative())
        value = store->getPushNegativeFormat2() ? cfgService::pushFormat2(value) : std::abs(value);
    zx::logDebug("badge for %@: %d", *m_sLocCode_, value);
    zx::Application::shared().setApplicationIconBadgeNumber(value);
}
