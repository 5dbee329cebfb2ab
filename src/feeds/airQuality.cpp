/*
 * Reads air quality items from XML and picks them by day and kind. The callbacks look element
 * names up in m_pTags; an "AirQuality" start opens m_pItem, and its end moves it to m_pItems,
 * which the getters read.
 */
#include "feeds/airQuality.h"

#include "platform/base/Calendar.h"
#include "platform/base/Log.h"

namespace {

enum : int32_t { kAQIsTag = 0, kAirQualityTag = 1 };
enum : int32_t { kCurrentConditions = 1, kForecastDay = 2 };

} // namespace

airQuality::airQuality()
    : m_pTags { { "AQIs", kAQIsTag }, { "AirQuality", kAirQualityTag } }
{ }

void airQuality::parserDidStartDocument(zx::XmlParser&)
{
    m_str.clear();
    m_pItems.clear();
    m_pItem.reset();
}

void airQuality::parserDidEndDocument(zx::XmlParser&)
{
    m_str.clear();
}

void airQuality::parser(
    zx::XmlParser&, std::string_view name, std::string_view, std::string_view, const zx::XmlAttributes& attributes)
{
    auto tag = m_pTags.find(name);
    // Elements not in the table are passed over, so they neither open an item nor change the open
    // one.
    if (tag == m_pTags.end())
        return;
    if (tag->second == kAirQualityTag) {
        m_blInAQI = true;
        m_pItem = std::make_shared<airQualityItem>();
        m_pItem->setAttributes(attributes);
    } else {
        m_blInAQIS = true;
    }
}

void airQuality::parser(zx::XmlParser&, std::string_view characters)
{
    m_str += characters;
}

void airQuality::parser(zx::XmlParser&, std::string_view name, std::string_view, std::string_view)
{
    auto tag = m_pTags.find(name);
    if (tag != m_pTags.end()) {
        if (tag->second == kAirQualityTag) {
            m_blInAQI = false;
            if (m_pItem)
                m_pItems.push_back(std::move(m_pItem));
            m_pItem.reset();
        } else {
            m_blInAQIS = false;
        }
    }
    m_str.clear();
}

void airQuality::parser(zx::XmlParser&, const zx::XmlError&)
{
    zx::logWarning("the air quality answer does not parse");
}

bool airQuality::loadFromXML(const std::string& bytes)
{
    // The old items are dropped only when a document starts, so empty bytes answer false and leave
    // those of an earlier load in place.
    if (bytes.empty())
        return false;
    zx::XmlParser parser(bytes);
    parser.setDelegate(this);
    return parser.parse();
}

std::shared_ptr<airQualityItem> airQuality::getAirQualityItem(int32_t index) const
{
    if (index < 0 || index >= getCount())
        return nullptr;
    return m_pItems[static_cast<std::size_t>(index)];
}

// No value means the question can't be answered: no date, or a type other than 1 or 2. An empty
// list means that nothing matched.
std::optional<airQuality::Items> airQuality::getAirQualityItemFor(
    std::optional<zx::Date> date, int32_t type, int32_t itemType) const
{
    if (!date)
        return std::nullopt;
    auto day = zx::Calendar::current().components(*date);
    // Takes the day as the current calendar shows it, then midnight GMT of that same day. Ten
    // hours ahead of GMT, 05:00 on 10 June gives 10 June 00:00 GMT, though it is still 9 June
    // there.
    double utcDay = zx::Calendar::gmt().date(day.year, day.month, day.day).timeIntervalSince1970();
    if (utcDay == 0 || (type != kCurrentConditions && type != kForecastDay))
        return std::nullopt;
    Items found;
    for (auto& item : m_pItems) {
        bool kindMatches = itemType == kAnyKind || item->m_eaqType() == itemType;
        // A forecast item must carry exactly that midnight. For current conditions the date is not
        // compared, though it must still be given.
        bool timeMatches = type == kForecastDay
            ? item->m_eaqTime() == airQualityItem::kAllDay && item->m_dDate() == utcDay
            : item->m_eaqTime() == airQualityItem::kCurrent;
        if (kindMatches && timeMatches)
            found.push_back(item);
    }
    return found;
}
