/*
 * Turns one saved location into a line of record text and back. getAsXMLString() writes the line
 * and encodes the texts that would break it; initFromxml() cuts a line at each attribute prefix,
 * finds the tag in the piece and hands the value to storeAttribute(). The tags therefore stand in
 * three places, the table, storeAttribute() and the writer, and a new attribute has to be added to
 * them together.
 */
#include "settings/sLocation.h"

#include "settings/cfgService.h"
#include "settings/cfgText.h"

#include "platform/base/BidiControls.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>

namespace {

constexpr std::string_view kAttributePrefix = "l954uniq";
constexpr std::string_view kEncodedMarker = "zxhex:";

// The reader's tags in their order of precedence: a piece of a record belongs to
// the first of them that it contains.
constexpr std::array<std::string_view, 20> kTags { "pressa=", "buoyn=", "buoyc=", "alrtpos=", "tiden=", "tidec=",
    "watch=", "saved=", "date=", "widget=", "loctype=", "code=", "name=", "badge=", "radar=", "alert=", "edited=",
    "lat=", "lon=", "guid=" };

// needsEncoding() passes over a text with no slash or equals sign unsearched,
// which holds only while every tag ends in its equals sign.
constexpr bool everyTagEndsInEquals()
{
    for (std::string_view tag : kTags) {
        if (tag.empty() || tag.back() != '=')
            return false;
    }
    return true;
}
static_assert(everyTagEndsInEquals());

// Stands in the record for a missing coordinate, which is infinity in memory. It lies outside the
// ranges of latitude and longitude, so no real position is mistaken for it.
constexpr double kWrittenNoCoordinate = 1000.0;

// A text the plain record format cannot carry: it would split the record or the
// list, or be taken for another attribute. Such texts (and texts that look like
// our encoded form) are written hex-encoded behind a marker.
bool needsEncoding(std::string_view value)
{
    // Neither mark holds a slash or an equals sign, so after the quick exit below "x l954uniq y"
    // would pass as plain. A plain "zxhex:41" would be decoded to "A" on reading.
    if (cfgText::contains(value, kAttributePrefix) || cfgText::startsWith(value, kEncodedMarker))
        return true;
    // Every other mark holds a slash or an equals sign; most texts (codes,
    // names, identifiers) have neither, and every record of the list is
    // written on each save.
    if (value.find_first_of("/=") == std::string_view::npos)
        return false;
    if (cfgText::contains(value, "/>"))
        return true;
    for (std::string_view tag : kTags) {
        if (cfgText::contains(value, tag))
            return true;
    }
    return false;
}

// Takes lower-case letters only, as encodeRecordText() writes them. For other characters,
// upper-case hex included, it answers -1 and decodeRecordText() keeps the text as it stands.
int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Takes what lies between the first and the last quote, so quotes inside a value need no escaping:
// name="The "Big" Apple" gives The "Big" Apple. With fewer than two quotes found is false; an
// empty value counts as found.
std::string_view pieceValue(std::string_view piece, bool& found)
{
    size_t first = piece.find('"');
    size_t last = piece.rfind('"');
    found = first != std::string_view::npos && last != first;
    if (!found)
        return {};
    return piece.substr(first + 1, last - first - 1);
}

double readCoordinate(const std::string& text)
{
    double value = cfgText::doubleValue(text);
    return value == kWrittenNoCoordinate ? sLocation::kNoCoordinate : value;
}

std::string writeCoordinate(double value)
{
    return cfgText::fromReal(value == sLocation::kNoCoordinate ? kWrittenNoCoordinate : value);
}

} // namespace

std::shared_ptr<sLocation> sLocation::init(const std::string& code, const std::string& name)
{
    auto location = std::make_shared<sLocation>();
    // No lock is needed while no other thread can hold the new location. The code is taken
    // unchecked.
    location->m_fields.m_pCode = code;
    location->m_fields.m_pName = shownName(name);
    location->m_fields.m_pGUID = createUniqueCode();
    return location;
}

bool sLocation::isUsableCode(const Text& code)
{
    if (!code)
        return false;
    // An empty code gives false here too. The cast is needed because isspace() is undefined for
    // the negative values that bytes above 127 can have as char.
    return std::any_of(code->begin(), code->end(), [](char c) { return !std::isspace(static_cast<unsigned char>(c)); });
}

std::shared_ptr<sLocation> sLocation::initFromxml(std::string_view record)
{
    if (record.empty() || !cfgText::contains(record, "="))
        return nullptr;
    auto location = std::make_shared<sLocation>();
    size_t start = 0;
    while (start <= record.size()) {
        size_t next = record.find(kAttributePrefix, start);
        std::string_view piece
            = record.substr(start, next == std::string_view::npos ? std::string_view::npos : next - start);
        for (std::string_view tag : kTags) {
            if (!cfgText::contains(piece, tag))
                continue;
            // The first tag found claims the piece even when its quotes are missing; the field is
            // then left as it was. Where an attribute comes twice, the later quoted value stays.
            bool found = false;
            std::string_view value = pieceValue(piece, found);
            if (found)
                location->storeAttribute(tag.substr(0, tag.size() - 1), std::string(value));
            break;
        }
        // Must come before the step below: npos plus the prefix length of 8 wraps round to 7, and
        // the loop would start again from there.
        if (next == std::string_view::npos)
            break;
        start = next + kAttributePrefix.size();
    }
    Fields& fields = location->m_fields;
    if (!fields.m_pCode || fields.m_pCode->empty())
        return nullptr;
    // Tests for a missing identifier, not an empty one: guid="" is kept as an empty text.
    if (!fields.m_pGUID)
        fields.m_pGUID = createUniqueCode();
    return location;
}

// Takes no lock, so the location must not be shared yet, as in initFromxml(). Names are decoded
// before shownName() strips them, because an encoded name hides its direction controls in hex
// digits.
bool sLocation::storeAttribute(std::string_view tag, const std::string& value)
{
    Fields& f = m_fields;
    auto flag = [&](bool& field) { field = cfgText::intValue(value) != 0; };
    if (tag == "code")
        f.m_pCode = decodeRecordText(value);
    else if (tag == "guid")
        f.m_pGUID = decodeRecordText(value);
    else if (tag == "name")
        f.m_pName = shownName(decodeRecordText(value));
    else if (tag == "badge")
        flag(f.m_blBadge);
    else if (tag == "radar")
        f.m_pstrRadarRegion = decodeRecordText(value);
    else if (tag == "alert")
        flag(f.m_blPushAlert);
    else if (tag == "widget")
        flag(f.m_blWidget);
    else if (tag == "edited")
        flag(f.m_blEdited);
    else if (tag == "lat")
        f.m_dCustomLat = readCoordinate(value);
    else if (tag == "lon")
        f.m_dCustomLon = readCoordinate(value);
    else if (tag == "loctype")
        f.m_eltLocationType = cfgText::intValue(value);
    else if (tag == "date")
        f.m_dDate = cfgText::doubleValue(value);
    else if (tag == "saved")
        f.m_dSaveDate = cfgText::doubleValue(value);
    else if (tag == "watch")
        flag(f.m_blWatch);
    else if (tag == "tidec")
        f.m_pstrTideCode = decodeRecordText(value);
    else if (tag == "tiden")
        f.m_pstrTideName = shownName(decodeRecordText(value));
    else if (tag == "alrtpos")
        f.m_lPushAlertPosition = cfgText::intValue(value);
    else if (tag == "buoyc")
        f.m_pstrBuoyCode = decodeRecordText(value);
    else if (tag == "buoyn")
        f.m_pstrBuoyName = shownName(decodeRecordText(value));
    else if (tag == "pressa")
        flag(f.m_blPressureAlert);
    else
        return false;
    return true;
}

sLocation::Text sLocation::shownName(Text name)
{
    if (!name)
        return name;
    return zx::withoutBidiControls(*name);
}

std::string sLocation::getAsXMLString()
{
    // Held for the whole line, so that the record shows one state of the location. The mutex is
    // not recursive, so the fields are used directly: a getter called here would lock it twice.
    std::lock_guard guard(m_lock);
    Fields& f = m_fields;
    if (!f.m_pGUID)
        f.m_pGUID = createUniqueCode();
    auto text = [](const Text& value) { return encodeRecordText(value.value_or(std::string())); };
    auto number = [](std::int64_t value) { return cfgText::fromInt(value); };
    std::string line;
    line.reserve(512);
    // Each piece goes straight onto the line: every record is written on each save.
    auto put = [&line](std::string_view before, const std::string& value) {
        line += before;
        line += value;
    };
    // Each opening string also closes the quote of the value before it. The double spaces before
    // widget, buoyc and pressa belong to the written format.
    put("<l l954uniqcode=\"", text(f.m_pCode));
    put("\" l954uniqguid=\"", text(f.m_pGUID));
    put("\" l954uniqname=\"", text(f.m_pName));
    put("\" l954uniqbadge=\"", number(f.m_blBadge));
    put("\" l954uniqradar=\"", text(f.m_pstrRadarRegion));
    put("\" l954uniqalert=\"", number(f.m_blPushAlert));
    put("\"  l954uniqwidget=\"", number(f.m_blWidget));
    put("\" l954uniqedited=\"", number(f.m_blEdited));
    put("\" l954uniqlat=\"", writeCoordinate(f.m_dCustomLat));
    put("\" l954uniqlon=\"", writeCoordinate(f.m_dCustomLon));
    put("\" l954uniqloctype=\"", number(f.m_eltLocationType));
    put("\" l954uniqdate=\"", cfgText::fromReal(f.m_dDate));
    put("\" l954uniqsaved=\"", cfgText::fromReal(f.m_dSaveDate));
    put("\" l954uniqwatch=\"", number(f.m_blWatch));
    put("\" l954uniqtidec=\"", text(f.m_pstrTideCode));
    put("\" l954uniqtiden=\"", text(f.m_pstrTideName));
    put("\" l954uniqalrtpos=\"", number(f.m_lPushAlertPosition));
    put("\"  l954uniqbuoyc=\"", text(f.m_pstrBuoyCode));
    put("\" l954uniqbuoyn=\"", text(f.m_pstrBuoyName));
    put("\"  l954uniqpressa=\"", number(f.m_blPressureAlert));
    line += "\" />";
    return line;
}

// Writes the marker and then two hex digits for each byte: "a/>b" becomes zxhex:612f3e62. The
// result holds no quote, slash or equals sign, so it cannot split a record.
std::string sLocation::encodeRecordText(const std::string& value)
{
    if (!needsEncoding(value))
        return value;
    static constexpr char hex[] = "0123456789abcdef";
    std::string written(kEncodedMarker);
    written.reserve(kEncodedMarker.size() + value.size() * 2);
    // unsigned char keeps the shifted value within 0 to 15; a negative char would index outside
    // the digits.
    for (unsigned char c : value) {
        written += hex[c >> 4];
        written += hex[c & 0x0F];
    }
    return written;
}

std::string sLocation::decodeRecordText(const std::string& written)
{
    if (!cfgText::startsWith(written, kEncodedMarker))
        return written;
    std::string_view digits = std::string_view(written).substr(kEncodedMarker.size());
    if (digits.size() % 2 != 0)
        return written;
    std::string value;
    value.reserve(digits.size() / 2);
    for (size_t i = 0; i < digits.size(); i += 2) {
        int high = hexDigit(digits[i]);
        int low = hexDigit(digits[i + 1]);
        if (high < 0 || low < 0)
            return written;
        value += static_cast<char>(high * 16 + low);
    }
    return value;
}

std::string sLocation::createUniqueCode()
{
    return cfgText::newUUID();
}

std::string sLocation::createUniqueCodeString()
{
    return cfgText::newUUID();
}

// A quick test, not a full one: at least 30 characters, the first eight of which strtoul() must
// read to their end as hex. "0F1E2D3G" stops at G and gives false; the characters after the eighth
// are not looked at.
bool sLocation::isStringGUID(const Text& text)
{
    if (!text || text->size() < 30)
        return false;
    std::string head = text->substr(0, 8);
    char* end = nullptr;
    std::strtoul(head.c_str(), &end, 16);
    return end != head.c_str() && *end == '\0';
}

// m_pCode() answers a copy and releases the lock on return, so the lock is not held while
// cfgService works.
bool sLocation::isUS() const
{
    return cfgService::isUS(m_pCode());
}

bool sLocation::isEU() const
{
    return cfgService::isEU(m_pCode());
}

bool sLocation::isUS(const cfgService* cfg) const
{
    return cfgService::isUS(m_pCode(), cfg);
}

bool sLocation::isEU(const cfgService* cfg) const
{
    return cfgService::isEU(m_pCode(), cfg);
}
