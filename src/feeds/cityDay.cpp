/*
 * Turns the raw readings of one forecast item into values and texts in the user's units and
 * language. The item holds only a weak link to its forecast, which supplies units, translations,
 * the place's clock and the sibling items; the link is locked at the time of a call, and fallbacks
 * such as marks, empty texts or null pointers apply once the forecast is gone. Readings stay in
 * metric units, with marks for unknown ones that have to be tested before arithmetic. Phrases and
 * earthquakes differ: they are translated or converted while being loaded, so the forecast has to
 * be alive by then.
 */
#include "feeds/cityDay.h"

#include "feeds/beaufortFromKmh.h"
#include "feeds/cityCode.h"
#include "feeds/feedIsoDate.h"
#include "feeds/feedNumber.h"
#include "feeds/iconService.h"
#include "feeds/isoDateFormatterForThread.h"
#include "feeds/roundHalfEven.h"

#include "i18n/CTessalyLanguage.h"
#include "settings/cfgService.h"
#include "settings/ewpProvider.h"
#include "settings/unitCodes.h"

#include "platform/base/Calendar.h"
#include "platform/base/DateFormatter.h"
#include "platform/base/Format.h"
#include "platform/base/Log.h"
#include "platform/base/Numbers.h"
#include "platform/base/TimeZone.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

// The mark itself and anything below it count as unknown. NaN also ends up unknown, because the
// comparison is false for it.
bool isKnown(double value)
{
    return value > cityDay::kUnknown;
}

void replaceAll(std::string& text, std::string_view from, std::string_view to)
{
    // An empty search text matches at any position, so the loop below would never end.
    if (from.empty())
        return;
    // The search resumes behind the inserted text, so a replacement that contains the searched
    // text is not replaced again.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

std::string trimmed(std::string_view text)
{
    constexpr std::string_view blanks = " \t\n\r\f\v";
    size_t first = text.find_first_not_of(blanks);
    // A text of blanks alone has no first character to keep; without this return the substr below
    // would be given npos as its start and throw.
    if (first == std::string_view::npos)
        return {};
    size_t last = text.find_last_not_of(blanks);
    return std::string(text.substr(first, last - first + 1));
}

// Miles instead of kilometres, inches instead of millimetres.
bool usesImperialSizes(int32_t sizeUnits, int32_t windUnits)
{
    // An explicit choice of size unit wins. Only the automatic setting follows the wind unit, so
    // mph brings inches and miles with it.
    return sizeUnits == esuInches || (sizeUnits == esuAutomatic && windUnits == ewuMph);
}

// Whole calendar days × 24 plus the hours left over, so that a day across a
// change of summer time still counts as 24 hours.
int32_t calendarHoursBetween(zx::Date from, zx::Date to)
{
    // Negative spans are counted forwards with the ends swapped, so the loop below only has to
    // step towards later dates.
    if (to < from)
        return -calendarHoursBetween(to, from);
    zx::Calendar calendar = zx::Calendar::current();
    zx::DateComponents start = calendar.components(from);
    int32_t days = 0;
    zx::Date dayMark = from;
    while (true) {
        // Each candidate is built from the start's own components, not from the previous
        // candidate, so the clock time of the start is kept. The day number may run past the end
        // of the month, and calendar.date is relied on to carry it over.
        zx::DateComponents next = start;
        next.day += days + 1;
        zx::Date candidate = calendar.date(next);
        // The limit on days bounds the loop for absurd dates. Time beyond it is not lost, as it is
        // added below as elapsed hours.
        if (to < candidate || days > 3660)
            break;
        dayMark = candidate;
        ++days;
    }
    // From 30 March 22:00 to 1 April 01:00 one whole day fits, with the mark at 31 March 22:00,
    // and 3 hours are left: 1 × 24 + 3 = 27. A started hour is dropped, so 59 minutes add 0.
    return days * 24 + static_cast<int32_t>(std::trunc(to.timeIntervalSinceDate(dayMark) / 3600));
}

} // namespace

cityDay::cityDay(const std::shared_ptr<cityCode>& forecast)
    : cityDay(forecast, zx::Date::now())
{ }

// Both dates start from the same moment. The forecast is not kept alive by its items, so methods
// have to lock the link and cope with a null result.
cityDay::cityDay(const std::shared_ptr<cityCode>& forecast, zx::Date made)
    : m_forecast(forecast)
    , m_dt_(made)
    , m_dt0_(made)
{ }

std::string cityDay::translate(std::string_view text) const
{
    if (auto forecast = m_forecast.lock())
        return forecast->translate(text);
    // Without a forecast there is no language to ask, so the text comes back as it was given.
    return std::string(text);
}

// ---- The forecast's units and place ----------------------------------------------------

int32_t cityDay::m_eTempUnits() const
{
    auto forecast = m_forecast.lock();
    // The 0 for a missing forecast is not a unit that convertPressure or windSpeedInUnits has a
    // case for, so code that switches on such a value lands in its default branch.
    return forecast ? forecast->m_eTempUnits() : 0;
}

int32_t cityDay::m_eWindUnits() const
{
    auto forecast = m_forecast.lock();
    return forecast ? forecast->m_eWindUnits() : 0;
}

int32_t cityDay::m_eSizeUnits() const
{
    auto forecast = m_forecast.lock();
    return forecast ? forecast->m_eSizeUnits() : 0;
}

int32_t cityDay::m_eCCHumidityOption() const
{
    auto forecast = m_forecast.lock();
    return forecast ? forecast->m_eCCHumidityOption() : 0;
}

int32_t cityDay::m_ePressureLocation() const
{
    auto forecast = m_forecast.lock();
    return forecast ? forecast->m_ePressureLocation() : 0;
}

int32_t cityDay::m_ePressUnits() const
{
    auto forecast = m_forecast.lock();
    return forecast ? forecast->m_ePressUnits() : 0;
}

int32_t cityDay::getCurrentProvider() const
{
    auto forecast = m_forecast.lock();
    return forecast ? forecast->getCurrentProvider() : 0;
}

double cityDay::getLat() const
{
    auto forecast = m_forecast.lock();
    // The unknown mark is used instead of 0, since 0 is a real latitude on the equator.
    return forecast ? forecast->m_dLat() : kUnknown;
}

double cityDay::getLon() const
{
    auto forecast = m_forecast.lock();
    return forecast ? forecast->m_dLon() : kUnknown;
}

std::optional<zx::Date> cityDay::getLocationTime() const
{
    auto forecast = m_forecast.lock();
    if (!forecast)
        return std::nullopt;
    return forecast->getLocationTime();
}

std::optional<zx::TimeZone> cityDay::locationZone() const
{
    auto forecast = m_forecast.lock();
    return forecast ? forecast->locationZone() : std::nullopt;
}

// ---- Values in the user's units ------------------------------------------------------------

double cityDay::temperature(double celsius, double fahrenheit) const
{
    auto forecast = m_forecast.lock();
    // An unknown Celsius value is returned untouched, so that callers can still recognise the
    // mark. The Fahrenheit partner is not looked at in that case.
    if (!forecast || forecast->m_eTempUnits() != etuFahrenheit || !isKnown(celsius))
        return celsius;
    // The feed's own Fahrenheit figure is preferred, which avoids a second rounding of an already
    // rounded Celsius value. Without one it is computed: 20 gives 20 × 9 / 5 + 32 = 68.
    return isKnown(fahrenheit) ? fahrenheit : celsius * 9 / 5 + 32;
}

double cityDay::getHi() const
{
    return temperature(m_hi, m_hiF);
}

double cityDay::getLow() const
{
    return temperature(m_low, m_lowF);
}

double cityDay::getWindChill() const
{
    return temperature(m_windchill, m_windchillF);
}

double cityDay::getHeatIndex() const
{
    return temperature(m_heatindex, m_heatindexF);
}

double cityDay::getWaterTemp() const
{
    return temperature(m_watertemp, m_watertempF_);
}

double cityDay::getHi(int32_t unit) const
{
    // Here the caller names the unit and the user's setting plays no part: 2 asks for Fahrenheit,
    // any other number gives the stored Celsius value.
    if (unit != 2)
        return m_hi;
    return isKnown(m_hiF) ? m_hiF : m_hi * 9 / 5 + 32;
}

double cityDay::getLow(int32_t unit) const
{
    if (unit != 2)
        return m_low;
    return isKnown(m_lowF) ? m_lowF : m_low * 9 / 5 + 32;
}

double cityDay::getDewPoint() const
{
    // The dew point has no Fahrenheit partner to prefer, so it is converted from Celsius; the
    // unknown mark has to leave before that.
    if (!isKnown(m_dewpoint) || m_eTempUnits() != etuFahrenheit)
        return m_dewpoint;
    return m_dewpoint * 9 / 5 + 32;
}

double cityDay::getFeltAirTemp() const
{
    double hi = getHi();
    double heatIndex = getHeatIndex();
    // The heat index is asked first and the wind chill second, and one that equals the air
    // temperature is passed over as saying nothing new. With 5 degrees, heat index 5 and wind
    // chill 1 the result is 1. The three values come through temperature(), so they are compared
    // in the same unit.
    if (isKnown(heatIndex) && heatIndex != hi)
        return heatIndex;
    double windChill = getWindChill();
    if (isKnown(windChill) && windChill != hi)
        return windChill;
    return hi;
}

double cityDay::toSizeUnits(double mm) const
{
    // The unknown mark must not reach the division, which would turn it into another number that
    // callers no longer recognise.
    if (!isKnown(mm))
        return mm;
    // A deliberate 25, not 25.4: the rounder inch figure is what the service's
    // other clients show for the same feed.
    return usesImperialSizes(m_eSizeUnits(), m_eWindUnits()) ? mm / 25 : mm;
}

double cityDay::getPrecipitationAmount() const
{
    return toSizeUnits(m_precipitationAmount);
}

double cityDay::getPrecipitationAmountSnow() const
{
    return toSizeUnits(m_precipitationAmountSnow);
}

double cityDay::convertPressure(double hPa, int32_t unit, bool roundTorr) const
{
    // The codes match the labels in getPressureTextEx; 3 and 4 are mBar and hPa, which are equal
    // and need no conversion. Code 2 is rounded in any case, code 9 only when roundTorr is set:
    // 1013 hPa becomes 760 for code 2 and, unrounded, about 759.81 for code 9.
    switch (unit) {
    case 1:
        return hPa * 0.029527559055118113;
    case 2:
        return std::round(hPa * 0.75);
    case 5:
        return hPa / 10;
    case 6:
        return hPa * 14.50377 / 1000;
    case 7:
        return hPa * 0.98692 / 1000;
    case 8:
        return hPa * 1.0197 / 1000;
    case 9:
        return roundTorr ? std::round(hPa * 750.06 / 1000) : hPa * 750.06 / 1000;
    default:
        return hPa;
    }
}

double cityDay::getPressure() const
{
    int32_t value = m_ePressureLocation() == eplSeaLevel ? m_iPressureSeaLevel_ : m_iPressure_;
    // A negative reading means unknown. It is answered with -1 before the conversion, so the
    // answer for unknown is the same in each unit.
    if (value < 0)
        return -1;
    return convertPressure(value, m_ePressUnits(), true);
}

int32_t cityDay::getM_iWindDirection() const
{
    // A numeric direction from the feed wins; only when it is missing is one derived from the
    // direction text, with the fraction cut off.
    if (m_iWindDirection_ > kUnknownInt)
        return m_iWindDirection_;
    return static_cast<int32_t>(std::trunc(cfgService::getDirectionForWindText(m_strWindText_)));
}

// ---- Texts ----------------------------------------------------------------------------------

std::string cityDay::getPressureTextEx(int32_t options) const
{
    int32_t value = m_ePressureLocation() == eplSeaLevel ? m_iPressureSeaLevel_ : m_iPressure_;
    // An unknown reading gives no text, but a caller that sets bit 0 of the options still gets the
    // label, which needs no reading.
    if (value < 0 && options == 0)
        return {};
    int32_t unit = m_ePressUnits();
    // The order is tied to the unit codes: code 2 is the first label and code 9 the last. Code 1,
    // inches, is handled apart because its sign is not translated.
    static constexpr const char* kLabels[] = { "mmHg", "mBar", "hPa", "kPa", "PSI", "atm", "at", "Torr" };
    std::string label;
    if (unit == 1)
        label = "\"";
    else if (unit >= 2 && unit <= 9)
        label = translate(kLabels[unit - 2]);
    if (options & 1)
        return label;
    // Torr is left unrounded here, unlike in getPressure, so the text can show its decimals.
    double converted = convertPressure(value, unit, false);
    // Whole results are printed without decimals, others with one for kPa and two elsewhere: 1013
    // hPa reads "1013 hPa" or "101.3 kPa", while 1000 hPa reads "100 kPa".
    if (unit == 2 || converted == std::floor(converted))
        return zx::format("%d %@", static_cast<int>(converted), label);
    return zx::format(unit == 5 ? "%.01f %@" : "%.02f %@", converted, label);
}

std::pair<double, std::string> cityDay::windSpeedInUnits() const
{
    double speed = m_dWindSpeed();
    auto forecast = m_forecast.lock();
    if (!forecast)
        return { speed, std::string() };
    // The stored speed is in km/h, so 36 becomes 10 m/s. The Beaufort force has no label. An
    // unknown speed is not caught here; the two text methods test for it before they call.
    switch (forecast->m_eWindUnits()) {
    case 1:
        return { speed / 1.609, translate("mph") };
    case 2:
        return { speed, translate("km/h") };
    case 3:
        return { speed / 3.6, translate("m/s") };
    case 4:
        return { speed / 1.852, translate("kt") };
    case 5:
        return { static_cast<double>(beaufortFromKmh(speed)), std::string() };
    default:
        return { speed, std::string() };
    }
}

std::string cityDay::getWindSpeedTextNoUnits() const
{
    // An unknown speed would read as force 0, calm, on the Beaufort scale.
    if (!isKnown(m_dWindSpeed()))
        return {};
    double speed = windSpeedInUnits().first;
    // The limits apply to the converted number, so the unit decides the format: 1 km/h is 0.28 m/s
    // and reads "0.3", while in km/h it reads "1". From 1 upwards the speed is rounded to a whole
    // number, halves going up.
    if (speed >= 0.1 && speed < 1.0)
        return zx::format("%0.1f", speed);
    if (speed >= 1.0)
        return zx::format("%ld", std::lround(speed));
    if (speed == 0)
        return translate("CALM");
    return {};
}

std::string cityDay::getWindSpeedText() const
{
    // An unknown speed shows nothing in every unit: knots would otherwise
    // format the mark itself and the Beaufort scale would call it calm.
    if (!isKnown(m_dWindSpeed()))
        return {};
    auto [speed, label] = windSpeedInUnits();
    // Knots always show one decimal, calm included.
    if (m_eWindUnits() == ewuKnots)
        return zx::format("%0.1f %@", speed, label);
    if (speed >= 0.1 && speed < 1.0)
        return zx::format("%0.1f %@", speed, label);
    if (speed >= 1.0)
        return zx::format("%ld %@", std::lround(speed), label);
    if (speed == 0)
        return translate("CALM");
    return {};
}

std::string cityDay::getWindDirectionText() const
{
    if (!m_strWindText_)
        return {};
    return translate(*m_strWindText_);
}

std::string cityDay::getWindDirectionTextEnglish() const
{
    // The text stays as the feed gave it, for callers that need the untranslated form.
    return m_strWindText_.value_or(std::string());
}

void cityDay::set_text(const Text& phrase, bool isDay)
{
    // The phrase is translated before it is stored, so what getM_text returns is in the language
    // that held at loading time. A missing phrase and an empty one both arrive as no value.
    setStoredPhrase(phrase ? storedPhrase(*phrase) : std::nullopt, isDay);
}

cityDay::Text cityDay::storedPhrase(std::string_view phrase) const
{
    if (phrase.empty())
        return std::nullopt;

    // The feed writes time words into its phrases ("AM Clouds/PM Sun"); they
    // are marked so that each part and each time word is translated on its own.
    struct TimeWord {
        const char* word;
        const char* mark;
        bool found { false };
    };
    // The marks consist of slashes and digits only, so a word later in the table cannot match
    // inside a mark already put in. "AM Clouds/PM Sun" becomes "/1/ Clouds//2/ Sun". The
    // comparison is case-sensitive.
    TimeWord words[] = { { "AM", "/1/" }, { "PM", "/2/" }, { "Early", "/3/" }, { "Late", "/4/" } };
    std::string text(phrase);
    bool marked = false;
    for (auto& word : words) {
        if (text.find(word.word) == std::string::npos)
            continue;
        replaceAll(text, word.word, word.mark);
        word.found = marked = true;
    }
    if (marked)
        text = trimmed(text);

    std::string joined;
    size_t start = 0;
    for (bool first = true;; first = false) {
        // At the last piece slash is npos and the length passed to substr is far too large, which
        // substr cuts to the end of the text. A slash at the very end leaves start equal to the
        // size, which is still allowed and gives an empty piece.
        size_t slash = text.find('/', start);
        std::string piece = trimmed(std::string_view(text).substr(start, slash - start));
        // Only a piece that is exactly "Sun" is changed, so that it is looked up in the form used
        // for a whole phrase.
        if (piece == "Sun")
            piece = "Sunny";
        if (!first)
            joined += '/';
        // The digits of the marks and the empty pieces between them pass through translate as
        // well. They have to come back unchanged, or the marks can't be found again below: the
        // example is now "/1/Clouds//2/Sunny" before any translation.
        joined += translate(piece);
        if (slash == std::string::npos)
            break;
        start = slash + 1;
    }

    if (!marked) {
        // Without time words the joined pieces are offered once more as one phrase, so a
        // translation of the whole can apply. Slashes that remain become commas: "Rain/Snow", if
        // no translation changes it, reads "Rain, Snow".
        std::string whole = translate(joined);
        replaceAll(whole, "/", ", ");
        return whole;
    }
    // The marks are replaced before the remaining slashes. The other way round, the slashes inside
    // the marks would become commas and the time words would be lost.
    for (const auto& word : words) {
        if (word.found)
            replaceAll(joined, word.mark, zx::format(" %@ ", translate(word.word)));
    }
    replaceAll(joined, "/", ", ");
    return joined;
}

std::string cityDay::getM_text() const
{
    // A stored phrase is withheld once the forecast is gone, although the item still holds it.
    if (!m_text || m_forecast.expired())
        return {};
    return *m_text;
}

std::string cityDay::getM_nightText() const
{
    if (!m_nighttext || m_forecast.expired())
        return {};
    return *m_nighttext;
}

std::string cityDay::getShortText() const
{
    auto forecast = m_forecast.lock();
    // The feed's own English texts are shown only to English readers.
    auto language = forecast ? forecast->m_lang() : nullptr;
    // In the default language the feed's short text is final: when it is missing the result is
    // empty, with no step back to the stored phrase.
    if (language && language->GetLanguage() == language->GetLCIDDefault())
        return m_short_.value_or(std::string());
    return getM_text();
}

std::string cityDay::getDescText() const
{
    auto forecast = m_forecast.lock();
    auto language = forecast ? forecast->m_lang() : nullptr;
    // A language can only have come from a live forecast, so forecast needs no test of its own
    // here. The feed has one description for Celsius and one for other units; other languages take
    // the path through getShortText to the stored phrase.
    if (language && language->GetLanguage() == language->GetLCIDDefault())
        return (forecast->m_eTempUnits() == etuCelsius ? m_descM_ : m_desc_).value_or(std::string());
    return getShortText();
}

std::string cityDay::getNowText() const
{
    if (m_forecast.expired())
        return {};
    return translate("Now");
}

std::string cityDay::getMoonPhaseText() const
{
    if (!m_strMoonp_)
        return {};
    return translate(*m_strMoonp_);
}

std::string cityDay::getTextTimeInLocalFormat(const Text& time) const
{
    if (!time)
        return {};
    auto forecast = m_forecast.lock();
    if (!forecast)
        return *time;
    auto formatters = forecast->localTimeFormatters();
    // The text is read in a fixed format and written in the user's. If either step yields nothing,
    // the feed's text is shown as it is rather than left out.
    auto parsed = formatters.posix->dateFromString(*time);
    if (!parsed)
        return *time;
    std::string shown = formatters.display->stringFromDate(*parsed);
    return shown.empty() ? *time : shown;
}

void cityDay::debug() const
{
    zx::logDebug("type=%d dt=%f hi=%f low=%f icon=%d icon2=%d iconF=%d text=%@", m_ewType,
        m_dt_ ? m_dt_->timeIntervalSince1970() : 0.0, m_hi, m_low, m_icon, m_icon2, m_iconForeca,
        m_text.value_or(std::string()));
}

// ---- Icons ----------------------------------------------------------------------------------

int32_t cityDay::getIcon() const
{
    int32_t provider = getCurrentProvider();
    // A provider's own icon is used only when iconService supports its number; otherwise the
    // choice falls through to the common icon below.
    if (provider == ewpForeca && iconService::supportsExtendedIcon(m_iconForeca))
        return m_iconForeca;
    if (provider == ewpUS && iconService::supportsExtendedIcon(m_icon2))
        return m_icon2;
    // No hazy sun at night.
    if (m_eccDayPart_ == kDayPartNight && (m_icon == 21 || m_icon == 22))
        return 56;
    return m_icon;
}

int32_t cityDay::iconForecaFromString(const Text& text)
{
    if (!text || text->size() != 4)
        return kIconNA;
    // The first character is the day or night letter and the three behind it are the number:
    // "d210" gives 2210 and "n210" gives 3210. Other lengths are refused above.
    int32_t number = zx::intValue(std::string_view(*text).substr(1));
    int32_t code = number;
    if (text->find('d') != std::string::npos)
        code = 2000 + number;
    else if (text->find('n') != std::string::npos)
        code = 3000 + number;
    // Without a letter the number has at most three digits and stays below 2000, so it is refused
    // here.
    return code < 2000 ? kIconNA : code;
}

// ---- Sibling items ----------------------------------------------------------------------------

std::shared_ptr<cityDay> cityDay::getEQDay() const
{
    // The forecast keeps items of many kinds, and the first one of the wanted kind is returned.
    // The other sibling getters work alike and give null without a forecast.
    auto forecast = m_forecast.lock();
    return forecast ? forecast->getDay(0, cityCode::kEarthquakes) : nullptr;
}

std::shared_ptr<cityDay> cityDay::get365Archive() const
{
    auto forecast = m_forecast.lock();
    return forecast ? forecast->getDay(0, cityCode::kArchive365) : nullptr;
}

std::shared_ptr<cityDay> cityDay::getTide() const
{
    auto forecast = m_forecast.lock();
    return forecast ? forecast->getDay(0, cityCode::kTide) : nullptr;
}

std::shared_ptr<cityDay> cityDay::getSST() const
{
    auto forecast = m_forecast.lock();
    return forecast ? forecast->getDay(0, cityCode::kSeaTemperature) : nullptr;
}

std::shared_ptr<cityDay> cityDay::getAirQuality() const
{
    auto forecast = m_forecast.lock();
    return forecast ? forecast->getDay(0, cityCode::kAirQuality) : nullptr;
}

std::shared_ptr<cityDay> cityDay::getArchiveDay(int32_t type) const
{
    // Only the two archive kinds are let through, so getArchiveValue can be used on the result.
    if (type != cityCode::kPressureArchive && type != cityCode::kTemperatureArchive)
        return nullptr;
    auto forecast = m_forecast.lock();
    return forecast ? forecast->getObjectByType(type, 0) : nullptr;
}

std::shared_ptr<cityDay> cityDay::getToday() const
{
    auto forecast = m_forecast.lock();
    if (!forecast)
        return nullptr;
    auto first = forecast->getDay(0, cityCode::kDay);
    if (!first)
        return nullptr;
    if (m_dt0_ && first->m_dt()) {
        // The days' dates are the place's calendar days read on the
        // computer's clock: this item's moment is read the same way, or a
        // computer on another date than the place picks its neighbour day.
        double reference = forecast->dateToLocationTime(m_dt0_, false)->timeIntervalSince1970();
        double start = first->m_dt()->timeIntervalSince1970();
        if (reference > start && reference < start + 86400)
            return first;
    }
    // When dates are missing or the moment lies outside the 86400 seconds of the first day, the
    // second day is taken as today without a look at its own date.
    return forecast->getDay(1, cityCode::kDay);
}

std::shared_ptr<cityDay> cityDay::getHBHForNow() const
{
    // A null result tells the caller to go on using this item: either it is not the
    // current-weather item or its reading is recent enough. Only a stale one is replaced by the
    // first hourly item.
    if (m_ewType != cityCode::kCurrent || isNowActual())
        return nullptr;
    auto forecast = m_forecast.lock();
    if (!forecast)
        return nullptr;
    auto hour = forecast->getDay(0, cityCode::kHour);
    if (!hour || hour.get() == this)
        return nullptr;
    return hour;
}

int32_t cityDay::countObjectsByType(int32_t type) const
{
    auto forecast = m_forecast.lock();
    return forecast ? forecast->countObjectsByType(type) : 0;
}

std::shared_ptr<cityDay> cityDay::getObjectByType(int32_t type, int32_t index) const
{
    auto forecast = m_forecast.lock();
    return forecast ? forecast->getObjectByType(type, index) : nullptr;
}

std::optional<zx::Date> cityDay::alertMatchingDate() const
{
    if (!m_dt0_ || m_ewType != cityCode::kDay)
        return m_dt0_;
    double deviceOffset = zx::TimeZone::local().secondsFromGMT();
    // Day items are moved back by 3660 seconds plus the computer's offset from GMT, so at GMT+2
    // the shift is 3660 + 7200 = 10860 seconds. The three alert lookups share this date, which
    // keeps the count and the items fetched by index in agreement.
    return m_dt0_->addingTimeInterval(-3600 - 60 - deviceOffset);
}

int32_t cityDay::getAlertCountEx(int32_t type) const
{
    auto forecast = m_forecast.lock();
    return forecast ? forecast->getDayNumberEx(type, alertMatchingDate(), m_ewType) : 0;
}

std::shared_ptr<cityDay> cityDay::getAlertDayEx(int32_t index, int32_t type) const
{
    auto forecast = m_forecast.lock();
    return forecast ? forecast->getDayEx2(type, alertMatchingDate(), m_ewType, index) : nullptr;
}

std::shared_ptr<cityDay> cityDay::getAlertDay() const
{
    auto forecast = m_forecast.lock();
    return forecast ? forecast->getDayEx(cityCode::kWatchWarning, alertMatchingDate(), m_ewType) : nullptr;
}

// ---- Earthquakes --------------------------------------------------------------------------------

int32_t cityDay::getEQCount() const
{
    // The earthquake item answers from its own list; any other item finds that item through the
    // forecast and asks it, and the call then ends in this branch.
    if (m_ewType == cityCode::kEarthquakes)
        return static_cast<int32_t>(m_arrEQItems_.size());
    auto forecast = m_forecast.lock();
    if (!forecast || forecast->getDayNumber(cityCode::kEarthquakes) == 0)
        return 0;
    auto quakes = getEQDay();
    return quakes ? quakes->getEQCount() : 0;
}

std::shared_ptr<EQItem> cityDay::getEQItem(int32_t index) const
{
    // Unlike getEQCount, this does not forward to the earthquake item. Callers holding another
    // kind of item have to go through getEQDay first.
    if (m_ewType != cityCode::kEarthquakes || index < 0 || static_cast<size_t>(index) >= m_arrEQItems_.size())
        return nullptr;
    return m_arrEQItems_[index];
}

void cityDay::loadEQItem(const Attributes& attributes)
{
    auto number = [&](std::string_view key) {
        auto found = attributes.find(key);
        // A missing attribute reads as 0, which the test of the coordinates below depends on.
        return found ? feedNumber::decimal(*found) : 0.0;
    };
    auto dtText = attributes.find("dt");
    std::optional<zx::Date> time;
    if (dtText)
        time = feedIsoDate::read(*dtText, isoDateFormatterForThread());
    double latitude = number("lat");
    double longitude = number("lon");
    // Without a readable time and both coordinates the quake is not added, and the list stays as
    // it was.
    if (!time || latitude == 0 || longitude == 0) {
        zx::logWarning("quake not read: dt=%@", std::string(dtText.value_or(std::string_view())));
        return;
    }

    auto forecast = m_forecast.lock();
    int32_t windUnits = m_eWindUnits();
    int32_t sizeUnits = m_eSizeUnits();
    // The conversion happens once, at loading, and the unit codes are stored with the quake, so
    // its numbers keep the units they were made in: 160.9 becomes 100 when miles are chosen.
    bool miles = usesImperialSizes(sizeUnits, windUnits);
    auto quake = std::make_shared<EQItem>();
    quake->setM_ew(windUnits);
    quake->setM_es(sizeUnits);
    quake->setM_dDst(miles ? number("dst") / 1.609 : number("dst"));
    quake->setM_dD(miles ? number("d") / 1.609 : number("d"));
    quake->setM_dM(number("m"));
    quake->setM_dLat(latitude);
    quake->setM_dLon(longitude);
    // The quake's time and the current time are both put on the place's clock, so the two can be
    // compared. Without a forecast neither is set.
    if (forecast) {
        if (auto local = forecast->dateToLocationTime(time, false))
            quake->setM_d(local->timeIntervalSince1970());
        quake->setM_dCurrent(forecast->getLocationTime().timeIntervalSince1970());
    }
    if (auto region = attributes.find("r"))
        quake->setM_strEQ(std::string(*region));
    m_arrEQItems_.push_back(std::move(quake));
}

// ---- Archives -------------------------------------------------------------------------------------

void cityDay::setArchiveValue(int32_t hourKey, int32_t value)
{
    if (!m_parrHours_)
        m_parrHours_.emplace();
    if (!m_parrValues_)
        m_parrValues_.emplace();
    // The two lists are parallel: the value at a position belongs to the hour key at the same
    // position, so they must grow together. A repeated key is added again, and getArchiveValue
    // keeps finding the first.
    m_parrValues_->push_back(value);
    m_parrHours_->push_back(hourKey);
}

double cityDay::getArchiveValue(int32_t hourKey) const
{
    if (!m_parrHours_ || !m_parrValues_ || hourKey < 0)
        return kNoArchiveValue;
    size_t position = 0;
    while (position < m_parrHours_->size() && (*m_parrHours_)[position] != hourKey)
        ++position;
    // The position is checked against both lists, since it was found in the hours but is used in
    // the values.
    if (position >= m_parrHours_->size() || position >= m_parrValues_->size())
        return kNoArchiveValue;
    double value = (*m_parrValues_)[position];
    if (m_ewType == cityCode::kTemperatureArchive)
        return m_eTempUnits() == etuFahrenheit ? value * 9 / 5 + 32 : value;
    if (m_ewType != cityCode::kPressureArchive)
        return kNoArchiveValue;
    auto forecast = m_forecast.lock();
    if (!forecast)
        return kNoArchiveValue;
    // The archive holds pressure as measured at the place. For sea level the present difference is
    // added to each past value: with 1015 at sea level and 1005 at the place, an archived 990
    // becomes 1000 hPa before conversion.
    double difference = forecast->m_ePressureLocation() == eplSeaLevel ? getPressureDifference() : 0;
    return convertPressure(value + difference, forecast->m_ePressUnits(), false);
}

double cityDay::getArchiveFromHH(int32_t hour) const
{
    auto forecast = m_forecast.lock();
    // The hour is used as an index into the hourly items, not as a time of day, and 24 itself is
    // allowed.
    if (!forecast || hour < 0 || hour > 24)
        return kNoArchiveValue;
    auto item = forecast->getDay(hour, cityCode::kHour);
    if (!item)
        return kNoArchiveValue;
    if (m_ewType == cityCode::kPressureArchive) {
        if (item->m_iPressure() == kUnknownInt)
            return kNoArchiveValue;
        int32_t value
            = forecast->m_ePressureLocation() == eplSeaLevel ? item->m_iPressureSeaLevel() : item->m_iPressure();
        return convertPressure(value, forecast->m_ePressUnits(), false);
    }
    if (m_ewType == cityCode::kTemperatureArchive) {
        // getHi already answers in the user's unit, so there is no conversion here, unlike for
        // pressure above. Its unknown mark is exchanged for the archive's own.
        double value = item->getHi();
        return isKnown(value) ? value : kNoArchiveValue;
    }
    return kNoArchiveValue;
}

int32_t cityDay::getCurrentTempTrend() const
{
    if (m_ewType != cityCode::kCurrent)
        return 0;
    auto archive = getArchiveDay(cityCode::kTemperatureArchive);
    if (!archive)
        return 0;
    double sum = 0;
    int count = 0;
    for (int32_t key = 0; key <= 2; ++key) {
        double value = archive->getArchiveValue(key);
        // Values of 1000 or more stay out of both the sum and the count, so the mean covers only
        // the hours that passed: 10 and 12 alone give 11.
        if (value < 1000) {
            sum += value;
            ++count;
        }
    }
    if (count == 0)
        return 0;
    // Both sides are rounded to whole degrees in the user's unit, so small changes read as steady:
    // a mean of 11.4 and a present 11.3 both become 11 and give 2. A rise gives 1, a fall 3, and 0
    // means that no trend can be told.
    double average = roundHalfEven(sum / count);
    double now = roundHalfEven(getHi());
    if (now > average)
        return 1;
    return now == average ? 2 : 3;
}

int32_t cityDay::getPressureDifference() const
{
    auto current = getObjectByType(cityCode::kCurrent, 0);
    // A negative reading is unknown, and a difference made with it would shift the archive values
    // wildly, so 0 is given and they stay as measured.
    if (!current || current->m_iPressureSeaLevel() < 0 || current->m_iPressure() < 0)
        return 0;
    return current->m_iPressureSeaLevel() - current->m_iPressure();
}

// ---- Time -------------------------------------------------------------------------------------------

int32_t cityDay::getHour() const
{
    if (!m_dt_)
        return 0;
    return zx::Calendar::current().components(*m_dt_).hour;
}

int32_t cityDay::getHourOffset() const
{
    auto forecast = m_forecast.lock();
    if (!forecast || !m_dt_)
        return 0;
    auto first = forecast->getDay(0, cityCode::kHour);
    if (!first || !first->m_dt())
        return 0;
    // The count starts at the first hourly item: if that is 22:00, an item at 01:00 the next day
    // gives 3. An item earlier than the first gives a negative number.
    return calendarHoursBetween(*first->m_dt(), *m_dt_);
}

bool cityDay::isNowActual() const
{
    // A reading counts as present for 14400 seconds, which is 4 hours. A date in the future passes
    // too, a missing one does not.
    return m_dt_ && m_dt_->timeIntervalSince1970() > zx::Clock::timeNow() - 14400;
}

bool cityDay::holdsOnlyZeros() const
{
    const double measures[]
        = { m_hi, m_hiF, m_low, m_lowF, m_windchill, m_windchillF, m_heatindex, m_heatindexF, m_watertemp,
              m_watertempF_, m_dewpoint, m_precipitationAmount, m_precipitationAmountSnow, m_dWindSpeed_.load() };
    const int32_t counts[]
        = { m_iWindDirection_, m_iUv_, m_iHmid_, m_iClc_, m_iPpcp_, m_iPressure_, m_iPressureSeaLevel_ };
    int zeros = 0;
    auto zeroOrUnknown = [&zeros](double value) {
        // The test also counts real zeros. std::all_of stops at the first other value and leaves
        // the count incomplete, which does no harm because the result is then false anyway.
        zeros += value == 0 ? 1 : 0;
        return value == 0 || value <= kUnknown;
    };
    bool nothingElse = std::all_of(std::begin(measures), std::end(measures), zeroOrUnknown)
        && std::all_of(std::begin(counts), std::end(counts), [&](int32_t value) { return zeroOrUnknown(value); });
    // At least one real zero is required, so an item whose readings are all unknown does not
    // qualify.
    return nothingElse && zeros > 0;
}
