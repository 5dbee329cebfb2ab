#pragma once

#include "feeds/cityCode.h"
#include "feeds/hourDateReader.h"

#include "platform/base/Date.h"
#include "platform/base/DateFormatter.h"
#include "platform/xml/XmlParser.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class cityDay;
struct cityCodeValueRow;

// Reads a forecast feed into a location forecast, one pass and no tree: a
// flat state machine over the platform parser's events. Flags remember the
// section being read, one current item receives the values, and each item
// joins the forecast's list when its section closes. The "Archives", "tide"
// and "AQIs" sections are handed to their own readers, which their items keep.
//
// One parser reads one document into one forecast.
class cityCodeParser : public zx::XmlParserDelegate {
public:
    // Bits of the parser-disable mask: sections that are skipped.
    enum : int32_t { kSkipEarthquakes = 1, kSkipArchive365 = 64, kSkipTide = 128, kSkipAirQuality = 512 };

    explicit cityCodeParser(std::shared_ptr<cityCode> forecast);

    // Parses a whole feed into a new forecast with the given disable mask.
    // A document that is not well-formed yields no forecast and an error text.
    static std::shared_ptr<cityCode> parseFeed(const std::string& bytes, int32_t disableOptions,
        std::string* errorText = nullptr, std::optional<cityCode::Units> units = std::nullopt);

    // An alert time "yy:MM:dd:HH:mm:ss" (GMT): mode 1 the moment, 2 midnight
    // GMT of its day on the device's calendar, 3 its day at 23:59:59, others
    // its day at 00:00:00; nullopt for fewer than six pieces.
    static std::optional<zx::Date> parseAlertDate(const std::optional<std::string>& text, int32_t mode);

    const std::shared_ptr<cityCode>& forecast() const { return m_forecast; }

    void parserDidStartDocument(zx::XmlParser&) override;
    void parser(zx::XmlParser&, std::string_view elementName, std::string_view namespaceURI,
        std::string_view qualifiedName, const zx::XmlAttributes& attributes) override;
    void parser(zx::XmlParser&, std::string_view elementName, std::string_view namespaceURI,
        std::string_view qualifiedName) override;
    void parser(zx::XmlParser&, std::string_view characters) override;

private:
    // The names a tag was reported with, handed on whole to a section's
    // reader: one reference is cheaper to pass along than three texts.
    struct TagNames {
        std::string_view name;
        std::string_view namespaceURI;
        std::string_view qualifiedName;
    };

    // An element is known by its index in the parser's table of the
    // elements it reacts to (a negative index for any other element).
    bool startStructure(int element, const zx::XmlAttributes& attributes);
    bool startSection(zx::XmlParser& parser, int element);
    void startSkippable(zx::XmlParser& parser, int element);
    void newItem(int32_t type);
    void readAttributes(zx::XmlParser& parser, const TagNames& tag, int element, const zx::XmlAttributes& attributes);
    void readItemAttributes(std::string_view name, int element, const zx::XmlAttributes& attributes);
    void readDayNumber(int32_t day);
    void readHourDate(std::string_view text);
    void readArchiveValue(std::string_view name, const zx::XmlAttributes& attributes);
    void readAlert(const zx::XmlAttributes& attributes);
    void readSeaTemperature(const zx::XmlAttributes& attributes);
    const std::string& currentYear();
    zx::XmlParserDelegate* sectionParser() const;

    void endIssueDate();
    void endObservationTime();
    void endStructure(int element);
    void endSkippedSection(int element);
    bool endValue(zx::XmlParser& parser, const TagNames& tag, int element);
    bool applyRow(const cityCodeValueRow* row);
    bool endSections(zx::XmlParser& parser, const TagNames& tag, int element);
    bool handOver(zx::XmlParser& parser, const TagNames& tag, int element);
    bool endLast(int element);
    void appendItem();
    void setPhrase(bool isDay);
    bool fits(int32_t context) const;

    std::shared_ptr<cityCode> m_forecast;
    // The text of the element being read: the parser's view of its one run,
    // or, once a second run has come, m_str, which joins them.
    std::string_view m_text;
    bool m_textCopied { false };
    std::string m_str;
    std::shared_ptr<cityDay> m_pCityDay;
    bool m_blInCC { false };
    bool m_blInDay { false };
    bool m_blInNight { false };
    bool m_blInHour { false };
    bool m_blInAlert { false };
    bool m_blInSpecialDay { false };
    bool m_blInPA { false };
    bool m_blInEQ { false };
    bool m_blIn365 { false };
    bool m_blInTide { false };
    bool m_blInAQ { false };
    bool m_blInWind { false };
    bool m_blInSST { false };
    bool m_blInGeo { false };
    std::optional<hourDateReader> m_hourDates;
    // The table index of each open element, so that an end tag, which
    // repeats its start tag's name, is not looked up again.
    std::vector<int> m_openElements;
    // The stored form of each sky phrase met so far: the hours of a feed
    // repeat a handful of phrases, and translating one is dearer than
    // finding it again.
    struct StoredPhrase {
        std::string phrase;
        std::optional<std::string> stored;
    };
    std::vector<StoredPhrase> m_phrases;
    // The moment the document's reading began: every item made from it
    // carries it until the feed dates the item.
    std::optional<zx::Date> m_readingStarted;
    // The year of the reading, as the bulletins' headers write it.
    std::string m_currentYear;
};
