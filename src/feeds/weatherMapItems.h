#pragma once

#include "feeds/weatherMapItem.h"

#include "platform/xml/XmlParser.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class cityCode;

// An ordered list of weather-map points, and the reader of the region-map
// answer: every "l" element is one point of the list's kind, every "s"
// element inside it one time step of that point. Points without a usable
// position are left out. When the document ends the list also offers its
// points by population, largest first.
//
// A list is filled on one thread and read afterwards on another; it has no
// lock of its own.
class weatherMapItems : public zx::XmlParserDelegate {
public:
    using Items = std::vector<std::shared_ptr<weatherMapItem>>;

    // An empty list whose parsed points get the kind and the time mode.
    explicit weatherMapItems(int32_t kind, int32_t mode = weatherMapItem::kModeNone);

    // Parses a whole answer into the list. False for an empty or malformed
    // document; the points read before the fault stay, without a sorted view.
    bool loadFromXML(const std::string& bytes);

    void parserDidStartDocument(zx::XmlParser&) override;
    void parserDidEndDocument(zx::XmlParser&) override;
    void parser(zx::XmlParser&, std::string_view elementName, std::string_view namespaceURI,
        std::string_view qualifiedName, const zx::XmlAttributes& attributes) override;
    void parser(zx::XmlParser&, std::string_view elementName, std::string_view namespaceURI,
        std::string_view qualifiedName) override;
    void parser(zx::XmlParser&, std::string_view characters) override;
    void parser(zx::XmlParser&, const zx::XmlError& parseError) override;

    int32_t getCount() const { return static_cast<int32_t>(m_pItems_.size()); }
    // In document order; nullptr outside the list.
    std::shared_ptr<weatherMapItem> getByIndex(int32_t index) const;
    // By population, largest first; nullptr outside the list or before the document ended.
    std::shared_ptr<weatherMapItem> getSortedByIndex(int32_t index) const;

    const Items& m_pItems() const { return m_pItems_; }
    bool m_blSubitems() const { return m_blSubitems_; }
    void setM_blSubitems(bool value) { m_blSubitems_ = value; }
    int32_t m_ewtmMode() const { return m_ewtmMode_; }
    void setM_ewtmMode(int32_t mode) { m_ewtmMode_ = mode; }
    int32_t m_itemType() const { return m_itemType_; }

    // Fills the list with time steps (kind 4) of a stored forecast: type 5
    // the coming hours, type 2 the days, as many and as far apart as the
    // weather-map settings ask; any other type its first item.
    void loadSubitems(const std::shared_ptr<cityCode>& forecast, int32_t type);

    // Sets the station and place values of a point from an element's
    // attributes. Texts are set, or cleared when their attribute is absent;
    // numbers only change when their attribute is present.
    static void loadSSTItem(weatherMapItem& point, const zx::XmlAttributes& attributes);

private:
    void startPoint(const zx::XmlAttributes& attributes);
    void endPoint();
    static void readPointAttributes(weatherMapItem& point, const zx::XmlAttributes& attributes);

    Items m_pItems_;
    std::optional<Items> m_pSortedItems;
    std::shared_ptr<weatherMapItem> m_pItem;
    std::string m_str;
    int32_t m_itemType_ { 0 };
    int32_t m_ewtmMode_ { weatherMapItem::kModeNone };
    bool m_blSubitems_ { false };
};
