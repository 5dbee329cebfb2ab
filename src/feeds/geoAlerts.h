#pragma once

#include "feeds/geoAlert.h"

#include "platform/xml/XmlParser.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

// The warning areas of the alert map, read from the alert-map answer
// ("alerts" holding "alert" elements). Areas of an alert type the user
// excluded from the map, or of a whole excluded alert group, are left out:
// the exclusion list holds alert-type identifiers and 1000 plus a group.
// The list is read from the settings when the object is made, so a change
// takes effect with the next answer.
class geoAlerts : public zx::XmlParserDelegate {
public:
    using Text = std::optional<std::string>;
    using Areas = std::vector<std::shared_ptr<geoAlert>>;

    // The element numbers of the answer.
    enum : int32_t {
        kType = 1,
        kDesc = 2,
        kPoli = 3,
        kColor = 4,
        kAlert = 5,
        kAlerts = 6,
        kBegin = 7,
        kEnd = 8,
        kClassID = 9,
        kTypeID = 10,
        kID = 11,
        kTrack = 12,
        kPoint = 13,
        kIDH = 14,
    };

    // Reads the map's exclusion list from the settings store.
    geoAlerts();
    // Shares the other list's areas and copies its exclusions.
    geoAlerts(const geoAlerts& other);
    geoAlerts& operator=(const geoAlerts& other);

    // Empties the list and parses the answer; false for no data or a
    // malformed document (the areas closed before the fault stay).
    bool loadFromXML(const std::string& bytes);
    void loadFrom(const geoAlerts& other);

    void parserDidStartDocument(zx::XmlParser&) override;
    void parserDidEndDocument(zx::XmlParser&) override;
    void parser(zx::XmlParser&, std::string_view elementName, std::string_view namespaceURI,
        std::string_view qualifiedName, const zx::XmlAttributes& attributes) override;
    void parser(zx::XmlParser&, std::string_view elementName, std::string_view namespaceURI,
        std::string_view qualifiedName) override;
    void parser(zx::XmlParser&, std::string_view characters) override;
    void parser(zx::XmlParser&, const zx::XmlError& parseError) override;

    int32_t getCount() const { return static_cast<int32_t>(m_pLocations.size()); }
    std::shared_ptr<geoAlert> getByIndex(int32_t index) const;
    const Areas& pLocations() const { return m_pLocations; }
    const std::set<int32_t>& pMapExcludedAlerts() const { return m_pMapExcludedAlerts; }

    // Whether an area of this alert type is left out: its type, or its
    // group (1000 + group), is in the exclusion list.
    bool isExcluded(const geoAlert& area) const;

    // The part after the last line feed when something follows it, else the text.
    static Text preprocessAlertText(const Text& text);
    // Without the first two characters when the text starts with a line
    // feed and is longer than 3 characters, else the text.
    static Text preprocessAlertText2(const Text& text);
    // The number of an element name; -1 for names the answer does not use.
    static int32_t tagNumber(std::string_view name);

private:
    void readTrackPoint(const zx::XmlAttributes& attributes);
    void applyText(int32_t tag);
    void closeArea();

    Areas m_pLocations;
    bool m_blInLS { false };
    bool m_blInL { false };
    std::shared_ptr<geoAlert> m_pLoc;
    std::optional<std::string> m_str;
    std::set<int32_t> m_pMapExcludedAlerts;
};
