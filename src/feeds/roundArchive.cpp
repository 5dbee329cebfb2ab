/*
 * Turns the XML daily series into the days of the previous calendar year. While the parser runs, a
 * series element becomes a sub-archive filled from its attributes and text and kept under its tag
 * type; the end of the document then joins those series by position into day items. Extreme days
 * and the check value are worked out on request and cached, so whatever replaces the days has to
 * clear that cache too. A copy of another archive takes over its days, converted to Celsius unless
 * told otherwise.
 */
#include "feeds/roundArchive.h"

#include "feeds/cityDay.h"
#include "feeds/feedNumber.h"
#include "feeds/feedTime.h"

#include "platform/base/Calendar.h"
#include "platform/base/Clock.h"
#include "platform/base/Log.h"
#include "platform/base/Numbers.h"

#include <cmath>

namespace {

// A leap year gives 365 days as well, so its 31 December gets no item.
constexpr int64_t kDaysBuilt = 365;
constexpr double kIconBase = 20000;
constexpr double kSeaMissingBelow = -99;

// At most nine digits keep the number within 32 bits; a sign or an empty piece fails.
bool isDigits(std::string_view text)
{
    if (text.empty() || text.size() > 9)
        return false;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

double fahrenheitToCelsius(double value)
{
    return (value - 32) * 5 / 9;
}

} // namespace

roundArchive::roundArchive()
    : m_pTags { { "Archives", kArchives }, { "hiArchive", kHigh }, { "lowArchive", kLow },
        { "precipPArchive", kPrecipitation }, { "iconArchive", kIcon }, { "seaArchive", kSea } }
{ }

void roundArchive::parserDidStartDocument(zx::XmlParser&)
{
    m_str.clear();
    // The days of an earlier load stay until build() replaces them at the end of the document.
    m_pArchives.clear();
}

void roundArchive::parserDidEndDocument(zx::XmlParser&)
{
    m_str.clear();
    build();
}

void roundArchive::parser(
    zx::XmlParser&, std::string_view name, std::string_view, std::string_view, const zx::XmlAttributes& attributes)
{
    auto tag = m_pTags.find(name);
    if (tag == m_pTags.end())
        return;
    int32_t type = tag->second;
    if (type == kArchives) {
        m_blInArchives = true;
    } else {
        m_blInArchive = true;
        m_pArchive = std::make_shared<roundArchive>();
        m_pArchive->setM_pArchiveTagType(type);
    }
    // m_blInArchives starts out true, so a series is read even when no opening Archives tag has
    // reached this object.
    if (!m_blInArchives || !m_blInArchive || !m_pArchive)
        return;
    if (auto from = attributes.find("from"))
        m_pArchive->setFrom(*from);
    if (auto to = attributes.find("to"))
        m_pArchive->setTo(*to);
    if (auto count = attributes.find("count"))
        m_pArchive->setNumber(*count);
}

void roundArchive::parser(zx::XmlParser&, std::string_view characters)
{
    // The parser may hand over the text of one element in several pieces, so they are joined here
    // and read at the end tag.
    m_str += characters;
}

void roundArchive::parser(zx::XmlParser&, std::string_view name, std::string_view, std::string_view)
{
    auto tag = m_pTags.find(name);
    if (tag != m_pTags.end()) {
        int32_t type = tag->second;
        if (type == kArchives) {
            m_blInArchives = false;
        } else {
            if (m_blInArchive && m_blInArchives && m_pArchive)
                m_pArchive->setValues(m_str);
            // The values are read before this move, which leaves m_pArchive empty. A second
            // element of the same type replaces the first.
            if (m_pArchive)
                m_pArchives[type] = std::move(m_pArchive);
            m_pArchive.reset();
            m_blInArchive = false;
        }
    }
    // Cleared after every end tag, known or not, so that no text leaks into the next series.
    m_str.clear();
}

void roundArchive::parser(zx::XmlParser&, const zx::XmlError&)
{
    zx::logWarning("archive365: the answer does not parse");
}

bool roundArchive::loadFromXML(const std::string& bytes)
{
    // Without bytes, the days of an earlier load stay in place.
    if (bytes.empty())
        return false;
    double started = zx::Clock::timeNow();
    zx::XmlParser parser(bytes);
    parser.setDelegate(this);
    bool parsed = parser.parse();
    zx::logDebug("%d archive365 %f ms", static_cast<int>(m_pItems_.size()), (zx::Clock::timeNow() - started) * 1000);
    return parsed;
}

// Cuts the text at its dashes into year, month and day; leading zeros are optional. "2018-01"
// fails because no dash follows its second piece, and "2018-13-01" fails the month range.
std::optional<double> roundArchive::arDateFromString(std::string_view text)
{
    int fields[3] = {};
    for (int i = 0; i < 3; ++i) {
        auto dash = text.find('-');
        std::string_view piece = text.substr(0, dash);
        if (!isDigits(piece) || (i < 2 && dash == std::string_view::npos))
            return std::nullopt;
        fields[i] = zx::intValue(piece);
        text = dash == std::string_view::npos ? std::string_view() : text.substr(dash + 1);
    }
    int year = fields[0], month = fields[1], day = fields[2];
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > 31)
        return std::nullopt;
    return zx::Calendar::current().date(year, month, day).timeIntervalSinceReferenceDate();
}

void roundArchive::setFrom(std::string_view text)
{
    // A date text that does not read leaves the series without a first day.
    if (auto date = arDateFromString(text)) {
        m_dFrom_ = *date;
        m_hasFrom = true;
    }
}

void roundArchive::setTo(std::string_view text)
{
    if (auto date = arDateFromString(text))
        m_dTo_ = *date;
}

void roundArchive::setNumber(std::string_view text)
{
    // Only stored: the days built depend on the values actually read, not on this count.
    m_iNumber_ = zx::intValue(text);
}

// Replaces the values. Each piece yields exactly one value, even an unreadable one, because the
// position of a value is its day offset from the start of the series.
void roundArchive::setValues(std::string_view text)
{
    m_pVector_.clear();
    // A space, a line end, a carriage return or a tab.
    constexpr uint64_t kSeparators = 1ull << ' ' | 1ull << '\n' | 1ull << '\r' | 1ull << '\t';
    // The first test keeps the shift at 32 or less; shifting by 64 or more would be undefined.
    auto isSeparator = [](unsigned char c) { return c <= ' ' && (kSeparators >> c & 1) != 0; };
    // A series is hundreds of short whole numbers: each is read while it is
    // scanned, and only a piece of another kind ("+5", "3.5", ten digits, ...)
    // goes to the feed's number reader.
    const auto* at = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = at + text.size();
    while (at != end) {
        if (isSeparator(*at)) {
            ++at;
            continue;
        }
        const auto* start = at;
        bool negative = *at == '-';
        at += negative ? 1 : 0;
        const auto* digits = at;
        // Wraps beyond nine digits, which then go to the general reader.
        uint32_t value = 0;
        // A character below '0' wraps to a large unsigned number, so one comparison ends the run
        // on either side of the digits.
        for (unsigned digit; at != end && (digit = *at - unsigned('0')) <= 9; ++at)
            value = value * 10 + digit;
        auto count = at - digits;
        // In "12abc" the run stops after two digits but no separator follows, so the whole piece
        // is read again from its start below.
        if (count >= 1 && count <= 9 && (at == end || isSeparator(*at))) {
            auto number = static_cast<int32_t>(value);
            m_pVector_.push_back(negative ? -number : number);
            continue;
        }
        while (at != end && !isSeparator(*at))
            ++at;
        m_pVector_.push_back(feedNumber::integer(
            std::string_view(reinterpret_cast<const char*>(start), static_cast<std::size_t>(at - start))));
    }
}

std::shared_ptr<roundArchive> roundArchive::series(int32_t tagType) const
{
    auto found = m_pArchives.find(tagType);
    return found == m_pArchives.end() ? nullptr : found->second;
}

void roundArchive::build()
{
    // buildDays() only appends, so the old days and their cached extremes have to go first.
    loadFromArchive(nullptr);
    buildDays();
}

int32_t roundArchive::dayIcon(int32_t code)
{
    // The code written as "d%03d" is a daytime extended icon only from "d000" to "d999".
    constexpr int32_t kDaytimeBase = 2000;
    // Code 300 gives 20000 + 2000 + 300 = 22300.
    return static_cast<int32_t>(kIconBase) + (code >= 0 && code <= 999 ? kDaytimeBase + code : cityDay::kIconNA);
}

// Position d means the same day in every series: it counts from the first day of the high series,
// and the dates of the other series are not consulted. With 800 highs and lows from 2018-01-01 and
// a clock in 2020, start is 365 and n is 730, so values 365 to 729 become days 0 to 364.
void roundArchive::buildDays()
{
    auto high = series(kHigh), low = series(kLow);
    if (!high || !low || !high->m_hasFrom)
        return;
    auto icons = series(kIcon), precipitation = series(kPrecipitation), sea = series(kSea);
    auto count
        = [](const std::shared_ptr<roundArchive>& s) { return s ? static_cast<int64_t>(s->m_pVector_.size()) : 0; };
    int64_t n = std::min(count(high), count(low));

    zx::Calendar calendar = zx::Calendar::current();
    int year = calendar.components(zx::Date::now()).year;
    double firstOfLastYear = calendar.date(year - 1, 1, 1).timeIntervalSinceReferenceDate();
    // Both dates are local midnights, so a change to or from summer time between them leaves them
    // an hour off a whole number of days; rounding absorbs that.
    auto start = static_cast<int64_t>(std::llround((firstOfLastYear - high->m_dFrom_) / feedTime::kSecondsPerDay));
    // A series that begins after 1 January of last year has no value for the
    // first day of the year: it builds nothing rather than read before its start.
    if (start < 0)
        return;
    n = std::min(n, start + kDaysBuilt);
    for (int64_t d = start; d < n; ++d) {
        std::size_t at = static_cast<std::size_t>(d);
        auto day = std::make_shared<sArchiveItem>(
            static_cast<int32_t>(d - start), low->m_pVector_[at], high->m_pVector_[at]);
        day->setM_dDate(high->m_dFrom_ + static_cast<double>(d) * feedTime::kSecondsPerDay);
        // An optional series that is shorter leaves the item's default on the days it does not
        // reach.
        if (d < count(icons))
            day->setM_iIcon(dayIcon(icons->m_pVector_[at]));
        if (d < count(precipitation))
            day->setM_dPPCP(precipitation->m_pVector_[at]);
        if (d < count(sea))
            day->setM_dWater(sea->m_pVector_[at]);
        m_pItems_.push_back(std::move(day));
    }
}

// Returns the archive's own item, not a copy, so a change to it changes the archive.
std::shared_ptr<sArchiveItem> roundArchive::getExtremeItem(int32_t kind)
{
    if (m_pItems_.empty())
        return nullptr;
    if (auto cached = m_pExtreme.find(kind); cached != m_pExtreme.end())
        return cached->second;
    if (kind == kSum) {
        double sum = 0;
        for (auto& day : m_pItems_)
            sum += day->m_dHashCode();
        // The sum sits in an item that stands for no day; getCRC() reads it back as the high.
        auto total = std::make_shared<sArchiveItem>(0, sum, sum);
        m_pExtreme[kind] = total;
        return total;
    }
    auto extreme = findExtreme(kind);
    // Other kinds get the first day from findExtreme() and are not cached.
    if (kind == kHighest || kind == kLowest || kind == kWettest || kind == kWarmestSea)
        m_pExtreme[kind] = extreme;
    return extreme;
}

// Needs at least one day, which getExtremeItem() ensures. The strict comparisons keep the earliest
// of equal days.
std::shared_ptr<sArchiveItem> roundArchive::findExtreme(int32_t kind) const
{
    auto best = m_pItems_.front();
    for (auto& day : m_pItems_) {
        bool better = false;
        switch (kind) {
        case kHighest:
            better = day->m_dHi() > best->m_dHi();
            break;
        case kLowest:
            better = day->m_dLo() < best->m_dLo();
            break;
        case kWettest:
            better = day->m_dPPCP() > best->m_dPPCP();
            break;
        case kWarmestSea:
            better = day->m_dWater() > best->m_dWater();
            break;
        default:
            break;
        }
        if (better)
            best = day;
    }
    return best;
}

double roundArchive::getCRC()
{
    auto sum = getExtremeItem(kSum);
    return sum ? sum->m_dHi() : kNoChecksum;
}

int32_t roundArchive::compareTo(roundArchive& other)
{
    // Only the sums of the days' check values count; dates, icons, precipitation and sea
    // temperature do not enter.
    double mine = getCRC(), theirs = other.getCRC();
    return mine == theirs && mine != kNoChecksum ? 0 : -1;
}

void roundArchive::loadFromArchiveEx(const roundArchive* source, int32_t options)
{
    // Gathered apart and moved in at the end, so an archive may be its own source; a null source
    // leaves it empty.
    Items copies;
    if (source) {
        bool keep = options == 1;
        for (auto& day : source->m_pItems_) {
            double low = keep ? day->m_dLo() : fahrenheitToCelsius(day->m_dLo());
            double high = keep ? day->m_dHi() : fahrenheitToCelsius(day->m_dHi());
            auto copy = std::make_shared<sArchiveItem>(day->m_iIndex(), low, high);
            copy->setM_dDate(day->m_dDate());
            double water = day->m_dWater();
            // Tested before the conversion, so the limit applies to the value as the source holds
            // it. Not-a-number from an earlier copy fails this test and stays not-a-number through
            // the conversion.
            if (water <= kSeaMissingBelow)
                water = std::nan("");
            else if (!keep)
                water = fahrenheitToCelsius(water);
            copy->setM_dWater(water);
            copy->setM_dPPCP(day->m_dPPCP());
            copy->setM_iIcon(day->m_iIcon());
            // The constructor made a check value from the new temperatures: 50/50 °F gives 300,
            // but 10/10 °C only 60. Taking over the source's value lets compareTo() still match a
            // converted copy with its source.
            copy->setM_dHashCode(day->m_dHashCode());
            copies.push_back(std::move(copy));
        }
    }
    m_pItems_ = std::move(copies);
    // The cached extremes still point at the replaced days.
    m_pExtreme.clear();
}
