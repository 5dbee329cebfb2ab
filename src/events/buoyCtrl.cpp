/*
 * Shows a buoy's observations in an air section, a water section or both, depending on the card
 * type. A map record or a ready-made reading is copied into the card's fields, and load() then
 * lets each section read them from the card, hides a section that has nothing to show and writes
 * the name and time. Layout must come before load(): it stores each section's usual centre in its
 * tag, and load() uses that to put the section back or to centre it when it is alone.
 */
#include "events/buoyCtrl.h"

#include "events/buoySectionCtrl.h"
#include "events/ebctCardType.h"
#include "events/eventsCommon.h"
#include "feeds/roundHalfEven.h"
#include "feeds/weatherMapItem.h"
#include "i18n/LanguageLocale.h"
#include "screen-parts/ctrlItem.h"
#include "settings/cfgService.h"
#include "settings/screen/cfgScreen.h"
#include "settings/unitCodes.h"

#include "platform/base/Calendar.h"
#include "platform/base/Clock.h"
#include "platform/base/DateFormatter.h"
#include "platform/base/Format.h"
#include "platform/base/Locale.h"
#include "platform/base/TimeZone.h"
#include "platform/ui/Label.h"

#include <cmath>

using namespace events_ui;

namespace {

// A missing value, or anything below it, gives an empty text rather than no text. Halves round to
// the even number: 12.5 gives "12" and 13.5 gives "14".
std::optional<std::string> temperatureText(double value)
{
    if (value <= buoyCtrl::kMissing)
        return std::string();
    return zx::format("%d", static_cast<int>(roundHalfEven(value)));
}

} // namespace

buoyCtrl::buoyCtrl(int cardType, const zx::Rect& frame, bool darkMap)
    : zx::View(frame)
    , m_blDarkMap_(darkMap)
    , m_ebctBuoyCtrl_(cardType)
{
    initValues();
    setBackgroundColor(zx::Color::clear());
    m_pName = zx::Label::create();
    m_pName->setNumberOfLines(2);
    m_pName->setTextAlignment(zx::TextAlignment::Natural);
    m_pName->setFont(cfgScreen::defaultFontOfSize(12, 12));
    m_pName->setBackgroundColor(zx::Color::clear());
    m_pName->setTextColor(darkMap ? zx::Color::white() : zx::Color::black());
    m_pName->setHidden(cardType != ebctMapPopover);
    addSubview(m_pName);
    m_pTime = zx::Label::create();
    m_pTime->setTextAlignment(zx::TextAlignment::Center);
    m_pTime->setFont(cfgScreen::defaultFontOfSize(11, 11, 2));
    m_pTime->setBackgroundColor(zx::Color::clear());
    m_pTime->setHidden(cardType != ebctMapPopover);
    addSubview(m_pTime);
    // The tab's card draws its air section light and its water section dark.
    bool airDark = cardType == ebctEventsTab ? false : darkMap;
    bool waterDark = cardType == ebctEventsTab ? true : darkMap;
    double bs = bsheight();
    // m_pWave holds the air section and m_pWind the water section. A card for only one of them
    // leaves the other pointer null, so code using them has to check.
    if (cardType != ebctWaterOnly) {
        m_pWave = buoySectionCtrl::create(cardType, { 0, 0, frame.width(), bs }, buoySectionCtrl::kAir, airDark);
        addSubview(m_pWave);
    }
    if (cardType != ebctAirOnly) {
        m_pWind = buoySectionCtrl::create(cardType, { 0, 0, frame.width(), bs }, buoySectionCtrl::kWater, waterDark);
        addSubview(m_pWind);
    }
    // While creating, sections are only placed; their own layout and the events tab's spacing wait
    // for a later layout pass.
    layoutCard(frame, true);
}

buoyCtrl::~buoyCtrl() = default;

void buoyCtrl::initValues()
{
// Expands once per entry of ZX_BUOY_FIELDS. showReading() and loadSST() walk the same list, so a
// field added there is cleared, set and copied without further changes here.
#define ZX_CLEAR_BUOY_FIELD(name, attribute) m_f##name##_ = kMissing;
    ZX_BUOY_FIELDS(ZX_CLEAR_BUOY_FIELD)
#undef ZX_CLEAR_BUOY_FIELD
    m_fWaterTempF_ = kMissing;
    m_sTime_.reset();
    m_sFullName_.reset();
    m_sStation_.reset();
    m_pstrCurrentTempWater_.reset();
    m_pstrCurrentTemp_.reset();
}

// Height of one section. Types 0 to 2 have fixed heights; for the rest the device checks run in
// order and the first match decides, with 120 as the fallback.
double buoyCtrl::bsheight() const
{
    switch (m_ebctBuoyCtrl_) {
    case 0:
        return s(70);
    case 1:
    case 2:
        return s(110);
    default:
        break;
    }
    if (cfgService::isIPhone5Inch())
        return s(160);
    if (cfgService::isIPhoneXMax() || cfgService::isIPhoneXR())
        return s(195.2f);
    if (cfgService::isIPhone4_7Inch() || cfgService::isIPhoneX())
        return s(140);
    if (cfgService::isiPhone3Inch())
        return s(100);
    if (cfgService::isIPad())
        return cfgService::isLandscape() || cfgService::isLandscapeBack() ? s(80) : s(120);
    return s(120);
}

void buoyCtrl::layoutCard(const zx::Rect& frame, bool creating)
{
    double W = frame.width();
    double H = frame.height();
    zx::Rect bounds = this->bounds();
    double bs = bsheight();
    double y0 = 2 * s(15) + s(5);
    m_pName->setFrame({ s(15), 0, W - s(15) - s(38), 2 * s(15) });
    m_pTime->setFrame({ s(5), bounds.height() - s(22), this->frame().width() - 2 * s(5), 2 * s(15) });
    double ya = y0;
    // With a scale of 1 and sections 110 high, air starts at 35, below the 30-point name and a gap
    // of 5, and water at 35 + 110 + 5 = 150.
    double yw = y0 + bs + s(5);
    if (m_ebctBuoyCtrl_ == ebctAirOnly) {
        ya = 0;
    } else if (m_ebctBuoyCtrl_ == ebctWaterOnly) {
        yw = 0;
    } else if (m_ebctBuoyCtrl_ == ebctEventsTab && !creating) {
        // Centres air between the card's top and 40 above its middle, and water between 40 below
        // the usual end of the air section and the card's bottom. With a scale of 1, H = 600 and
        // bs = 120, that gives ya = 70 and yw = 337.5.
        ya = (H / 2 - s(40)) / 2 - bs / 2;
        yw = (y0 + bs + s(40) + H) / 2 - bs / 2;
    }
    for (auto [section, y] : { std::pair { m_pWave.get(), ya }, std::pair { m_pWind.get(), yw } }) {
        if (!section)
            continue;
        section->setFrame({ 0, y, bounds.width(), bs });
        // Remembers the usual centre for centreSection(), cut to a whole number. It must be taken
        // right after setFrame(), before load() can move the section.
        section->setTag(static_cast<int>(section->center().y));
        if (!creating)
            section->updateLayout(section->frame());
    }
}

void buoyCtrl::updateLayout(const zx::Rect& frame)
{
    layoutCard(frame, false);
}

// Only the events tab's card follows its view's size by itself, and it reloads because the new
// layout comes before load(). Other types are laid out through updateLayout().
void buoyCtrl::layoutSubviews()
{
    if (m_ebctBuoyCtrl_ != ebctEventsTab)
        return;
    layoutCard(frame(), false);
    load();
}

// A section that was never created counts as hidden, so a one-section card is empty as soon as its
// only section is.
bool buoyCtrl::isEmpty() const
{
    bool airHidden = !m_pWave || m_pWave->isHidden();
    bool waterHidden = !m_pWind || m_pWind->isHidden();
    return airHidden && waterHidden;
}

// Moves a section to the card's middle when it is alone, or back to the centre kept in its tag. In
// a card 300 high, a water section tagged 205 moves to 150 when air is hidden and returns to 205
// once air is shown again.
void buoyCtrl::centreSection(buoySectionCtrl* section, bool otherHidden)
{
    if (!section)
        return;
    zx::Point centre = section->center();
    centre.y = otherHidden ? frame().height() / 2 : section->tag();
    section->setCenter(centre);
}

bool buoyCtrl::load()
{
    // Two separate results, so that both sections load; joining the calls with || would skip water
    // whenever air had something to show.
    bool airShown = m_pWave && m_pWave->load(*this);
    bool waterShown = m_pWind && m_pWind->load(*this);
    if (m_pWave)
        m_pWave->setHidden(!airShown);
    if (m_pWind)
        m_pWind->setHidden(!waterShown);
    // Both sections' visibility has to be settled by now, since each is placed according to
    // whether the other is hidden. A section that does not exist counts as hidden, which centres
    // the only section of a one-section card.
    if (m_ebctBuoyCtrl_ != ebctEventsTab) {
        centreSection(m_pWind.get(), !m_pWave || m_pWave->isHidden());
        centreSection(m_pWave.get(), !m_pWind || m_pWind->isHidden());
    }
    m_pName->setText(nameText(m_sFullName_, m_sStation_));
    // Cleared first, so a reading without a time does not keep the previous one's. A time that
    // cannot be read also ends as an empty text, and without a station zone the device's own is
    // used.
    m_pTime->setText({});
    if (m_sTime_)
        m_pTime->setText(
            timeText(*m_sTime_, zx::Clock::timeNow(), m_locationZone.value_or(zx::TimeZone::local())).value_or(""));
    return airShown || waterShown;
}

std::shared_ptr<IBuoyCard> buoyCtrl::createForMapPoint(const zx::Rect& frame, bool darkMap)
{
    return create(ebctMapPopover, frame, darkMap);
}

void buoyCtrl::showReading(const BuoyReading& reading)
{
    const BuoyReading::Observations& obs = reading.observations;
#define ZX_SHOW_BUOY_FIELD(name, attribute) setM_f##name(obs.name);
    ZX_BUOY_FIELDS(ZX_SHOW_BUOY_FIELD)
#undef ZX_SHOW_BUOY_FIELD
    setM_sTime(reading.time);
    setLocationZone(reading.zone);
    setM_sFullName(reading.fullName);
    setM_sStation(reading.station);
    setM_iSrc(reading.source);
    setM_iIce(reading.ice);
    setM_pstrCurrentTemp(reading.currentTemp);
    // Has to come last, because the sections and labels take their values from the card's fields.
    load();
}

// Puts the station code on the first line and the place on the second: "Buoy 41001 - East Bay"
// with station "41001" becomes "41001" over "East Bay". Without a code the full name stands alone,
// without a full name the code does, and a full name that does not contain the code is left as it
// is.
std::string buoyCtrl::nameText(const Text& fullName, const Text& station)
{
    if (!station || station->empty())
        return fullName.value_or(std::string());
    if (!fullName)
        return *station;
    size_t at = fullName->find(*station);
    if (at == std::string::npos)
        return *fullName;
    std::string rest = fullName->substr(at + station->size());
    size_t dash = rest.find(" - ");
    // Skips the three characters of the separator; without one, everything after the code is kept.
    if (dash != std::string::npos)
        rest = rest.substr(dash + 3);
    return zx::format("%@\n%@", *station, rest);
}

// An observation of another day shows its date before the time; the whole
// date is compared, so the same day of another month is another day too.
buoyCtrl::Text buoyCtrl::timeText(const std::string& observed, double now, const zx::TimeZone& zone)
{
    // Without a 'T' this is no date-and-time stamp, so it is shown as it came.
    if (observed.find('T') == std::string::npos)
        return observed;
    // Stamps are read as GMT, and the fixed POSIX locale keeps the device's language and clock
    // settings from affecting the parsing.
    zx::DateFormatter reader("yyyy-MM-dd'T'HH:mm:ss", zx::TimeZone::gmt(), zx::Locale("en_US_POSIX"));
    auto when = reader.dateFromString(observed);
    if (!when)
        return std::nullopt;
    zx::Calendar calendar = zx::Calendar::current();
    calendar.setTimeZone(zone);
    // Days are compared in the station's zone, not in GMT. A stamp of 23:30 on 1 May is 01:30 on 2
    // May two hours east, so on 2 May there it shows only a time.
    bool today = calendar.isDateInSameDay(*when, zx::Date::fromTimeIntervalSince1970(now));
    zx::DateFormatter writer(std::string_view(), zone, languageLocale::current());
    writer.setTimeStyle(zx::DateFormatter::Style::Short);
    writer.setDateStyle(today ? zx::DateFormatter::Style::None : zx::DateFormatter::Style::Short);
    return writer.stringFromDate(*when);
}

bool buoyCtrl::loadSST(const weatherMapItem* record)
{
    // Clearing comes first, so a null record leaves a card without readings; load() still runs and
    // hides whatever has nothing to show.
    initValues();
    if (record) {
#define ZX_COPY_BUOY_FIELD(name, attribute) m_f##name##_ = record->m_f##name();
        ZX_BUOY_FIELDS(ZX_COPY_BUOY_FIELD)
#undef ZX_COPY_BUOY_FIELD
        m_fWaterTempF_ = record->m_fTempF();
        m_sTime_ = record->m_sTime();
        m_sFullName_ = record->m_sFullName();
        m_sStation_ = record->m_sStation();
        m_iSrc_ = record->m_iSrc();
        m_iIce_ = record->m_iIce();
        int units = cfgService::sharedCfgService()->getTempUnits();
        int type = m_ebctBuoyCtrl_;
        // A card with one section keeps its temperature in m_pstrCurrentTemp_; a card with both
        // keeps water and air in fields of their own.
        if (type != ebctAirOnly) {
            auto water = temperatureText(units == etuFahrenheit ? record->m_fTempF() : m_fWaterTempC_);
            (type == ebctWaterOnly ? m_pstrCurrentTemp_ : m_pstrCurrentTempWater_) = water;
        }
        if (type != ebctWaterOnly) {
            // Water comes with a Fahrenheit value in the record, but air is converted here: 20
            // becomes 20 * 9 / 5 + 32 = 68. A missing value is passed on unconverted, so that
            // temperatureText() still recognises it.
            auto air
                = temperatureText(units == etuFahrenheit && m_fATMP_ > kMissing ? m_fATMP_ * 9 / 5 + 32 : m_fATMP_);
            (type == ebctAirOnly ? m_pstrCurrentTemp_ : m_pstrCurrentTempAir_) = air;
        }
    }
    return load();
}

bool buoyCtrl::load(const ctrlItem& tile)
{
    // A tile holding no record passes null here, which clears the card.
    return loadSST(tile.m_pSST().get());
}
