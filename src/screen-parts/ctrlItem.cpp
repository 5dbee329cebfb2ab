// The values of a forecast item: loading them from the feed model, the alert
// slots, the series and station data, and their display texts.
#include "screen-parts/ctrlItem.h"

#include "screen-parts/ctrlGraphItem.h"

#include "controls/oppositeScrollCtrl.h"
#include "screen-parts/efcMode.h"

#include "feeds/cityCode.h"
#include "feeds/cityDay.h"
#include "feeds/iconService.h"
#include "feeds/roundArchive.h"
#include "feeds/roundHalfEven.h"
#include "i18n/CTessalyLanguage.h"
#include "i18n/LanguageLocale.h"
#include "settings/cfgService.h"

#include "feeds/images/iconImages.h"
#include "platform/base/Calendar.h"
#include "platform/base/DateFormatter.h"
#include "platform/base/Format.h"
#include "platform/base/TimeZone.h"
#include "platform/ui/ImageView.h"
#include "settings/screen/cfgScreen.h"
#include "settings/unitCodes.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <tuple>

namespace {

// The feed writes sun and moon times as the place's wall clock in English
// ("06:45 AM"); the screen shows them in the interface language's short time.
// A text that is no such time stands as it is.
std::string feedTimeText(const std::optional<std::string>& time)
{
    if (!time)
        return {};
    // Parsing and formatting both use GMT, so the wall clock passes through unshifted: "06:45 AM"
    // is still a quarter to seven afterwards. The fixed POSIX locale lets AM and PM be read
    // whatever the device language.
    static const zx::DateFormatter feed("hh:mm a", zx::TimeZone::gmt(), zx::Locale("en_US_POSIX"));
    auto parsed = feed.dateFromString(*time);
    if (!parsed)
        return *time;
    zx::Locale locale = languageLocale::current();
    return zx::DateFormatter(locale.shortTimePattern(), zx::TimeZone::gmt(), locale).stringFromDate(*parsed);
}

std::string degrees(double value)
{
    // Written as a negated comparison so that NaN, like the unset value, gives an empty text
    // instead of reaching the integer cast.
    if (!(value > ctrlItem::kUnset))
        return std::string();
    return zx::format("%d°", static_cast<int>(roundHalfEven(value)));
}

bool hasCharacters(const ctrlItem::Text& text)
{
    return text && !text->empty();
}

} // namespace

// Alert types are plain ASCII words ("Flood Warning"); letters compare without case.
bool ctrlItem::sameAlertType(const std::string& a, const std::string& b)
{
    // Equal lengths are also what allows the loop to index both strings by the size of the first.
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        // The casts are needed because tolower is undefined for negative char values other than
        // EOF.
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

namespace {

// The point of a series: the mean of the counted values of a group of three
// neighbouring hours, or nothing when none of them is known.
std::optional<double> groupMean(const std::function<double(int)>& value, int k)
{
    double sum = 0;
    int counted = 0;
    for (int hour = k - 1; hour <= k + 1; ++hour) {
        double v = value(hour);
        // Values from kNoArchiveValue up mean an hour without data and are left out of both sum
        // and count. For 10, no data and 14 the mean is 24 / 2 = 12.
        if (v < cityDay::kNoArchiveValue) {
            sum += v;
            ++counted;
        }
    }
    if (counted == 0)
        return std::nullopt;
    double mean = sum / counted;
    if (mean >= cityDay::kNoArchiveValue)
        return std::nullopt;
    return mean;
}

// The archive's two passes (stored values by hour key, then the coming hours),
// each in groups of three hours around 1, 4, ... 22.
std::vector<archiveItem> seriesFrom(const cityDay& archive, bool pressure)
{
    std::vector<archiveItem> points;
    int32_t unit = pressure ? archive.m_ePressUnits() : 0;
    // Pressures in these units keep their fraction; other pressures and all temperatures are
    // rounded to whole numbers.
    bool keepFraction = pressure && (unit == 1 || unit == 5 || unit == 6 || unit == 7 || unit == 8);
    for (int pass = 0; pass < 2; ++pass) {
        auto value
            = [&](int hour) { return pass == 0 ? archive.getArchiveValue(hour) : archive.getArchiveFromHH(hour); };
        int past = -1;
        // Eight groups cover hours 0 to 23. The step of past stands in the loop header so that a
        // group skipped by continue still moves it on, and the labels stay in line with k.
        for (int k = 1; k <= 22; k += 3, past -= 3) {
            auto mean = groupMean(value, k);
            if (!mean)
                continue;
            double v = keepFraction ? *mean : roundHalfEven(*mean);
            // The first pass labels its points with negative hours, the second with positive ones:
            // the group around 4 is stored as -4 and then as 4.
            points.emplace_back(pass == 0 ? past : k, v, unit);
        }
    }
    return points;
}

} // namespace

ctrlItem::~ctrlItem() = default;

std::string ctrlItem::translate(const char* text) const
{
    auto lang = m_lang ? m_lang : CTessalyLanguage::sharedLanguage();
    return lang->translateFrom(text);
}

// ---- Loading ---------------------------------------------------------------------------------------

bool ctrlItem::Load(const std::shared_ptr<cityDay>& item, const Text& selectAlertTitle)
{
    if (!item)
        return false;
    // Records that a title was asked for, whether or not an alert matches it below.
    m_blRemoteAlertTitle_ = selectAlertTitle.has_value();
    m_ewType_ = item->getType();
    m_ewProvider_ = item->getCurrentProvider();
    setIcon(item->getIcon());

    setdLoTemp(item->getLow());
    // The day's high becomes the main temperature. Going through the setters also passes the
    // values on to the graph piece, if there is one.
    setdTemp(item->getHi());
    setdDewpoint(item->getDewPoint());
    setdPrecipitationAmount(item->getPrecipitationAmount());
    setdPrecipitationAmountSnow(item->getPrecipitationAmountSnow());

    m_pDate_ = item->m_dt();
    m_pText = item->getM_text();
    m_pShortText = item->getShortText();
    m_pDescText = item->getDescText();
    m_pNightText = item->getM_nightText();

    m_iPPCP_ = item->m_iPpcp();
    m_iHmid_ = item->m_iHmid();
    m_iClc_ = item->m_iClc();
    m_iSunDiff_ = item->m_iSunDiff();
    m_iSunLen_ = item->m_iSunLen();
    m_iUVRaw_ = item->m_iUv();
    // Turns the raw index into a percentage of 15 and cuts the fraction: 7 gives 46.67 and is
    // stored as 46, 15 gives 100.
    m_iUV_ = static_cast<int32_t>(std::trunc(m_iUVRaw_ / 15.0 * 100.0));
    m_iGeo_ = item->m_iGeoIndex();

    m_strSuns_ = feedTimeText(item->m_strSuns());
    m_strSunr_ = feedTimeText(item->m_strSunr());
    m_strMoons_ = feedTimeText(item->m_strMoons());
    m_strMoonr_ = feedTimeText(item->m_strMoonr());
    m_strMoonp_ = item->getMoonPhaseText();
    m_iMoonPhase_ = item->getMoonPhaseIdx();
    m_iMoonDay_ = item->getMoonDay();
    m_sLocationCoordinate_ = { item->getLat(), item->getLon() };
    // Current conditions may lack moon data, so gaps are filled from today's forecast. The
    // coordinate is taken from today whenever there is one, not just when it is missing.
    if (m_ewType_ == cityCode::kCurrent) {
        if (auto today = item->getToday()) {
            if (m_iMoonPhase_ < 0)
                m_iMoonPhase_ = today->getMoonPhaseIdx();
            if (m_iMoonDay_ < 0)
                m_iMoonDay_ = today->getMoonDay();
            // The moon's age without its phase name would read "7, " in the texts.
            if (!m_strMoonp_ || m_strMoonp_->empty())
                m_strMoonp_ = today->getMoonPhaseText();
            m_sLocationCoordinate_ = { today->getLat(), today->getLon() };
        }
    }

    m_strPressure_ = item->getPressureText();
    m_dPressure_ = item->getPressure();
    m_pstrPressName_ = item->getPressureTextEx(1);
    m_strWindSpeed_ = item->getWindSpeedText();
    m_strWindDirection_ = item->getWindDirectionText();
    m_strWindDirectionEnglish_ = item->getWindDirectionTextEnglish();
    m_dHeatIndex_ = item->getHeatIndex();
    m_dWindChill_ = item->getWindChill();
    m_dWaterTemp_ = item->getWaterTemp();
    m_etTempTrend_ = item->getCurrentTempTrend();
    m_pCurrentTime_ = item->getLocationTime();
    m_locationZone_ = item->locationZone();
    // The seconds between the place's reported time and the device's clock, rounded to whole
    // minutes so that the moments lost between the two readings do not count: 3600.4 becomes 3600.
    // Without a reported time the shift is 0.
    m_dLocationShift_ = m_pCurrentTime_
        ? std::round((m_pCurrentTime_->timeIntervalSince1970() - zx::Date::now().timeIntervalSince1970()) / 60) * 60
        : 0;

    m_eTempUnits_ = item->m_eTempUnits();
    m_eWindUnits_ = item->m_eWindUnits();
    m_eSizeUnits_ = item->m_eSizeUnits();
    m_ePressUnits_ = item->m_ePressUnits();
    m_ePressureLocation_ = item->m_ePressureLocation();
    m_eCCHumidityOption_ = item->m_eCCHumidityOption();

    bool matched = loadAlerts(item, selectAlertTitle);
    if (m_ewType_ == cityCode::kCurrent)
        loadSeries(item);
    if (m_ewType_ == cityCode::kCurrent || m_ewType_ == cityCode::kDay)
        loadStationData(item);
    return matched;
}

// Counts the alerts, updates the icon and fills the slots. Without a title, alerts come first and
// special days after them; with one, the matching alert goes to slot 0 and the other alerts
// follow. Returns true only when that match was stored.
bool ctrlItem::loadAlerts(const std::shared_ptr<cityDay>& item, const Text& title)
{
    m_iAlertCount_ = 0;
    m_iSpecDayCount_ = 0;
    bool childItems = m_efcMode_ == efcAlertMap;
    // Compact modes keep both counts at zero, so they show no alert icon and leave by the early
    // return below.
    if (!isCompactMode(m_efcMode_)) {
        if (childItems) {
            m_iAlertCount_ = item->countObjectsByType(cityCode::kWatchWarning);
            m_iSpecDayCount_ = item->countObjectsByType(cityCode::kAlertDay);
        } else {
            m_iAlertCount_ = item->getAlertCount();
            m_iSpecDayCount_ = item->getAlertCountEx(cityCode::kAlertDay);
        }
    }
    m_iEQCount_ = item->getEQCount();
    m_iCurrentAlertIndex_ = 0;
    // Runs after the counts it reads and before the early return, so that an item without alerts
    // hides the icon.
    showAlertIcon();

    // Emptying slot 0 is enough for the getters to report no alert, because the current index has
    // just been set to 0.
    if (m_iAlertCount_ == 0 && m_iSpecDayCount_ == 0) {
        m_alerts[0] = AlertSlot {};
        return false;
    }
    auto alertAt = [&](int i) {
        return childItems ? item->getObjectByType(cityCode::kWatchWarning, i) : item->getAlertDayEx(i);
    };
    if (!title) {
        for (int i = 0; i < m_iAlertCount_; ++i)
            storeAlert(i, alertAt(i), false);
        // Special days take the slots after the alerts: with two alerts and three days, the days
        // go to slots 2, 3 and 4. storeAlert drops whatever lies past the last slot.
        for (int j = m_iAlertCount_; j < m_iAlertCount_ + m_iSpecDayCount_; ++j) {
            int k = j - m_iAlertCount_;
            auto day = childItems ? item->getObjectByType(cityCode::kAlertDay, k)
                                  : item->getAlertDayEx(k, cityCode::kAlertDay);
            storeAlert(j, day, false);
        }
        return false;
    }
    int selected = -1;
    // The search stops at the first alert whose type equals the title, ignoring case; later ones
    // of the same type are stored as ordinary alerts.
    for (int i = 0; i < m_iAlertCount_ && selected < 0; ++i) {
        auto alert = alertAt(i);
        if (alert && alert->m_strAlertType() && sameAlertType(*alert->m_strAlertType(), *title))
            selected = i;
    }
    bool found = false;
    if (selected >= 0) {
        if (auto alert = item->getAlertDayEx(selected)) {
            storeAlert(0, alert, true);
            found = true;
        }
    }
    for (int i = 0; i < m_iAlertCount_; ++i) {
        if (i == selected)
            continue;
        // Alerts ahead of the selected one move up by one to free slot 0. If alert 2 is selected,
        // 0 goes to slot 1, 1 to slot 2, and 3 stays in slot 3. Without a match each alert keeps
        // its own index.
        int slot = selected >= 0 && i < selected ? i + 1 : i;
        storeAlert(slot, item->getAlertDayEx(i), false);
    }
    return found;
}

void ctrlItem::storeAlert(int slot, const std::shared_ptr<cityDay>& alert, bool opened)
{
    // A null alert or a slot out of range is ignored, and a slot that would have been written
    // keeps its content.
    if (!alert || slot < 0 || slot >= kAlertSlots)
        return;
    // The alert setters write to the current slot, so the index is moved there for the calls and
    // set back to 0 afterwards. Callers therefore find slot 0 current again.
    m_iCurrentAlertIndex_ = slot;
    setAlertType(alert->m_strAlertType());
    setAlertText(alert->m_strAlertText());
    setAlertStart(alert->m_dtAlertBegin());
    setAlertEnd(alert->m_dtAlertEnd());
    setAlertOpened(opened);
    m_iCurrentAlertIndex_ = 0;
}

void ctrlItem::loadSeries(const std::shared_ptr<cityDay>& item)
{
    // A forecast without an archive has no series: an old one would show
    // another feed's hours as this one's.
    m_parrPValues_.clear();
    m_parrTValues_.clear();
    auto pressure = item->getArchiveDay(cityCode::kPressureArchive);
    // An archive is used only if it reports the type that was asked for; otherwise the series
    // stays empty.
    if (pressure && pressure->getType() == cityCode::kPressureArchive)
        m_parrPValues_ = seriesFrom(*pressure, true);
    auto temperature = item->getArchiveDay(cityCode::kTemperatureArchive);
    if (temperature && temperature->getType() == cityCode::kTemperatureArchive)
        m_parrTValues_ = seriesFrom(*temperature, false);
    checkCreateBadge();
}

void ctrlItem::loadStationData(const std::shared_ptr<cityDay>& item)
{
    // Quakes and the 365-day archive belong to the forecast just loaded: one
    // without them clears what an earlier forecast left.
    m_parrEQ_.clear();
    if (auto quakes = item->getEQDay()) {
        // Runs from the highest index down, so the list holds the quakes in reverse order; indexes
        // that yield no quake are skipped.
        for (int32_t i = quakes->getEQCount(); i >= 0; --i) {
            if (auto quake = quakes->getEQItem(i))
                m_parrEQ_.push_back(std::move(quake));
        }
    }
    auto archive = item->get365Archive();
    if (archive && archive->m_pRoundArchive()) {
        // An archive object already held is loaded again in place, and a new one is made only when
        // there is none.
        if (!m_pRoundArchive_)
            m_pRoundArchive_ = std::make_shared<roundArchive>();
        m_pRoundArchive_->loadFromArchiveEx(archive->m_pRoundArchive().get(), 1);
    } else {
        m_pRoundArchive_.reset();
    }
    // Tide, water temperature and air data are each set to null when the forecast has none, so
    // nothing of an earlier place remains.
    auto tide = item->getTide();
    m_pTideParser_ = tide ? tide->m_pTideParser() : nullptr;
    auto sst = item->getSST();
    m_pSST_ = sst ? sst->m_pSST() : nullptr;
    auto air = item->getAirQuality();
    setM_pAirQuality(air ? air->m_pAirQuality() : nullptr);
}

void ctrlItem::showAlertIcon()
{
    // Without an icon view there is nothing to update; the counts themselves are still valid.
    if (!m_pAlertIcon)
        return;
    std::string name;
    // The numbered drawings are used up to 9: three alerts give "alert3_ios7", twelve give
    // "alert9_ios7". Special days choose the icon only when there is no alert.
    if (m_iAlertCount_ > 1)
        name = zx::format("alert%d_ios7", std::min(m_iAlertCount_, 9));
    else if (m_iAlertCount_ == 1)
        name = "alert_ios7";
    else if (m_iSpecDayCount_ > 0)
        name = "alertholiday_ios7";
    if (!name.empty())
        m_pAlertIcon->setImage(cfgScreen::imageNamedForDevice(name));
    m_pAlertIcon->setHidden(name.empty());
}

// ---- Value setters ---------------------------------------------------------------------------------

void ctrlItem::setdTemp(double value)
{
    // This setter and those after it keep two copies in step, one here and one in the graph piece.
    // Writing the field directly would leave the curve with the old value.
    m_dTemp_ = value;
    if (m_pGraphItem)
        m_pGraphItem->setM_dTemp(value);
}

void ctrlItem::setdLoTemp(double value)
{
    m_dLoTemp_ = value;
    if (m_pGraphItem)
        m_pGraphItem->setM_dLoTemp(value);
}

void ctrlItem::setdMinTemp(double value)
{
    m_dGraphMinTemp_ = value;
    if (m_pGraphItem)
        m_pGraphItem->setM_dGraphMinTemp(value);
}

void ctrlItem::setdMaxTemp(double value)
{
    m_dGraphMaxTemp_ = value;
    if (m_pGraphItem)
        m_pGraphItem->setM_dGraphMaxTemp(value);
}

void ctrlItem::setdPrevTemp(double value)
{
    m_dPrevTemp_ = value;
    if (m_pGraphItem)
        m_pGraphItem->setM_dPrevTemp(value);
}

void ctrlItem::setdNextTemp(double value)
{
    m_dNextTemp_ = value;
    if (m_pGraphItem)
        m_pGraphItem->setM_dNextTemp(value);
}

void ctrlItem::setIcon(int32_t code)
{
    m_iIcon_ = code;
    if (m_pGraphItem)
        m_pGraphItem->setM_iIcon(code);
    // The drawing is picked with the icon set held at the time of this call.
    if (m_pImgIcon)
        m_pImgIcon->setImage(iconImages::imageByCode(code, m_eIconset_));
}

void ctrlItem::setBadgeTemp(bool badgeTemp, int pushNegative, int pushFormat2, bool pushFeelsLike)
{
    m_blBadgeTemp_ = badgeTemp;
    m_iPushNegative_ = pushNegative;
    m_iPushFormat2_ = pushFormat2;
    m_blPushFeelsLike_ = pushFeelsLike;
    // Called last, once all four settings are stored, so that the badge check meets the new
    // values.
    checkCreateBadge();
}

// ---- Alert slots -------------------------------------------------------------------------------------

ctrlItem::AlertSlot* ctrlItem::currentSlot()
{
    // The cast turns a negative index into a very large number, so the single comparison below
    // rejects both ends of the range. The getters then return their empty values and the setters
    // do nothing.
    unsigned slot = static_cast<unsigned>(m_iCurrentAlertIndex_);
    return slot < kAlertSlots ? &m_alerts[slot] : nullptr;
}

const ctrlItem::AlertSlot* ctrlItem::currentSlot() const
{
    unsigned slot = static_cast<unsigned>(m_iCurrentAlertIndex_);
    return slot < kAlertSlots ? &m_alerts[slot] : nullptr;
}

ctrlItem::Text ctrlItem::getAlertText() const
{
    auto* slot = currentSlot();
    return slot ? slot->text : std::nullopt;
}

ctrlItem::Text ctrlItem::getAlertType() const
{
    auto* slot = currentSlot();
    return slot ? slot->type : std::nullopt;
}

zx::Date ctrlItem::getAlertStart() const
{
    auto* slot = currentSlot();
    // No slot and no stored date both give the start of 1970, so callers have to treat that date
    // as unknown.
    return zx::Date::fromTimeIntervalSince1970(slot ? slot->start : 0);
}

zx::Date ctrlItem::getAlertEnd() const
{
    auto* slot = currentSlot();
    return zx::Date::fromTimeIntervalSince1970(slot ? slot->end : 0);
}

bool ctrlItem::getAlertOpened() const
{
    auto* slot = currentSlot();
    return slot && slot->opened;
}

void ctrlItem::setAlertOpened(bool opened)
{
    if (auto* slot = currentSlot())
        slot->opened = opened;
}

void ctrlItem::setAlertText(const Text& text)
{
    if (auto* slot = currentSlot())
        slot->text = hasCharacters(text) ? text : std::nullopt;
}

void ctrlItem::setAlertType(const Text& text)
{
    if (auto* slot = currentSlot())
        slot->type = hasCharacters(text) ? text : std::nullopt;
}

void ctrlItem::setAlertStart(const std::optional<zx::Date>& date)
{
    if (auto* slot = currentSlot())
        slot->start = date ? date->timeIntervalSince1970() : 0;
}

void ctrlItem::setAlertEnd(const std::optional<zx::Date>& date)
{
    if (auto* slot = currentSlot())
        slot->end = date ? date->timeIntervalSince1970() : 0;
}

void ctrlItem::resetRemoteAlert()
{
    m_blRemoteAlertTitle_ = false;
    // The slots are reached by moving the current index, since the opened flag's getter and setter
    // take no slot. Indexes beyond the last slot have no flag and are passed over.
    for (int i = 0; i < m_iAlertCount_; ++i) {
        m_iCurrentAlertIndex_ = i;
        if (getAlertOpened())
            setAlertOpened(false);
    }
}

// ---- Formatted texts -----------------------------------------------------------------------------

std::string ctrlItem::getTempStr() const
{
    return degrees(m_dTemp_);
}

std::string ctrlItem::getLoTempStr() const
{
    return degrees(m_dLoTemp_);
}

std::string ctrlItem::getWindChillStr() const
{
    return degrees(m_dWindChill_);
}

std::string ctrlItem::getHeatIndexStr() const
{
    return degrees(m_dHeatIndex_);
}

std::string ctrlItem::getWaterTempStr() const
{
    return degrees(m_dWaterTemp_);
}

// Prefers the heat index over the wind chill and falls back to the temperature. A value that is
// unset or equal to the temperature does not count: at 30 with a wind chill of 30 and a heat index
// of 34 the result is 34; at -5 with a wind chill of -11 and no heat index it is -11.
double ctrlItem::feelsLike() const
{
    std::optional<double> value;
    if (m_dWindChill_ != kUnset && m_dWindChill_ != m_dTemp_)
        value = m_dWindChill_;
    if (m_dHeatIndex_ != kUnset && m_dHeatIndex_ != m_dTemp_)
        value = m_dHeatIndex_;
    return value.value_or(m_dTemp_);
}

std::string ctrlItem::getFeelsLikeStr() const
{
    return degrees(feelsLike());
}

int ctrlItem::getFeelsLikeInt() const
{
    double value = feelsLike();
    // An unknown temperature is reported as kUnsetInt instead of a rounded form of the unset
    // value.
    if (!(value > kUnset))
        return kUnsetInt;
    return static_cast<int>(roundHalfEven(value));
}

std::string ctrlItem::getDewPointStr() const
{
    if (!(m_dDewpoint_ > kUnset))
        return std::string();
    // Any unit other than Fahrenheit is labelled as Celsius. The value is not converted, so it
    // must already be in that unit.
    return zx::format(m_eTempUnits_ == etuFahrenheit ? "%d°F" : "%d°C", static_cast<int>(roundHalfEven(m_dDewpoint_)));
}

std::string ctrlItem::getDewPointStrNoUnits() const
{
    return degrees(m_dDewpoint_);
}

std::string ctrlItem::getDewPointStrRaw() const
{
    if (!(m_dDewpoint_ > kUnset))
        return std::string();
    return zx::format("%d", static_cast<int>(roundHalfEven(m_dDewpoint_)));
}

std::string ctrlItem::getHumidityStr() const
{
    // A negative value stands for unknown, while 0 is a real reading and is shown; cloud cover
    // below follows the same rule.
    return m_iHmid_ < 0 ? std::string() : zx::format("%d%%", m_iHmid_);
}

std::string ctrlItem::getHumidityStrRaw() const
{
    return m_iHmid_ < 0 ? std::string() : zx::format("%d", m_iHmid_);
}

std::string ctrlItem::getCloudCoverStr() const
{
    return m_iClc_ < 0 ? std::string() : zx::format("%d%%", m_iClc_);
}

std::string ctrlItem::getCloudCoverStrRaw() const
{
    return m_iClc_ < 0 ? std::string() : zx::format("%d", m_iClc_);
}

std::string ctrlItem::getSunLenStr() const
{
    if (m_iSunLen_ < 0)
        return std::string();
    // The length is in seconds: 37000 gives 10 hours and 616 % 60 = 16 minutes, shown as "10:16".
    return zx::format("%d:%02d", m_iSunLen_ / 3600, (m_iSunLen_ / 60) % 60);
}

std::string ctrlItem::getSunLenStrRaw() const
{
    return m_iSunLen_ < 0 ? std::string() : zx::format("%d", m_iSunLen_);
}

std::string ctrlItem::getSunDiffStr() const
{
    // A shorter day has a negative difference, so only kUnsetInt means unknown here.
    if (m_iSunDiff_ == kUnsetInt)
        return std::string();
    // Integer division cuts towards zero, so 150 seconds give 2 and -150 give -2, while anything
    // under a minute either way gives 0.
    int minutes = (m_iSunDiff_ / 60) % 60;
    if (minutes == 0)
        return "0";
    // The plus sign is added by hand because %d prints only the minus.
    return zx::format("%@%d %@", minutes >= 1 ? "+" : "", minutes, translate("min"));
}

std::string ctrlItem::getSunDiffStrRaw() const
{
    return m_iSunDiff_ < 0 ? std::string() : zx::format("%d", m_iSunDiff_);
}

namespace {

std::string amountText(double value, int32_t sizeUnits, int32_t windUnits, const std::string& mm)
{
    if (value <= ctrlItem::kUnset)
        return std::string();
    // Inches are used when chosen outright, or when the size unit is automatic and wind is shown
    // in miles per hour. This selects just the label; the value has to arrive in the matching
    // unit.
    if (sizeUnits == esuInches || (sizeUnits == esuAutomatic && windUnits == ewuMph))
        return zx::format("%0.1f\"", value);
    return zx::format("%0.1f %@", value, mm);
}

} // namespace

std::string ctrlItem::getPrecipitationAmountStr() const
{
    return amountText(m_dPrecipitationAmount_, m_eSizeUnits_, m_eWindUnits_, translate("mm"));
}

std::string ctrlItem::getPrecipitationAmountSnowStr() const
{
    return amountText(m_dPrecipitationAmountSnow_, m_eSizeUnits_, m_eWindUnits_, translate("mm"));
}

std::string ctrlItem::getWindStr() const
{
    bool direction = hasCharacters(m_strWindDirection_);
    bool speed = hasCharacters(m_strWindSpeed_);
    // The separator depends on the language and is needed only when both parts exist; a single
    // part is returned alone, and with neither the text is empty.
    if (direction && speed) {
        auto lang = m_lang ? m_lang : CTessalyLanguage::sharedLanguage();
        const char* format = lang->GetLanguage() == 1049 ? "%@   %@" : "%@,%@";
        return zx::format(format, *m_strWindDirection_, *m_strWindSpeed_);
    }
    if (direction)
        return *m_strWindDirection_;
    if (speed)
        return *m_strWindSpeed_;
    return std::string();
}

// ---- Date texts ----------------------------------------------------------------------------------------

namespace {

// Formatters are made once per locale, language and device zone and shared by
// every tile (main thread only); the zone is the one the days are read in.
const zx::DateFormatter& sharedFormatter(bool onlyTime)
{
    static std::map<std::tuple<std::string, int32_t, bool, std::string>, zx::DateFormatter> formatters;
    // Everything that changes the output is part of the key, so a switch of language, locale or
    // zone gets a new formatter instead of an outdated one.
    auto key = std::make_tuple(zx::Locale::current().identifier(), CTessalyLanguage::sharedLanguage()->GetLanguage(),
        onlyTime, zx::TimeZone::local().name());
    auto found = formatters.find(key);
    if (found != formatters.end())
        return found->second;
    zx::DateFormatter formatter;
    formatter.setLocale(languageLocale::current());
    if (onlyTime) {
        formatter.setDateStyle(zx::DateFormatter::Style::None);
        formatter.setTimeStyle(zx::DateFormatter::Style::Short);
    } else {
        formatter.setDateFormat("EEE dd");
    }
    // Inserting into a std::map does not move its other entries, so references returned earlier
    // stay valid.
    return formatters.emplace(key, std::move(formatter)).first->second;
}

} // namespace

const zx::DateFormatter& ctrlItem::timeFormatter()
{
    return sharedFormatter(true);
}

std::string ctrlItem::strFromDate(const std::optional<zx::Date>& date, bool onlyTime)
{
    if (!date)
        return std::string();
    const zx::DateFormatter& formatter = sharedFormatter(onlyTime);
    if (onlyTime)
        return formatter.stringFromDate(*date);
    // The day text is made from the start of the day in the current calendar, so all times of one
    // day give the same text.
    return formatter.stringFromDate(zx::Calendar::current().startOfDay(*date));
}

std::string ctrlItem::trimHourText(const std::string& time, const std::string& am, const std::string& pm)
{
    // Empty markers are left out of the search, because find would report an empty string in every
    // text and turn each time into a twelve-hour one.
    bool twelveHour
        = (!am.empty() && time.find(am) != std::string::npos) || (!pm.empty() && time.find(pm) != std::string::npos);
    // Times without a marker keep their minutes: "15:45" comes back unchanged.
    if (!twelveHour)
        return time;
    std::string text = time;
    // Full hours lose their zeros wherever they stand: "3:00 PM" becomes "3 PM" and "PM 3:00"
    // becomes "PM 3".
    for (size_t at = text.find(":00"); at != std::string::npos; at = text.find(":00"))
        text.erase(at, 3);
    size_t colon = text.find(':');
    // Other minutes are cut only when text follows them: "3:45 PM" becomes "3 PM", but "PM 3:45"
    // ends with its minutes and keeps them.
    if (colon != std::string::npos && colon + 3 < text.size())
        text.erase(colon, 3);
    return text;
}

// Climbs to the nearest enclosing strip and compares its chosen item with this one. That strip
// alone decides; an item outside a strip is not selected.
bool ctrlItem::isAccessibilitySelected() const
{
    for (const zx::View* up = superview(); up; up = up->superview()) {
        if (auto* strip = dynamic_cast<const oppositeScrollCtrl*>(up)) {
            std::int32_t chosen = strip->selectedIndex();
            // The sign is tested before the cast, since a negative index means no choice and would
            // turn into a huge unsigned one.
            return chosen >= 0 && strip->imageViewAtIndex(std::uint32_t(chosen)) == this;
        }
    }
    return false;
}
