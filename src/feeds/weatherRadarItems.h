#pragma once

#include "feeds/RidgeClass.h"
#include "feeds/RidgeItem.h"
#include "feeds/weatherRadarItem.h"

#include "platform/xml/XmlParser.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

// A radar or satellite answer: the frames of the loop ("f" elements, whose
// text is the picture address) and the picture tiles they are drawn from
// ("ridge" elements), with the largest picture size announced by "rad".
//
// Tile names go into picture addresses and cache file names, so a tile keeps
// its name only as a safe single file name; a tile without a name is left
// out, since no picture could be addressed for it.
class weatherRadarItems : public zx::XmlParserDelegate {
public:
    using Frames = std::vector<std::shared_ptr<weatherRadarItem>>;
    using Tiles = std::vector<std::shared_ptr<RidgeItem>>;
    using Classes = std::map<std::string, std::shared_ptr<RidgeClass>>;

    // Kinds of answer.
    enum : int32_t { kRadar = 1, kSatellite = 2 };
    // "rad" sizes at or above this are taken as this.
    static constexpr int32_t kMaxAnnouncedZoom = 800;

    explicit weatherRadarItems(int32_t kind = 0);

    // Empties both lists and parses the answer. False for an empty or
    // malformed document; what was read before the fault stays.
    bool loadFromXML(const std::string& bytes);

    void parserDidStartDocument(zx::XmlParser&) override;
    void parser(zx::XmlParser&, std::string_view elementName, std::string_view namespaceURI,
        std::string_view qualifiedName, const zx::XmlAttributes& attributes) override;
    void parser(zx::XmlParser&, std::string_view elementName, std::string_view namespaceURI,
        std::string_view qualifiedName) override;
    void parser(zx::XmlParser&, std::string_view characters) override;
    void parser(zx::XmlParser&, const zx::XmlError& parseError) override;

    int32_t getCount() const { return static_cast<int32_t>(m_pItems.size()); }
    std::shared_ptr<weatherRadarItem> getByIndex(int32_t index) const;
    int32_t getRidgeCount() const { return static_cast<int32_t>(m_pRidgeItems.size()); }
    std::shared_ptr<RidgeItem> getRidgeByIndex(int32_t index) const;

    // Class name to the union of its tiles, for every tile that has a class.
    Classes getClasses() const;
    int32_t getRidgeClassCount() const;
    // A new copy of the n-th class (in class-name order); nullptr outside.
    std::shared_ptr<RidgeClass> getRidgeClassByIndex(int32_t index) const;

    int32_t itemType() const { return m_itemType; }
    void setItemType(int32_t kind) { m_itemType = kind; }
    int32_t m_iMaxZoom() const { return m_iMaxZoom_; }

private:
    void startTile(const zx::XmlAttributes& attributes);

    Frames m_pItems;
    std::shared_ptr<weatherRadarItem> m_pItem;
    int32_t m_iMaxZoom_ { 0 };
    std::shared_ptr<RidgeItem> m_pRidgeItem;
    Tiles m_pRidgeItems;
    std::string m_str;
    int32_t m_itemType { 0 };
};
