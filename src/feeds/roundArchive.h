#pragma once

#include "feeds/sArchiveItem.h"

#include "platform/xml/XmlParser.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The 365-day archive of a location: the daily series of the feed's
// "Archives" part (high, low, precipitation probability, icon, sea
// temperature), and the days of the previous calendar year built from them,
// with their extreme days and a check value. The same class holds each series
// as a sub-archive. Dates count seconds from 1 January 2001 00:00 UTC.
class roundArchive : public zx::XmlParserDelegate {
public:
    using Items = std::vector<std::shared_ptr<sArchiveItem>>;

    // The tag types of the part's elements.
    enum : int32_t { kArchives = 0, kHigh = 1, kLow = 2, kPrecipitation = 3, kIcon = 5, kSea = 6 };
    // Kinds of extreme days.
    enum : int32_t { kHighest = 1, kLowest = 2, kWettest = 4, kWarmestSea = 8, kSum = 16 };
    // The check value of an archive without days.
    static constexpr double kNoChecksum = 9540717.0;

    roundArchive();

    void parserDidStartDocument(zx::XmlParser&) override;
    // Builds the days.
    void parserDidEndDocument(zx::XmlParser&) override;
    void parser(zx::XmlParser&, std::string_view elementName, std::string_view namespaceURI,
        std::string_view qualifiedName, const zx::XmlAttributes& attributes) override;
    void parser(zx::XmlParser&, std::string_view elementName, std::string_view namespaceURI,
        std::string_view qualifiedName) override;
    void parser(zx::XmlParser&, std::string_view characters) override;
    void parser(zx::XmlParser&, const zx::XmlError& parseError) override;

    // Parses a stand-alone archive document; false for no bytes or a malformed one.
    bool loadFromXML(const std::string& bytes);

    // Fills the days of the previous year from the high and low series.
    void build();
    std::shared_ptr<sArchiveItem> getExtremeItem(int32_t kind);
    double getCRC();
    // 0 when both check values are equal and known, -1 otherwise.
    int32_t compareTo(roundArchive& other);
    void loadFromArchive(const roundArchive* source) { loadFromArchiveEx(source, 0); }
    // Copies the source's days; options 1 keeps the values, anything else converts °F to °C.
    void loadFromArchiveEx(const roundArchive* source, int32_t options);

    // Midnight of a "year-month-day" text in the device's zone, seconds since
    // 2001; nullopt for a text that is not such a date.
    static std::optional<double> arDateFromString(std::string_view text);
    void setFrom(std::string_view text);
    void setTo(std::string_view text);
    void setNumber(std::string_view text);
    void setValues(std::string_view text);
    // The icon of a day of the archive from the series' code: the daytime
    // picture of the extended set for a code 0 to 999 ("d000" to "d999"),
    // plus 20000; the unknown icon plus 20000 for any other code.
    static int32_t dayIcon(int32_t code);

    double m_dFrom() const { return m_dFrom_; }
    void setM_dFrom(double seconds) { m_dFrom_ = seconds; }
    double m_dTo() const { return m_dTo_; }
    void setM_dTo(double seconds) { m_dTo_ = seconds; }
    int32_t m_iNumber() const { return m_iNumber_; }
    void setM_iNumber(int32_t count) { m_iNumber_ = count; }
    const std::vector<int32_t>& m_pVector() const { return m_pVector_; }
    const Items& m_pItems() const { return m_pItems_; }
    int32_t m_pArchiveTagType() const { return m_pArchiveTagType_; }
    void setM_pArchiveTagType(int32_t type) { m_pArchiveTagType_ = type; }
    // The series of a tag type, or null.
    std::shared_ptr<roundArchive> series(int32_t tagType) const;

private:
    void buildDays();
    std::shared_ptr<sArchiveItem> findExtreme(int32_t kind) const;

    std::map<std::string, int32_t, std::less<>> m_pTags;
    std::string m_str;
    bool m_blInArchives { true };
    bool m_blInArchive { false };
    std::shared_ptr<roundArchive> m_pArchive;
    std::map<int32_t, std::shared_ptr<roundArchive>> m_pArchives;
    std::map<int32_t, std::shared_ptr<sArchiveItem>> m_pExtreme;
    int32_t m_iNumber_ { 0 };
    std::vector<int32_t> m_pVector_;
    Items m_pItems_;
    int32_t m_pArchiveTagType_ { -1 };
    double m_dFrom_ { 0 };
    double m_dTo_ { 0 };
    bool m_hasFrom { false };
};
