/*
 * Reads a tide document into tables and unpacks its height series on request. The parser callbacks
 * keep flags for the enclosing group, and these decide whether an element opens a series record or
 * adds a sun, moon or water event; a series gets its text only at its end tag. getData picks a
 * window of days, downloads it unless the object was filled through parseXMLFile or marked
 * external, and joins what decodeItem returns for each series. Every new document empties the
 * tables first, so results of an earlier parse must be copied before the next one.
 */
#include "feeds/tideParser.h"

#include "feeds/feedIsoDate.h"
#include "feeds/feedTime.h"
#include "feeds/tideEventFormatters.h"

#include "platform/base/Calendar.h"
#include "platform/base/Log.h"
#include "platform/base/NoDestructor.h"
#include "platform/base/Numbers.h"
#include "platform/foundation/Crypto.h"
#include "platform/net/HttpClient.h"
#include "platform/runtime/AppContext.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int32_t kDefaultDays = 9;
constexpr std::size_t kWholeSeriesCRCLength = 1000;
constexpr std::size_t kSeriesCRCPrefix = 900;
constexpr const char* kDateTimePattern = "yyyy'-'MM'-'dd'T'HH':'mm':'ss'";

// A missing attribute and an unreadable date both give nullopt, so callers need only one check.
std::optional<double> readDate(const zx::DateFormatter& formatter, std::optional<std::string_view> text)
{
    if (!text)
        return std::nullopt;
    auto date = feedIsoDate::read(*text, formatter);
    if (!date)
        return std::nullopt;
    return date->timeIntervalSince1970();
}

std::string_view trimmed(std::string_view text)
{
    auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
    auto first = std::find_if_not(text.begin(), text.end(), isBlank);
    auto last = std::find_if_not(text.rbegin(), text.rend(), isBlank).base();
    // For an all-blank text first is at the end and last at the beginning, so the comparison fails
    // and an empty view is returned.
    return first < last ? std::string_view(first, last) : std::string_view();
}

// The tide host of the fourth service domain, on the sample service's port when one is announced.
std::string defaultHost()
{
    std::string host = "tide.svc4.localhost";
    if (const char* port = std::getenv("ZEPHYRIX_SERVICE_PORT"); port && *port)
        host += std::string(":") + port;
    return host;
}

struct EventKind {
    const char* name;
    int32_t kind;
};
constexpr EventKind kAstroKinds[] = { { "tmr", sAstroItem::kMoonrise }, { "tms", sAstroItem::kMoonset },
    { "tsr", sAstroItem::kSunrise }, { "tss", sAstroItem::kSunset } };
constexpr EventKind kTideKinds[] = { { "tdh", sTideItem::kHigh }, { "tdl", sTideItem::kLow } };

// Takes tables of any length, here four and two rows. 0 means an unknown name, so no kind in a
// table may be 0, or startEvent would drop its events.
int32_t kindOf(std::string_view name, const auto& table)
{
    for (auto& row : table) {
        if (name == row.name)
            return row.kind;
    }
    return 0;
}

} // namespace

bool tideParser::parseXMLFile(const std::string& bytes)
{
    // Set before parsing and kept even if the parse fails: from here on getData decodes what the
    // object holds and does not download.
    m_blExternalDataMode_ = true;
    zx::XmlParser parser(bytes);
    parser.setDelegate(this);
    return parser.parse() && !m_errorParsing;
}

void tideParser::parseXMLFileAtURL(const std::string& url)
{
    zx::HttpRequest request;
    request.url = url;
    zx::HttpResult result = zx::HttpClient::sendSynchronousRequest(request);
    if (!result.succeeded() || result.statusCode() != 200) {
        zx::logWarning("no tide answer from %s", url);
        // No parser has run at this point, so the tables of an earlier document are still in
        // place.
        return;
    }
    zx::XmlParser parser(std::move(result.body));
    parser.setDelegate(this);
    parser.parse();
}

// Resets everything that belongs to one document. The external mode stays as it is, because
// parseXMLFile sets it before the parse gets here.
void tideParser::parserDidStartDocument(zx::XmlParser&)
{
    m_blInTIDE = m_blInTDG = m_blInTDD = m_blInTDV = m_blInTA = m_blInTM = false;
    m_errorParsing = false;
    m_timezoneOffset_ = m_timezoneOffsetAstro_ = m_timezoneOffsetMinMax_ = kUnsetOffset;
    tideEventFormatters::reset();
    m_ElementValue.clear();
    m_item.reset();
    m_ditem.reset();
    m_items_.clear();
    m_ditems_.clear();
    m_astroItems.clear();
    m_tideItems.clear();
}

void tideParser::parserDidEndDocument(zx::XmlParser&)
{
    m_ElementValue.clear();
}

void tideParser::parser(
    zx::XmlParser&, std::string_view name, std::string_view, std::string_view, const zx::XmlAttributes& attributes)
{
    // Text is collected for the most recently opened element only; text that stood before a child
    // element is discarded here.
    m_ElementValue.clear();
    if (name == "tide") {
        startTide(attributes);
        return;
    }
    // A series group counts only inside a tide element, whereas tdastro and tdm below are accepted
    // anywhere outside a series group. This lets those parts be read without an enclosing tide
    // element.
    if (m_blInTIDE && name == "tdg") {
        m_blInTDG = true;
        if (auto offset = attributes.find("tdtzoff"))
            m_timezoneOffset_ = zx::intValue(*offset);
    } else if (m_blInTDG) {
        startSeries(name, attributes);
    }
    if (!m_blInTDG) {
        if (name == "tdastro") {
            m_blInTA = true;
            if (auto offset = attributes.find("tdtzoff"))
                m_timezoneOffsetAstro_ = zx::intValue(*offset);
        } else if (name == "tdm") {
            m_blInTM = true;
            if (auto offset = attributes.find("tdtzoff"))
                m_timezoneOffsetMinMax_ = zx::intValue(*offset);
        }
    }
    // Also reached for the tdastro and tdm elements themselves. Their names are in neither kind
    // table, so they add no event.
    startEvent(name, attributes);
}

void tideParser::startTide(const zx::XmlAttributes& attributes)
{
    m_blInTIDE = true;
    const auto& reader = getCommonFormatter();
    // Without a readable date the previous value stays, which may have been set through
    // setM_dBaseStart.
    if (auto start = readDate(reader, attributes.find("basestart")))
        m_dBaseStart_ = *start;
    if (auto end = readDate(reader, attributes.find("baseend")))
        m_dBaseEnd_ = *end;
}

void tideParser::startSeries(std::string_view name, const zx::XmlAttributes& attributes)
{
    // Absent attributes get no key at all. decodeItem relies on this to tell a missing step, which
    // it takes as 1, from one that was given.
    auto copy = [&](Dictionary& dictionary, std::initializer_list<const char*> keys) {
        for (const char* key : keys) {
            if (auto value = attributes.find(key))
                dictionary[key] = std::string(*value);
        }
    };
    if (name == "tdd") {
        m_blInTDD = true;
        m_item.emplace();
        copy(*m_item, { "tdbeg", "tdsz", "tdst" });
    } else if (name == "tdv") {
        m_blInTDV = true;
        m_ditem.emplace();
        copy(*m_ditem, { "tdbeg", "tdst" });
    }
}

// Adds an event when its element opens, as all its data is in attributes. Names outside the table
// of the current group are ignored, and so are events without a readable "dt".
void tideParser::startEvent(std::string_view name, const zx::XmlAttributes& attributes)
{
    const auto& reader = getCommonFormatter();
    if (m_blInTA) {
        int32_t kind = kindOf(name, kAstroKinds);
        if (!kind)
            return;
        // The offset is the one known at this moment. A series group read earlier takes precedence
        // over this group's own offset; one that follows later has no influence on the item built
        // here.
        sAstroItem item(getTimeZoneOffset());
        item.setM_eaaType(kind);
        if (auto date = readDate(reader, attributes.find("dt"))) {
            item.setM_dDate(*date);
            m_astroItems.push_back(item);
        }
    } else if (m_blInTM) {
        int32_t kind = kindOf(name, kTideKinds);
        if (!kind)
            return;
        sTideItem item(getTimeZoneOffset());
        item.setM_ettType(kind);
        if (auto date = readDate(reader, attributes.find("dt"))) {
            item.setM_dDate(*date);
            // The level is given in hundredths: "123" becomes 1.23. An event without a level is
            // still recorded, with the value the item started with.
            if (auto level = attributes.find("l"))
                item.setM_dValue(zx::intValue(*level) / 100.0);
            m_tideItems.push_back(item);
        }
    }
}

void tideParser::parser(zx::XmlParser&, std::string_view characters)
{
    // The parser may deliver one text in several pieces, so they are appended. Each piece is
    // trimmed by itself, which removes line breaks at its ends but keeps blanks within it.
    m_ElementValue += trimmed(characters);
}

void tideParser::parser(zx::XmlParser&, std::string_view name, std::string_view, std::string_view)
{
    if (name == "tdd") {
        m_blInTDD = false;
        // Empty for a tdd outside a series group, since startSeries never opened a record for it;
        // nothing is stored then.
        if (m_item) {
            (*m_item)["tdd"] = m_ElementValue;
            m_items_.push_back(std::move(*m_item));
            // Moving from the record leaves the optional engaged, so without this reset a later
            // stray end tag would store a hollow record.
            m_item.reset();
        }
    } else if (name == "tdv") {
        m_blInTDV = false;
        if (m_ditem) {
            (*m_ditem)["tdv"] = m_ElementValue;
            m_ditems_.push_back(std::move(*m_ditem));
            m_ditem.reset();
        }
    } else if (name == "tdg") {
        m_blInTDG = false;
    } else if (name == "tide") {
        m_blInTIDE = false;
    } else if (name == "tdastro") {
        m_blInTA = false;
    } else if (name == "tdm") {
        m_blInTM = false;
    }
}

void tideParser::parser(zx::XmlParser&, const zx::XmlError& parseError)
{
    // Makes parseXMLFile return false even if the parser itself reports success; the next document
    // clears it.
    m_errorParsing = true;
    zx::logWarning("the tide answer does not parse: error %d at line %d", parseError.code, parseError.line);
}

int32_t tideParser::getTimeZoneOffset() const
{
    for (int32_t offset : { m_timezoneOffset_, m_timezoneOffsetMinMax_, m_timezoneOffsetAstro_ }) {
        // An offset of 0 is a valid answer and ends the search; only kUnsetOffset passes on to the
        // next group.
        if (offset != kUnsetOffset)
            return offset;
    }
    return 0;
}

uint32_t tideParser::getCRC() const
{
    if (isEmpty())
        return 0;
    uint32_t sum = 0;
    for (auto& item : m_items_) {
        auto text = item.find("tdd");
        if (text == item.end())
            continue;
        std::string_view series = text->second;
        // A series text of 1000 characters is summed whole, one of 1001 only by its first 900, so
        // changes beyond that point do not show in the result.
        if (series.size() > kWholeSeriesCRCLength)
            series = series.substr(0, kSeriesCRCPrefix);
        // The sum wraps around at 32 bits and does not depend on the order of the series.
        sum += zx::crc32(series);
    }
    return sum;
}

std::vector<int32_t> tideParser::getData(
    const std::string& stationCode, double* beginDate, double* endDate, int32_t* minutesPerItem)
{
    return getData(stationCode, std::nullopt, kDefaultDays, beginDate, endDate, minutesPerItem);
}

std::vector<int32_t> tideParser::getData(const std::string& stationCode, std::optional<zx::Date> requestDate,
    int32_t numberOfDays, double* beginDate, double* endDate, int32_t* minutesPerItem)
{
    // A given date is used as it is, without rounding to midnight, so the caller must pass the
    // start of a day for the window to open at the station's midnight.
    zx::Date day = requestDate ? *requestDate : zx::Calendar::gmt().startOfDay(zx::Date::now());
    // A series group without an offset leaves the unset mark, which is no offset at all.
    int32_t offset = m_timezoneOffset_ == kUnsetOffset ? 0 : m_timezoneOffset_;
    // Goes back one day and then to the station's midnight. For 10 May 00:00 UTC and an offset of
    // 3600 the start is 8 May 23:00 UTC, which is midnight of 9 May at the station.
    zx::Date start = day.addingTimeInterval(-feedTime::kSecondsPerDay - offset);
    zx::Date end = start.addingTimeInterval(numberOfDays * feedTime::kSecondsPerDay);
    if (!m_blExternalDataMode_)
        parseXMLFileAtURL(tideURL(stationCode, start, end, "s,g,a"));

    std::vector<int32_t> heights;
    std::optional<double> first, last;
    for (auto& item : m_items_) {
        double begin = 0, itemEnd = 0;
        auto points = decodeItem(item, start, end, &begin, &itemEnd, minutesPerItem);
        if (!points || points->empty())
            continue;
        // Heights follow each other in document order and a gap between two series is not filled,
        // while the reported dates span from the earliest begin to the latest end.
        heights.insert(heights.end(), points->begin(), points->end());
        first = first ? std::min(*first, begin) : begin;
        last = last ? std::max(*last, itemEnd) : itemEnd;
    }
    if (first) {
        if (beginDate)
            *beginDate = *first;
        if (endDate)
            *endDate = *last;
    }
    return heights;
}

std::string tideParser::tideURL(const std::string& stationCode, zx::Date start, zx::Date end, const char* mode) const
{
    // The fixed zone and locale keep the dates in the request independent of the device's
    // settings.
    zx::DateFormatter utc("yyyy-MM-dd'T'HH:mm:ss", zx::TimeZone::gmt(), zx::Locale("en_US_POSIX"));
    return "http://" + serviceHost() + "/tide/tideservices.aspx?loc=" + zx::percentEncodeQuery(stationCode)
        + "&start=" + utc.stringFromDate(start) + "&end=" + utc.stringFromDate(end) + "&mode=" + mode;
}

// Feeds the packed bytes bit by bit to a decoder, gives each finished value a time from its
// position and the step, and keeps those inside the window. The step and the begin date are
// written before the data is checked, so they can change even when the result is nullopt.
std::optional<std::vector<int32_t>> tideParser::decodeItem(const Dictionary& item,
    std::optional<zx::Date> forceStartDate, std::optional<zx::Date> forceEndDate, double* pDataBeginDate,
    double* pDataEndDate, int32_t* minutesPerItem) const
{
    // The views returned point into the item, which outlives their use here.
    auto value = [&](const char* key) -> std::optional<std::string_view> {
        auto found = item.find(key);
        if (found == item.end())
            return std::nullopt;
        return found->second;
    };
    std::optional<std::string> bytes;
    if (auto text = value("tdd"))
        bytes = dataFromBase64EncodedString(*text);
    int32_t step = value("tdst") ? zx::intValue(*value("tdst")) : 1;
    if (minutesPerItem)
        *minutesPerItem = step;
    long long bitCount = value("tdsz") ? zx::integerValue(*value("tdsz")) : 0;
    zx::DateFormatter reader(
        kDateTimePattern, zx::TimeZone::named("UTC").value_or(zx::TimeZone::gmt()), zx::Locale("en_US"));
    std::optional<double> begin = readDate(reader, value("tdbeg"));
    if (pDataBeginDate)
        *pDataBeginDate = begin.value_or(0);
    if (!bytes || bitCount <= 0 || !begin) {
        zx::logDebug("no tide data to validate");
        return std::nullopt;
    }

    // The announced bit count comes from the feed: never read past the bytes that arrived.
    long long available = static_cast<long long>(bytes->size()) * 8;
    // A smaller announced count wins as well, and leaves the padding bits at the end of the last
    // byte unread.
    bitCount = std::min(bitCount, available);
    std::optional<double> skip, limit;
    // Both bounds are seconds from the first value of the series. If the series starts after the
    // window opens, skip is negative and nothing is left out.
    if (forceStartDate)
        skip = forceStartDate->timeIntervalSince1970() - *begin;
    if (forceEndDate)
        limit = forceEndDate->timeIntervalSince1970() - *begin;

    std::vector<int32_t> points;
    sDecoder decoder;
    long long n = 0;
    for (long long i = 0; i < bitCount; ++i) {
        auto byte = static_cast<unsigned char>((*bytes)[static_cast<std::size_t>(i / 8)]);
        // Bits are taken from the highest down: bit 10 is in byte 1, shifted right by 5. A value
        // still incomplete when the bits run out is dropped.
        if (!decoder.pushBit((byte >> (7 - i % 8)) & 1))
            continue;
        // Values before the window are counted too, since only the decoder can tell where one ends
        // and the next begins. With a step of 6 minutes the third value has n = 2 and lies 720 s
        // after the start.
        double t = static_cast<double>(n++) * step * 60.0;
        if (skip && t < *skip)
            continue;
        // A value exactly at the limit is kept. Times only grow with a positive step, so the rest
        // need not be decoded.
        if (limit && t > *limit)
            break;
        points.push_back(decoder.getDecoded());
    }
    // Data that starts after the asked start (a place east of the request's
    // day) keeps its own first moment, or every level would be read hours off.
    if (forceStartDate && pDataBeginDate)
        *pDataBeginDate = points.empty() ? 0 : std::max(forceStartDate->timeIntervalSince1970(), *begin);
    // The end lies one step past the last value: 240 values at 6 minutes cover 86400 s. It is
    // written only together with a begin date above 0, so a caller that wants the end must ask for
    // the begin as well.
    if (pDataBeginDate && pDataEndDate && *pDataBeginDate > 0)
        *pDataEndDate = *pDataBeginDate + static_cast<double>(step) * static_cast<double>(points.size()) * 60.0;
    return points;
}

std::optional<std::string> tideParser::dataFromBase64EncodedString(std::string_view text)
{
    if (text.empty())
        return std::nullopt;
    std::string padded(text);
    // Ten characters, for example, get two signs to reach twelve.
    while (padded.size() % 4)
        padded += '=';
    return zx::base64Decode(padded);
}

const zx::DateFormatter& tideParser::getCommonFormatter()
{
    // Shared by the parses on the reload workers, which may still run while
    // the process exits.
    static const zx::NoDestructor<zx::DateFormatter> reader(
        kDateTimePattern, zx::TimeZone::named("UTC").value_or(zx::TimeZone::gmt()), zx::Locale("en_US"));
    return *reader;
}

std::string tideParser::getUTCFormateDate(zx::Date date)
{
    return zx::DateFormatter("yyyy,MM,dd,HH,mm", zx::TimeZone::gmt(), zx::Locale("en_US_POSIX")).stringFromDate(date);
}

// Downloads a fixed window that carries the heights both packed and plain, and compares the two.
// This replaces the tables the object held before.
void tideParser::testStation(const std::string& stationCode)
{
    zx::logDebug("validating the tides");
    auto& reader = getCommonFormatter();
    auto start = reader.dateFromString("2015-08-01T00:00:00");
    auto end = reader.dateFromString("2015-09-22T00:00:00");
    if (!start || !end)
        return;
    parseXMLFileAtURL(tideURL(stationCode, *start, *end, "s,g,d"));
    for (auto& item : m_items_) {
        auto points = decodeItem(item, std::nullopt, std::nullopt, nullptr, nullptr, nullptr);
        auto begin = item.find("tdbeg");
        if (!points || begin == item.end())
            continue;
        // A packed series and its plain copy belong together when their "tdbeg" texts are
        // identical, character for character; a series without such a partner is passed over.
        auto plain = std::find_if(m_ditems_.begin(), m_ditems_.end(), [&](const Dictionary& d) {
            auto b = d.find("tdbeg");
            return b != d.end() && b->second == begin->second;
        });
        if (plain == m_ditems_.end() || !plain->count("tdv"))
            continue;
        std::vector<int32_t> expected;
        std::string_view values = plain->at("tdv");
        while (!values.empty()) {
            auto comma = values.find(',');
            expected.push_back(zx::intValue(values.substr(0, comma)));
            // After the last number there is no comma, and the empty view ends the loop: "12,15"
            // yields 12, then 15.
            values = comma == std::string_view::npos ? std::string_view() : values.substr(comma + 1);
        }
        // Only the length common to both is compared, so a difference in length alone is not
        // reported. The first differing value ends the whole check, including the series that
        // remain.
        for (std::size_t i = 0; i < points->size() && i < expected.size(); ++i) {
            if ((*points)[i] != expected[i]) {
                zx::logDebug(
                    "tide validation error at index %d (%d!=%d)", static_cast<int>(i), (*points)[i], expected[i]);
                zx::logDebug("the tides failed validation");
                return;
            }
        }
        zx::logDebug("%d tides validated", static_cast<int>(points->size()));
    }
}

bool tideParser::hasServiceHost()
{
    return !zx::appHook(&Hooks::serviceHost).empty();
}

std::string tideParser::serviceHost()
{
    // An empty host counts as none given, the same test hasServiceHost makes, so the two always
    // agree on whether the default answers.
    std::string host = zx::appHook(&Hooks::serviceHost);
    return host.empty() ? defaultHost() : host;
}
