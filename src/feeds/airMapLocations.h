/*
 * Collects stations while a parser calls back into the object, then serves them by index or as a
 * whole list. The callbacks share the flags and the open station, so one object can't take part in
 * two parses at once.
 */
#pragma once

#include "feeds/airMapLocation.h"

#include "platform/xml/XmlParser.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The air-quality stations of a map region, read from the service's
// "AQIRegion" answer.
class airMapLocations : public zx::XmlParserDelegate {
public:
    using Locations = std::vector<std::shared_ptr<airMapLocation>>;

    airMapLocations() = default;

    // Empties the list, then parses the bytes when there are any.
    void loadFromXML(const std::string& bytes);

    void parserDidStartDocument(zx::XmlParser&) override;
    void parser(zx::XmlParser&, std::string_view elementName, std::string_view namespaceURI,
        std::string_view qualifiedName, const zx::XmlAttributes& attributes) override;
    void parser(zx::XmlParser&, std::string_view elementName, std::string_view namespaceURI,
        std::string_view qualifiedName) override;
    void parser(zx::XmlParser&, const zx::XmlError& parseError) override;

    int32_t getCount() const { return static_cast<int32_t>(m_pLocations_.size()); }
    // Null for an index outside 0 to getCount() - 1. The pointer shares the station, which
    // therefore outlives a later load that empties the list.
    std::shared_ptr<airMapLocation> getByIndex(int32_t index) const;
    const Locations& m_pLocations() const { return m_pLocations_; }

private:
    void readStation(const zx::XmlAttributes& attributes);

    Locations m_pLocations_;
    bool m_blInLS { false };
    bool m_blInL { false };
    // The station being filled; it joins the list only when its element ends.
    std::shared_ptr<airMapLocation> m_pLoc;
};
