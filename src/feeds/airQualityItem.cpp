/*
 * Turns the attributes of one air-quality element into the fields of an airQualityItem and derives
 * the shown texts and colours from them. setAttributes runs first; an attribute that is absent
 * leaves its field as it was, so a fresh item keeps its missing marks. The getters then read those
 * fields: category numbers index one fixed table for name, fill colour and text contrast, while
 * names and descriptions pass through a short list of known service texts before translation.
 */
#include "feeds/airQualityItem.h"

#include "feeds/feedIsoDate.h"
#include "feeds/isoDateFormatterForThread.h"

#include "i18n/CTessalyLanguage.h"

#include "platform/base/DateFormatter.h"
#include "platform/base/Log.h"
#include "platform/base/Numbers.h"
#include "platform/foundation/Crypto.h"

#include <algorithm>

namespace {

struct Category {
    const char* text;
    uint32_t colour;
    bool whiteText;
};

// The row's position is the category number, 0 to 5, so rows must not be reordered; the texts are
// also the keys handed to the translator.
constexpr Category kCategories[] = {
    { "Good", 0x00E400, false },
    { "Moderate", 0xFFFF00, false },
    { "Unhealthy for Sensitive Groups", 0xFF7E00, false },
    { "Unhealthy", 0xFF0000, true },
    { "Very Unhealthy", 0x8F3F97, true },
    { "Hazardous", 0x7E0023, true },
};

const Category* category(int32_t number)
{
    // An item that never got a category holds -1 and ends here, as does 6 or above; callers turn
    // the null into nullopt.
    if (number < 0 || number >= static_cast<int32_t>(std::size(kCategories)))
        return nullptr;
    return &kCategories[number];
}

// The service's own English texts that the catalogue translates; any other
// text the service sends is shown as it came, never looked up, so that a
// station's wording cannot pick up an unrelated catalogue entry.
constexpr std::string_view kServiceTexts[] = {
    "Ozone",
    "The index of the pollutant that is worst this hour.",
    "Ozone near the ground can irritate the airways.",
    "Fine particles reach deep into the lungs.",
    "Nitrogen dioxide comes mostly from traffic.",
};

airQualityItem::Text serviceText(const airQualityItem::Text& text)
{
    // Only an exact, case-sensitive match is translated; a missing text stays missing.
    if (!text || std::find(std::begin(kServiceTexts), std::end(kServiceTexts), *text) == std::end(kServiceTexts))
        return text;
    return CTessalyLanguage::sharedLanguage()->translateFrom(*text);
}

// Each parsing thread keeps its own readers, so parses on several threads need no lock.
const zx::DateFormatter& dayReader()
{
    thread_local const zx::DateFormatter reader("yyyy-MM-dd", zx::TimeZone::gmt(), zx::Locale("en_US_POSIX"));
    return reader;
}

std::optional<zx::Date> readTime(std::string_view text)
{
    return feedIsoDate::read(text, isoDateFormatterForThread());
}

std::optional<zx::Date> readDay(std::string_view text)
{
    return feedIsoDate::readDay(text, dayReader());
}

// An absent attribute is passed over silently, an unreadable one is logged, and in both cases the
// field keeps its earlier value.
void readDate(const zx::XmlAttributes& attributes, const char* name, std::optional<zx::Date> (*read)(std::string_view),
    double& field)
{
    auto text = attributes.find(name);
    if (!text)
        return;
    if (auto date = read(*text))
        field = date->timeIntervalSince1970();
    else
        zx::logWarning("an air quality date does not read");
}

// With `escaped`, percent escapes are decoded, so "%20" becomes a space; otherwise the text is
// stored exactly as sent.
void readText(const zx::XmlAttributes& attributes, const char* name, bool escaped, std::optional<std::string>& field)
{
    if (auto text = attributes.find(name))
        field = escaped ? zx::percentDecode(*text) : *text;
}

} // namespace

void airQualityItem::setAttributes(const zx::XmlAttributes& attributes)
{
    if (auto type = attributes.find("type"))
        m_eaqType_ = zx::intValue(*type);
    if (auto value = attributes.find("category"))
        m_eaqCategory_ = zx::intValue(*value);
    if (auto index = attributes.find("AQI"))
        m_AQI_ = zx::intValue(*index);
    if (auto allDay = attributes.find("allDay")) {
        int32_t kind = zx::intValue(*allDay);
        // Any other number, such as 2, leaves the time kind alone, which is -1 on a fresh item.
        if (kind == kCurrent || kind == kAllDay)
            m_eaqTime_ = kind;
    }
    readText(attributes, "name", true, m_sName_);
    readText(attributes, "nameLoc", true, m_sNameLoc_);
    readText(attributes, "stationName", true, m_sStationName_);
    readText(attributes, "desc", true, m_sDesc_);
    readText(attributes, "value", false, m_sValue_);
    readText(attributes, "unit", false, m_sUnit_);
    readDate(attributes, "time", readTime, m_dTimeFrom_);
    readDate(attributes, "to", readTime, m_dTimeTo_);
    // Unlike the two times, this is a bare day read in GMT: "2020-05-14" is stored as the seconds
    // of 14 May 00:00 GMT.
    readDate(attributes, "date", readDay, m_dDate_);
}

airQualityItem::Text airQualityItem::getNameText() const
{
    return serviceText(m_sName_);
}

airQualityItem::Text airQualityItem::getDescriptionText() const
{
    return serviceText(m_sDesc_);
}

airQualityItem::Text airQualityItem::getCategoryText() const
{
    auto row = category(m_eaqCategory_);
    if (!row)
        return std::nullopt;
    return CTessalyLanguage::sharedLanguage()->translateFrom(row->text);
}

std::optional<zx::Color> airQualityItem::getCategoryColorForCategory(int32_t number)
{
    auto row = category(number);
    if (!row)
        return std::nullopt;
    return zx::Color::fromHex(row->colour);
}

std::optional<zx::Color> airQualityItem::getCategoryTextColorForCategory(int32_t number)
{
    auto row = category(number);
    if (!row)
        return std::nullopt;
    return row->whiteText ? zx::Color::white() : zx::Color::black();
}

zx::Color airQualityItem::colorFromHexString(std::string_view text)
{
    // The first character is dropped without being looked at; "#FF7E00" gives 0xFF7E00, split
    // below into 255, 126 and 0. A text of one character or none gives 0, black.
    unsigned rgb = text.size() > 1 ? zx::hexValue(text.substr(1)) : 0;
    return zx::Color::fromRGB8(
        static_cast<int>((rgb >> 16) & 0xFF), static_cast<int>((rgb >> 8) & 0xFF), static_cast<int>(rgb & 0xFF));
}
