#pragma once

#include "feeds/weatherGPSLocation.h"

#include "platform/xml/XmlParser.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The places near a position, read from the place-lookup answer: an "ls"
// element holding one "l" element per place, the values as attributes.
class weatherGPSLocations : public zx::XmlParserDelegate {
public:
    using Places = std::vector<std::shared_ptr<weatherGPSLocation>>;

    weatherGPSLocations() = default;

    // Empties the list and parses the answer. False for no data or a
    // malformed document; the places read before the fault stay listed, so
    // a caller that must not act on half an answer checks the result.
    bool loadFromXML(const std::string& bytes);

    void parserDidStartDocument(zx::XmlParser&) override;
    void parser(zx::XmlParser&, std::string_view elementName, std::string_view namespaceURI,
        std::string_view qualifiedName, const zx::XmlAttributes& attributes) override;
    void parser(zx::XmlParser&, std::string_view elementName, std::string_view namespaceURI,
        std::string_view qualifiedName) override;
    void parser(zx::XmlParser&, const zx::XmlError& parseError) override;

    int32_t getCount() const { return static_cast<int32_t>(m_pLocations.size()); }
    std::shared_ptr<weatherGPSLocation> getByIndex(int32_t index) const;
    const Places& pLocations() const { return m_pLocations; }

private:
    void readPlace(const zx::XmlAttributes& attributes);

    Places m_pLocations;
    bool m_blInLS { false };
    bool m_blInL { false };
    std::shared_ptr<weatherGPSLocation> m_pLoc;
};
