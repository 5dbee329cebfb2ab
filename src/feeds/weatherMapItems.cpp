/*
 * Turns a region-map answer or a stored forecast into a list of weatherMapItem points. During a
 * parse the start callback builds one pending point from an element's attributes, and the end
 * callback files it if it is valid. The same class also reads time steps: an outer list hands "s"
 * elements to the pending point's own sub-list, whose m_blSubitems_ flag makes it treat them as
 * points. The end of the document builds the population view from the filed points. loadSubitems
 * bypasses XML and copies items out of a cityCode, thinned by the map settings.
 */
#include "feeds/weatherMapItems.h"

#include "feeds/cityCode.h"
#include "feeds/cityDay.h"
#include "feeds/roundHalfEven.h"

#include "platform/base/DateFormatter.h"
#include "platform/base/Log.h"
#include "platform/base/Numbers.h"
#include "settings/cfgService.h"

#include <algorithm>
#include <cmath>

namespace {

// An absent attribute gives nullopt and a present but empty one an empty string, so the setters
// can tell the two apart.
weatherMapItem::Text text(const zx::XmlAttributes& attributes, const char* name)
{
    auto value = attributes.find(name);
    return value ? weatherMapItem::Text(std::string(*value)) : std::nullopt;
}

// The answer's local times ("M/d/yy h:mm a") are read in the device's zone.
// One formatter serves every parse on a thread; it follows a change of zone.
std::optional<zx::Date> readLocalStamp(const std::string& value)
{
    thread_local std::optional<zx::DateFormatter> formatter;
    zx::TimeZone zone = zx::TimeZone::local();
    // The fixed locale keeps digits and AM/PM reading the same whatever language the device uses.
    if (!formatter || !(formatter->timeZone() == zone))
        formatter.emplace("M/d/yy h:mm a", zone, zx::Locale("en_US_POSIX"));
    return formatter->dateFromString(value);
}

struct RealField {
    const char* name;
    void (weatherMapItem::*set)(double);
};

// Station values, read unchanged in the service's units.
constexpr RealField kStationFields[] = {
#define ZX_BUOY_FIELD_ROW(name, attribute) { attribute, &weatherMapItem::setM_f##name },
    ZX_BUOY_FIELDS(ZX_BUOY_FIELD_ROW)
#undef ZX_BUOY_FIELD_ROW
};

constexpr double kMphToKmh = 1.609;

// A stored step below 1 would never move through the items.
int64_t atLeastOne(int32_t step)
{
    return std::max<int64_t>(step, 1);
}

} // namespace

weatherMapItems::weatherMapItems(int32_t kind, int32_t mode)
    : m_itemType_(kind)
    , m_ewtmMode_(mode)
{ }

bool weatherMapItems::loadFromXML(const std::string& bytes)
{
    if (bytes.empty())
        return false;
    zx::XmlParser parser(bytes);
    parser.setDelegate(this);
    return parser.parse();
}

void weatherMapItems::parserDidStartDocument(zx::XmlParser&)
{
    m_pItems_.clear();
}

void weatherMapItems::parserDidEndDocument(zx::XmlParser&)
{
    // Sorts a copy, because getByIndex must keep document order; both vectors share the same point
    // objects. The sort is stable, so points that compare equal stay in document order.
    Items sorted = m_pItems_;
    std::stable_sort(sorted.begin(), sorted.end(),
        [](const std::shared_ptr<weatherMapItem>& a, const std::shared_ptr<weatherMapItem>& b) {
            return a->compare(b.get()) < 0;
        });
    m_pSortedItems = std::move(sorted);
}

void weatherMapItems::parser(zx::XmlParser& parser, std::string_view name, std::string_view namespaceURI,
    std::string_view qualifiedName, const zx::XmlAttributes& attributes)
{
    if (m_blSubitems_) {
        if (name == "s")
            startPoint(attributes);
        return;
    }
    if (name == "l") {
        startPoint(attributes);
    } else if (name == "s" && m_pItem) {
        // The sub-list gets only the element calls passed on here, not the start or end of the
        // document, so a parse gives it no sorted view. An "s" with no open "l" has no owner and
        // is dropped.
        m_pItem->getSubItems()->parser(parser, name, namespaceURI, qualifiedName, attributes);
    }
}

void weatherMapItems::parser(
    zx::XmlParser& parser, std::string_view name, std::string_view namespaceURI, std::string_view qualifiedName)
{
    if (m_blSubitems_) {
        if (name == "s")
            endPoint();
    } else if (name == "l") {
        endPoint();
    } else if (name == "s" && m_pItem) {
        m_pItem->getSubItems()->parser(parser, name, namespaceURI, qualifiedName);
    }
    m_str.clear();
}

void weatherMapItems::parser(zx::XmlParser&, std::string_view characters)
{
    if (characters.find('\n') == std::string::npos)
        m_str += characters;
}

void weatherMapItems::parser(zx::XmlParser&, const zx::XmlError& parseError)
{
    zx::logWarning("weather map parse error %d at line %d", parseError.code, parseError.line);
}

void weatherMapItems::startPoint(const zx::XmlAttributes& attributes)
{
    m_pItem = std::make_shared<weatherMapItem>(m_itemType_);
    m_pItem->setWXTimeMode(m_ewtmMode_);
    if (attributes.empty())
        return;
    // The order matters: the station reader runs second, so WDIR, WSPD and WaterTmpC replace what
    // "wd", "ws", "tempC" and "tempF" gave. With ws="10" and WSPD="4.5" the speed ends as 4.5, not
    // 16.09.
    readPointAttributes(*m_pItem, attributes);
    loadSSTItem(*m_pItem, attributes);
}

void weatherMapItems::endPoint()
{
    // A bare "l" fails here for want of a position, while a bare "s" passes, since steps need
    // none.
    if (m_pItem && m_pItem->isValid())
        m_pItems_.push_back(m_pItem);
    m_pItem.reset();
}

void weatherMapItems::readPointAttributes(weatherMapItem& point, const zx::XmlAttributes& attributes)
{
    if (auto icon = attributes.find("icon")) {
        point.setM_iIcon(zx::intValue(*icon));
        // Text that is no number reads as 0, so icon="x" ends as unset too. The check comes before
        // "i2" is read, because getIcon may answer with the extended icon after that.
        if (point.getIcon() == 0)
            point.setM_iIcon(weatherMapItem::kUnset);
    }
    if (auto icon2 = attributes.find("i2"))
        point.setIcon2(zx::intValue(*icon2));
    if (auto date = attributes.find("dt"))
        point.setDateItem(readLocalStamp(std::string(*date)));
    // Celsius supplies both scales, -3 giving 26.6; a "tempF" read afterwards replaces the derived
    // figure.
    if (auto celsius = attributes.find("tempC")) {
        int32_t value = zx::intValue(*celsius);
        point.setM_iTempC(value);
        point.setM_fTempF(value * 9.0 / 5.0 + 32.0);
    }
    if (auto fahrenheit = attributes.find("tempF"))
        point.setM_fTempF(zx::intValue(*fahrenheit));
    // An empty direction must stay apart from 0, which is a real direction, north.
    if (auto direction = attributes.find("wd"))
        point.setM_fWDIR(direction->empty() ? weatherMapItem::kUnsetValue : zx::intValue(*direction));
    if (auto speed = attributes.find("ws"))
        point.setM_fWSPD(zx::intValue(*speed) * kMphToKmh);
    if (auto delay = attributes.find("delay")) {
        int32_t value = zx::intValue(*delay);
        point.setM_iDelay(value == 0 ? weatherMapItem::kUnset : value);
    }
    if (auto population = attributes.find("pop"))
        point.setM_iPop(zx::intValue(*population));
    if (auto offset = attributes.find("gmtMin"))
        point.setM_iGmtMin(zx::intValue(*offset));
}

void weatherMapItems::loadSSTItem(weatherMapItem& point, const zx::XmlAttributes& attributes)
{
    point.setname(text(attributes, "name"));
    point.setcountry(text(attributes, "country"));
    point.setstate(text(attributes, "state"));
    point.setcodewsi(text(attributes, "code"));
    point.setcodeforeca(text(attributes, "codeForeca"));
    // Unlike the texts around it, the provider is left alone when its attribute is absent.
    if (auto provider = attributes.find("prov"))
        point.setProvider(std::string(*provider));
    if (auto latitude = attributes.find("lat"))
        point.setM_dLat(zx::doubleValue(*latitude));
    if (auto longitude = attributes.find("lon"))
        point.setM_dLon(zx::doubleValue(*longitude));
    point.setFullName(text(attributes, "FullName"));
    point.setStation(text(attributes, "station"));
    point.setTime(text(attributes, "Origin"));
    for (const auto& field : kStationFields) {
        if (!field.name)
            continue;
        if (auto value = attributes.find(field.name))
            (point.*field.set)(zx::doubleValue(*value));
    }
    // Water temperature takes over the point's general temperature. The whole degrees are rounded
    // half to even, but Fahrenheit comes from the unrounded value: 14.5 gives 14 and 58.1.
    if (auto water = attributes.find("WaterTmpC")) {
        double celsius = zx::doubleValue(*water);
        point.setM_fWaterTempC(celsius);
        point.setM_iTempC(static_cast<int32_t>(roundHalfEven(celsius)));
        point.setM_fTempF(celsius * 9.0 / 5.0 + 32.0);
    }
    if (auto ice = attributes.find("ice"))
        point.setM_iIce(zx::intValue(*ice));
    if (auto source = attributes.find("src"))
        point.setM_iSrc(zx::intValue(*source));
}

std::shared_ptr<weatherMapItem> weatherMapItems::getByIndex(int32_t index) const
{
    if (index < 0 || index >= getCount())
        return nullptr;
    return m_pItems_[static_cast<std::size_t>(index)];
}

std::shared_ptr<weatherMapItem> weatherMapItems::getSortedByIndex(int32_t index) const
{
    if (!m_pSortedItems || index < 0 || index >= static_cast<int32_t>(m_pSortedItems->size()))
        return nullptr;
    return (*m_pSortedItems)[static_cast<std::size_t>(index)];
}

void weatherMapItems::loadSubitems(const std::shared_ptr<cityCode>& forecast, int32_t type)
{
    // Cleared before the null check, so a missing forecast gives an empty list rather than old
    // steps.
    m_pItems_.clear();
    if (!forecast)
        return;
    auto settings = cfgService::sharedCfgService();
    // Wide counters: a stored amount near the integer limit must not wrap.
    int64_t count = 0, limit = 1, step = 1;
    int32_t mode = weatherMapItem::kModeNone;
    if (type == cityCode::kHour) {
        count = forecast->getDayNumber(cityCode::kHour);
        // The amount bounds the index, not the number of points: amount 24 with step 3 takes
        // indexes 0, 3, ..., 24, which is nine points.
        limit = int64_t { settings->getWXMapHourlyAmount() } + 1;
        step = atLeastOne(settings->getWXMapHourlyStep());
        mode = weatherMapItem::kModeHours;
    } else if (type == cityCode::kDay) {
        count = forecast->countObjectsByType(cityCode::kDay);
        limit = int64_t { settings->getWXMapDaysAmount() } + 1;
        step = atLeastOne(settings->getWXMapDaysStep());
        mode = weatherMapItem::kModeDays;
    } else {
        // Limit and step stay 1, so at most the first item is taken.
        count = forecast->countObjectsByType(type);
    }
    int64_t n = std::min(count, limit);
    for (int64_t i = 0; i < n; i += step) {
        auto index = static_cast<int32_t>(i);
        auto item = type == cityCode::kHour ? forecast->getDay(index, type) : forecast->getObjectByType(type, index);
        if (!item)
            continue;
        auto point = std::make_shared<weatherMapItem>(weatherMapItem::kStoredStep);
        // Cut toward zero, so -2.6 becomes -2, unlike the rounding of water temperatures.
        point->setM_iTempC(static_cast<int32_t>(std::trunc(item->getHi(1))));
        point->setM_fTempF(item->getHi(2));
        point->setDateItem(item->m_dt());
        point->setM_iIcon(item->getIcon());
        point->setWXTimeMode(mode);
        point->setM_dLat(forecast->m_dLat());
        point->setM_dLon(forecast->m_dLon());
        point->setM_fWSPD(item->m_dWindSpeed());
        point->setM_fWDIR(item->getM_iWindDirection());
        // Filed without the isValid check that endPoint makes.
        m_pItems_.push_back(std::move(point));
    }
}
