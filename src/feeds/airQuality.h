#pragma once

#include "feeds/airQualityItem.h"

#include "platform/base/Date.h"
#include "platform/xml/XmlParser.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The air-quality values of a location, read from the "AQIs" part of its
// forecast feed, and the look-up of the values of one forecast day or of the
// current conditions.
class airQuality : public zx::XmlParserDelegate {
public:
    using Items = std::vector<std::shared_ptr<airQualityItem>>;

    // The value kind that matches every kind in a look-up.
    static constexpr int32_t kAnyKind = -2;

    airQuality();

    void parserDidStartDocument(zx::XmlParser&) override;
    void parserDidEndDocument(zx::XmlParser&) override;
    void parser(zx::XmlParser&, std::string_view elementName, std::string_view namespaceURI,
        std::string_view qualifiedName, const zx::XmlAttributes& attributes) override;
    void parser(zx::XmlParser&, std::string_view elementName, std::string_view namespaceURI,
        std::string_view qualifiedName) override;
    void parser(zx::XmlParser&, std::string_view characters) override;
    void parser(zx::XmlParser&, const zx::XmlError& parseError) override;

    // Parses a stand-alone "AQIs" document; false for no bytes or a malformed one.
    bool loadFromXML(const std::string& bytes);

    int32_t getCount() const { return static_cast<int32_t>(m_pItems.size()); }
    std::shared_ptr<airQualityItem> getAirQualityItem(int32_t index) const;
    const Items& items() const { return m_pItems; }
    // The values of the calendar day of `date` (type 2, whole-day values) or
    // the current values (type 1) of a value kind (kAnyKind for all);
    // nullopt without a date or for another type.
    std::optional<Items> getAirQualityItemFor(std::optional<zx::Date> date, int32_t type, int32_t itemType) const;

    int32_t m_TagType() const { return m_TagType_; }
    void setM_TagType(int32_t type) { m_TagType_ = type; }

private:
    bool m_blInAQIS { true };
    bool m_blInAQI { false };
    std::shared_ptr<airQualityItem> m_pItem;
    Items m_pItems;
    std::map<std::string, int32_t, std::less<>> m_pTags;
    std::string m_str;
    int32_t m_TagType_ { -1 };
};
