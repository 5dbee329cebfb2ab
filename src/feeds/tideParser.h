#pragma once

#include "feeds/sAstroItem.h"
#include "feeds/sDecoder.h"
#include "feeds/sTideItem.h"

#include "platform/base/Date.h"
#include "platform/base/DateFormatter.h"
#include "platform/xml/XmlParser.h"

#include <climits>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The tide data of one station: its data range, its offset from UTC, the
// packed height series, high and low water and the sun and moon events. It is
// filled from a tide document (a tide answer, the "tide" part of a forecast
// feed, or a window it downloads itself) and decodes the series on request.
class tideParser : public zx::XmlParserDelegate {
public:
    using Dictionary = std::map<std::string, std::string>;

    // The offsets hold this from the start of a document until it gives them.
    static constexpr int32_t kUnsetOffset = INT32_MIN;

    tideParser() = default;

    // Parses a whole tide document; true when it was well-formed.
    bool parseXMLFile(const std::string& bytes);
    // Fetches the URL with one GET and parses the answer; no answer parses nothing.
    void parseXMLFileAtURL(const std::string& url);

    void parserDidStartDocument(zx::XmlParser&) override;
    void parserDidEndDocument(zx::XmlParser&) override;
    void parser(zx::XmlParser&, std::string_view elementName, std::string_view namespaceURI,
        std::string_view qualifiedName, const zx::XmlAttributes& attributes) override;
    void parser(zx::XmlParser&, std::string_view elementName, std::string_view namespaceURI,
        std::string_view qualifiedName) override;
    void parser(zx::XmlParser&, std::string_view characters) override;
    void parser(zx::XmlParser&, const zx::XmlError& parseError) override;

    const std::vector<sTideItem>& getTides() const { return m_tideItems; }
    const std::vector<sAstroItem>& getAstro() const { return m_astroItems; }
    const std::vector<Dictionary>& m_items() const { return m_items_; }
    const std::vector<Dictionary>& m_ditems() const { return m_ditems_; }
    // The series offset when set, else high and low water's, else astronomy's, else 0.
    int32_t getTimeZoneOffset() const;
    int32_t m_timezoneOffset() const { return m_timezoneOffset_; }
    int32_t m_timezoneOffsetAstro() const { return m_timezoneOffsetAstro_; }
    int32_t m_timezoneOffsetMinMax() const { return m_timezoneOffsetMinMax_; }

    double m_dBaseStart() const { return m_dBaseStart_; }
    void setM_dBaseStart(double seconds) { m_dBaseStart_ = seconds; }
    double m_dBaseEnd() const { return m_dBaseEnd_; }
    void setM_dBaseEnd(double seconds) { m_dBaseEnd_ = seconds; }
    bool m_blExternalDataMode() const { return m_blExternalDataMode_; }
    void setM_blExternalDataMode(bool external) { m_blExternalDataMode_ = external; }
    bool errorParsing() const { return m_errorParsing; }

    // True without high or low water, whatever series there are.
    bool isEmpty() const { return m_tideItems.empty(); }
    // Change check of the packed series; 0 when empty.
    uint32_t getCRC() const;

    // The heights of every series within the window of days that opens at the
    // station's midnight before the request day (today in UTC without one).
    // Downloads the window first unless the object was filled from outside.
    // The outputs may be null; they are left alone when nothing was decoded.
    std::vector<int32_t> getData(const std::string& stationCode, std::optional<zx::Date> requestDate,
        int32_t numberOfDays, double* beginDate, double* endDate, int32_t* minutesPerItem);
    std::vector<int32_t> getData(
        const std::string& stationCode, double* beginDate, double* endDate, int32_t* minutesPerItem);

    // Decodes one series, optionally cut to a window; nullopt without bytes,
    // bit count or a readable start.
    std::optional<std::vector<int32_t>> decodeItem(const Dictionary& item, std::optional<zx::Date> forceStartDate,
        std::optional<zx::Date> forceEndDate, double* pDataBeginDate, double* pDataEndDate,
        int32_t* minutesPerItem) const;

    // Standard Base64, padded to a multiple of four; nullopt for an empty or invalid text.
    static std::optional<std::string> dataFromBase64EncodedString(std::string_view text);
    // The reader of the documents' date-times ("yyyy-MM-ddTHH:mm:ss", UTC).
    static const zx::DateFormatter& getCommonFormatter();
    // "yyyy,MM,dd,HH,mm" in UTC.
    static std::string getUTCFormateDate(zx::Date date);
    // Compares the packed series with their plain copies (debug log only).
    void testStation(const std::string& stationCode);

    // What the program hands the tide requests (zx::AppContext): the host
    // (and port) of the tide service.
    struct Hooks {
        std::string serviceHost;
    };
    // The context's host, else the default one.
    static std::string serviceHost();
    // Whether the program gave a host (rather than the default answering).
    static bool hasServiceHost();

private:
    void startTide(const zx::XmlAttributes& attributes);
    void startSeries(std::string_view name, const zx::XmlAttributes& attributes);
    void startEvent(std::string_view name, const zx::XmlAttributes& attributes);
    std::string tideURL(const std::string& stationCode, zx::Date start, zx::Date end, const char* mode) const;

    bool m_blExternalDataMode_ { false };
    std::vector<Dictionary> m_items_;
    std::optional<Dictionary> m_item;
    std::vector<Dictionary> m_ditems_;
    std::optional<Dictionary> m_ditem;
    std::vector<sAstroItem> m_astroItems;
    std::vector<sTideItem> m_tideItems;
    int32_t m_timezoneOffset_ { 0 };
    int32_t m_timezoneOffsetAstro_ { 0 };
    int32_t m_timezoneOffsetMinMax_ { 0 };
    std::string m_ElementValue;
    bool m_errorParsing { false };
    bool m_blInTIDE { false };
    bool m_blInTDG { false };
    bool m_blInTDD { false };
    bool m_blInTDV { false };
    bool m_blInTA { false };
    bool m_blInTM { false };
    double m_dBaseStart_ { 0 };
    double m_dBaseEnd_ { 0 };
};
