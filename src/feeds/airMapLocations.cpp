/*
 * Builds the station list from XML as the parser calls back. loadFromXML() resets the state and
 * runs the parser; the start of an "AirQuality" element opens a station in m_pLoc, readStation()
 * fills it from attributes, and the element's end moves it to the list.
 */
#include "feeds/airMapLocations.h"

#include "platform/base/Numbers.h"
#include "platform/base/Log.h"

namespace {

constexpr int32_t kMissing = -10000;

int32_t integer(const zx::XmlAttributes& attributes, const char* name, int32_t missing)
{
    auto text = attributes.find(name);
    return text ? zx::intValue(*text) : missing;
}

} // namespace

void airMapLocations::loadFromXML(const std::string& bytes)
{
    // A parse that broke off inside a station leaves it open with its flags set, so all of it is
    // reset here, also when there is nothing to parse.
    m_pLocations_.clear();
    m_pLoc.reset();
    m_blInLS = m_blInL = false;
    if (bytes.empty())
        return;
    zx::XmlParser parser(bytes);
    parser.setDelegate(this);
    parser.parse();
}

void airMapLocations::parserDidStartDocument(zx::XmlParser&)
{
    m_pLocations_.clear();
}

void airMapLocations::parser(
    zx::XmlParser&, std::string_view name, std::string_view, std::string_view, const zx::XmlAttributes& attributes)
{
    if (name == "AQIRegion") {
        m_blInLS = true;
    } else if (name == "AirQuality") {
        m_blInL = true;
        m_pLoc = std::make_shared<airMapLocation>();
    }
    // This holds for elements nested in an open station too: their attributes go to the same
    // station, and a later value replaces an earlier one.
    if (m_pLoc && m_blInL)
        readStation(attributes);
}

void airMapLocations::readStation(const zx::XmlAttributes& attributes)
{
    auto& station = *m_pLoc;
    if (auto type = attributes.find("type"))
        station.setM_eaqtType(zx::intValue(*type));
    if (auto name = attributes.find("name"))
        station.setM_strName(std::string(*name));
    if (auto index = attributes.find("AQI"))
        station.setM_iAQI(zx::intValue(*index));
    if (auto category = attributes.find("category"))
        station.setM_eaqcCategory(zx::intValue(*category));
    if (auto zone = attributes.find("tz"))
        station.setM_itzOffsetMinutes(zx::intValue(*zone));
    if (auto code = attributes.find("stationCode"))
        station.setM_strStationCode(std::string(*code));

    // Time 0 needs both attributes present and 0; allDay 1 gives time 1 whatever day says. With
    // allDay 0 and no day, day reads as -10000 and the time stays as it was.
    int32_t day = integer(attributes, "day", kMissing);
    int32_t allDay = integer(attributes, "allDay", kMissing);
    if (allDay == 0 && day == 0)
        station.setM_eaqtTime(0);
    else if (allDay == 1)
        station.setM_eaqtTime(1);

    auto lat = attributes.find("lat"), lon = attributes.find("lon");
    // The position is set only when one element carries both values: a lat of 35.5 without a lon
    // leaves it unchanged.
    float latitude = lat ? zx::floatValue(*lat) : kMissing;
    float longitude = lon ? zx::floatValue(*lon) : kMissing;
    if (latitude > kMissing && longitude > kMissing)
        station.setM_sLocaiton(zx::locationCoordinate2DMake(latitude, longitude));
}

void airMapLocations::parser(zx::XmlParser&, std::string_view name, std::string_view, std::string_view)
{
    if (name == "AQIRegion") {
        m_blInLS = false;
    } else if (name == "AirQuality") {
        m_blInL = false;
        if (m_pLoc)
            m_pLocations_.push_back(std::move(m_pLoc));
        m_pLoc.reset();
    }
}

// Only logs: stations completed before the error stay in the list, and loadFromXML() returns
// nothing that would tell the caller.
void airMapLocations::parser(zx::XmlParser&, const zx::XmlError&)
{
    zx::logWarning("the air quality regions' answer does not parse");
}

std::shared_ptr<airMapLocation> airMapLocations::getByIndex(int32_t index) const
{
    if (index < 0 || index >= getCount())
        return nullptr;
    return m_pLocations_[static_cast<std::size_t>(index)];
}
