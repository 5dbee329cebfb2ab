/*
 * Fills a map point from a weather item or an air-quality station and switches it between time
 * steps. load copies the item's values and builds the step list; setFrame later picks a step and
 * has loadFrom copy its values over the point's own. Step 0 keeps a copy of the original values,
 * which is how the point gets them back after showing another step. The time text is built on
 * demand and dropped when load or loadFrom brings in new values.
 */
#include "map/layers/wxLocationAnnotation.h"

#include "feeds/airMapLocation.h"
#include "feeds/weatherMapItem.h"
#include "feeds/weatherMapItems.h"
#include "i18n/CTessalyLanguage.h"
#include "i18n/LanguageLocale.h"
#include "settings/cfgService.h"

#include "platform/base/DateFormatter.h"
#include "platform/base/TimeZone.h"

#include <cmath>

namespace {

// Frames of a saved location's forecast steps find their step by date:
// within a day and an hour for day steps (a nearer step within an hour
// wins), within 99 s for hour steps.
constexpr long kDayFallbackSeconds = 90061;
constexpr long kDayMatchSeconds = 3661;
constexpr long kHourMatchSeconds = 99;

} // namespace

wxLocationAnnotation::wxLocationAnnotation(const zx::LocationCoordinate2D& coordinate)
    : m_coordinate(cfgService::isCoordinateValid(coordinate.latitude, coordinate.longitude)
            ? coordinate
            : zx::LocationCoordinate2D { 0, 0 })
{ }

// Leaves m_coordinate, the map type and the temperature units as they were. Each forecast step is
// loaded by this same method, so a null step item yields a point with its default values.
void wxLocationAnnotation::load(const std::shared_ptr<weatherMapItem>& item, const CTessalyLanguage* lang)
{
    if (!item)
        return;
    m_title.reset();
    m_iAQI_ = kUnset;
    m_dLat_ = item->m_dLat();
    m_dLon_ = item->m_dLon();
    m_iIcon_ = item->getIcon();
    m_iTempC_ = item->m_iTempC();
    m_fTempF_ = item->m_fTempF();
    m_iPop_ = item->m_iPop();
    m_iGmtMin_ = item->m_iGmtMin();
    m_blEdited_ = item->m_blEdited();
    m_itemType_ = item->m_itemType();
    m_pstrLocationCode_ = item->m_pstrLocationCode();
    m_pCodeForeca_ = item->m_strCodeForeca();
    m_pCodeWSI_ = item->m_strCodeWSI();
    m_pTitle_ = item->m_strName();
    m_pCountry_ = item->m_strCountry();
    m_pState_ = item->m_strState();
    m_pstrLocationGUID_ = item->m_pstrLocationGUID();
    // Without a language object the previous acronym stays.
    if (lang)
        m_pStateAcronym_ = lang->getStateAbbreviation(item->m_strState());
    m_ewpProvider_ = item->m_ewpProvider();
    m_pstrTime.reset();

// Expands to one assignment per buoy field. The macro is undefined afterwards because loadFrom
// defines it again with another source.
#define ZX_COPY_BUOY_FIELD(name, attribute) m_f##name##_ = item->m_f##name();
    ZX_BUOY_FIELDS(ZX_COPY_BUOY_FIELD)
#undef ZX_COPY_BUOY_FIELD
    m_sTime_ = item->m_sTime();
    m_sFullName_ = item->m_sFullName();
    m_sStation_ = item->m_sStation();
    m_iSrc_ = item->m_iSrc();
    m_iIce_ = item->m_iIce();
    m_pdtDateItem_ = item->m_pdtDateItem();
    m_ewtmMode_ = item->m_ewtmMode();

    // Step 0 is the point's own values; step k the k-th forecast step.
    m_psubAnnotations_.reset();
    auto steps = item->getSubItems();
    int32_t count = steps ? steps->getCount() : 0;
    if (count == 0)
        return;
    m_psubAnnotations_ = std::make_unique<Steps>();
    auto own = std::make_shared<wxLocationAnnotation>(item->getCoordinates());
    // Must come after all the copies above, since it takes its values from this point. loadFrom
    // leaves the provider out and copies the point's item type, so both are set separately below.
    own->loadFrom(this);
    own->m_ewpProvider_ = m_ewpProvider_;
    own->m_itemType_ = kMapStep;
    m_psubAnnotations_->push_back(own);
    for (int32_t k = 0; k < count; ++k) {
        auto step = std::make_shared<wxLocationAnnotation>(item->getCoordinates());
        step->load(steps->getByIndex(k), lang);
        step->m_ewpProvider_ = m_ewpProvider_;
        m_psubAnnotations_->push_back(step);
    }
}

void wxLocationAnnotation::loadAir(const airMapLocation* station)
{
    if (!station)
        return;
    m_title.reset();
    m_dLat_ = station->m_sLocaiton().latitude;
    m_dLon_ = station->m_sLocaiton().longitude;
    // For a station the icon number holds the air-quality category.
    m_iIcon_ = station->m_eaqcCategory();
    m_iAQI_ = station->m_iAQI();
    m_itemType_ = kAirStation;
    m_pstrLocationCode_ = station->m_strStationCode();
    m_sStation_ = station->m_strStationCode();
    // Steps of an earlier load would let setFrame overwrite the station's values.
    m_psubAnnotations_.reset();
}

// Titles, codes, the provider and the step list are not copied and stay the point's own. With no
// source, just the icon and both temperatures are cleared; the date and the other values of the
// last shown step remain.
void wxLocationAnnotation::loadFrom(const wxLocationAnnotation* source)
{
    if (!source) {
        m_iIcon_ = kUnset;
        m_iTempC_ = kUnset;
        m_fTempF_ = kUnsetValue;
        return;
    }
    // A latitude or longitude of -10000 counts as missing and keeps the point's present one.
    if (source->m_dLat_ > kUnsetValue)
        m_dLat_ = source->m_dLat_;
    if (source->m_dLon_ > kUnsetValue)
        m_dLon_ = source->m_dLon_;
    m_iIcon_ = source->m_iIcon_;
    m_iTempC_ = source->m_iTempC_;
    m_fTempF_ = source->m_fTempF_;
    // A step never overwrites a city's rank or the saved-location mark.
    if (source->m_iPop_ != 0 && source->m_iPop_ > kUnset)
        m_iPop_ = source->m_iPop_;
    m_iGmtMin_ = source->m_iGmtMin_;
    m_blEdited_ = source->m_blEdited_;
    m_pstrTime.reset();
    m_itemType_ = source->m_itemType_;
    m_iAQI_ = source->m_iAQI_;
#define ZX_COPY_BUOY_FIELD(name, attribute) m_f##name##_ = source->m_f##name##_;
    ZX_BUOY_FIELDS(ZX_COPY_BUOY_FIELD)
#undef ZX_COPY_BUOY_FIELD
    m_sTime_ = source->m_sTime_;
    if (source->m_sFullName_)
        m_sFullName_ = source->m_sFullName_;
    m_sStation_ = source->m_sStation_;
    m_iSrc_ = source->m_iSrc_;
    m_iIce_ = source->m_iIce_;
    m_pdtDateItem_ = source->m_pdtDateItem_;
    m_ewtmMode_ = source->m_ewtmMode_;
    m_blCloseToOtherAnnotation_ = source->m_blCloseToOtherAnnotation_;
}

// An index past the last step changes nothing. The indexed step is copied first, and the date
// search may then replace it.
void wxLocationAnnotation::setFrame(uint32_t index, const std::optional<zx::Date>& date)
{
    if (!m_psubAnnotations_ || index >= m_psubAnnotations_->size())
        return;
    const auto& steps = *m_psubAnnotations_;
    const wxLocationAnnotation* shown = steps[index].get();
    loadFrom(shown);
    // The item type tested here is the one just copied from the step. Step 0 has type kMapStep, so
    // index 0 is shown without a date search.
    if (!date || m_itemType_ != kForecastStep || !shown->m_pdtDateItem_)
        return;

    bool days = m_ewtmMode_ == weatherMapItem::kModeDays;
    const wxLocationAnnotation* fallback = nullptr;
    for (const auto& step : steps) {
        if (!step->m_pdtDateItem_)
            continue;
        // The cast drops fractions of a second, so a step 99.9 s away still matches as 99.
        long seconds = std::labs(static_cast<long>(step->m_pdtDateItem_->timeIntervalSinceDate(*date)));
        if (days) {
            // The fallback is the step chosen by index, not the dated step found here. If the
            // closest day step is 7200 s away, the indexed step stays; the search goes on because
            // a later step may lie within kDayMatchSeconds.
            if (seconds < kDayFallbackSeconds)
                fallback = shown;
            if (seconds < kDayMatchSeconds) {
                // The first step in list order within the limit wins, even if a later one is
                // closer.
                loadFrom(step.get());
                return;
            }
        } else if (seconds <= kHourMatchSeconds) {
            loadFrom(step.get());
            return;
        }
    }
    // With no match for an hour step, or no day step within kDayFallbackSeconds, this passes null
    // and clears the icon and temperatures.
    loadFrom(days ? fallback : nullptr);
}

void wxLocationAnnotation::setCoordinate(const zx::LocationCoordinate2D& coordinate)
{
    m_coordinate = coordinate;
    m_dLat_ = coordinate.latitude;
    m_dLon_ = coordinate.longitude;
    if (!m_psubAnnotations_)
        return;
    // Steps must move too: loadFrom copies a step's latitude and longitude, so an unmoved step
    // would put the old position back at the next setFrame.
    for (const auto& step : *m_psubAnnotations_)
        step->setCoordinate(coordinate);
}

std::optional<zx::Date> wxLocationAnnotation::dateToLocationTime(zx::Date date) const
{
    // Offsets beyond one day either way are refused, which also covers the missing value -10000.
    if (m_iGmtMin_ < -1440 || m_iGmtMin_ > 1440)
        return std::nullopt;
    zx::TimeZone device = zx::TimeZone::local();
    // For a device at GMT+1 and a point at +330 minutes the shift is -3600 + 19800 = 16200 s:
    // 12:00 GMT, 13:00 on the device, then reads 17:30. The device's offset is taken at the given
    // date, so daylight saving follows that date.
    return date.addingTimeInterval(-device.secondsFromGMT(date) + m_iGmtMin_ * 60.0);
}

wxLocationAnnotation::Text wxLocationAnnotation::getTimeString()
{
    // The text is not refreshed as time passes; a repeated call returns the first result until a
    // load clears it.
    if (m_pstrTime)
        return m_pstrTime;
    if (m_iGmtMin_ < -1440 || m_iGmtMin_ > 1440)
        return std::nullopt;
    // The point's wall clock, written as GMT's: offsets past a zone's 18 hours stay as sent.
    zx::Locale locale = languageLocale::current();
    zx::DateFormatter formatter(locale.shortTimePattern(), zx::TimeZone::gmt(), locale);
    std::string text = formatter.stringFromDate(zx::Date::now().addingTimeInterval(m_iGmtMin_ * 60.0));
    std::string compact;
    for (char c : text) {
        // Removes plain spaces, so "3:05 PM" becomes "3:05PM"; other space characters stay.
        if (c != ' ')
            compact += c;
    }
    m_pstrTime = compact;
    return m_pstrTime;
}
