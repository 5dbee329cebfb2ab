/*
 * Builds the list of warning areas from the parser's callbacks. The start of an alert opens an
 * area, characters gather in one shared buffer, and an end tag hands that buffer to the open area
 * and then empties it. The end of an alert closes the area, which joins the list unless it is
 * excluded. Two flags, for being inside alerts and inside an alert, decide whether values and
 * track points are taken.
 */
#include "feeds/geoAlerts.h"

#include "feeds/CAlertList.h"

#include "platform/base/Numbers.h"
#include "platform/base/Log.h"
#include "settings/cfgService.h"

#include <map>

namespace {

// Pairs an attribute with the setter that takes its number, so a further whole-number attribute
// needs just another row in the table below.
struct IntField {
    const char* name;
    void (trackPoint::*set)(int32_t);
};
constexpr IntField kPointFields[] = {
    { "ws", &trackPoint::setM_ws },
    { "wg", &trackPoint::setM_wg },
    { "current", &trackPoint::setcurrent },
    { "wrad0", &trackPoint::setM_wrad0 },
    { "wrad1", &trackPoint::setM_wrad1 },
    { "wrad2", &trackPoint::setM_wrad2 },
    { "wspd0", &trackPoint::setM_wspd0 },
    { "wspd1", &trackPoint::setM_wspd1 },
    { "wspd2", &trackPoint::setM_wspd2 },
};

// Entry 1003 excludes group 3, while an entry such as 12 names a type.
constexpr int32_t kGroupEntryBase = 1000;

} // namespace

geoAlerts::geoAlerts()
{
    auto settings = cfgService::sharedCfgService();
    for (int entry : cfgService::strVectorToArrayRetained(settings->getMapAlerts()))
        m_pMapExcludedAlerts.insert(entry);
}

geoAlerts::geoAlerts(const geoAlerts& other)
    : zx::XmlParserDelegate()
{
    loadFrom(other);
}

geoAlerts& geoAlerts::operator=(const geoAlerts& other)
{
    if (this != &other)
        loadFrom(other);
    return *this;
}

// The state of a running parse (open area, flags, text buffer) is not taken over.
void geoAlerts::loadFrom(const geoAlerts& other)
{
    m_pLocations = other.m_pLocations;
    m_pMapExcludedAlerts = other.m_pMapExcludedAlerts;
}

int32_t geoAlerts::tagNumber(std::string_view name)
{
    static const std::map<std::string, int32_t, std::less<>> tags { { "type", kType }, { "desc", kDesc },
        { "poli", kPoli }, { "ct", kColor }, { "alert", kAlert }, { "alerts", kAlerts }, { "beg", kBegin },
        { "end", kEnd }, { "classID", kClassID }, { "t", kTypeID }, { "ID", kID }, { "track", kTrack },
        { "pt", kPoint }, { "IDH", kIDH } };
    auto found = tags.find(name);
    return found == tags.end() ? -1 : found->second;
}

bool geoAlerts::loadFromXML(const std::string& bytes)
{
    // An answer that broke off can leave an area open and flags set, so all of this is reset
    // before the next one, and before the test for empty data.
    m_pLocations.clear();
    m_pLoc.reset();
    m_blInLS = m_blInL = false;
    if (bytes.empty())
        return false;
    zx::XmlParser parser(bytes);
    parser.setDelegate(this);
    return parser.parse();
}

void geoAlerts::parserDidStartDocument(zx::XmlParser&)
{
    m_str.emplace();
    m_pLocations.clear();
}

void geoAlerts::parserDidEndDocument(zx::XmlParser&)
{
    m_str.reset();
}

// The buffer exists from the start of the document to its end and is emptied at end tags, not at
// start tags. Characters reported between two elements therefore lead the text of the second.
void geoAlerts::parser(zx::XmlParser&, std::string_view characters)
{
    if (m_str)
        *m_str += characters;
}

void geoAlerts::parser(
    zx::XmlParser&, std::string_view name, std::string_view, std::string_view, const zx::XmlAttributes& attributes)
{
    if (name.empty())
        return;
    int32_t tag = tagNumber(name);
    if (tag == kAlert) {
        m_blInL = true;
        m_pLoc = std::make_shared<geoAlert>();
    } else if (tag == kAlerts) {
        m_blInLS = true;
    }
    // A point carries its data in attributes, so it is read at its start tag. The track element is
    // not checked: a point counts anywhere inside an open area.
    if (m_blInLS && m_blInL && m_pLoc && tag == kPoint)
        readTrackPoint(attributes);
}

void geoAlerts::readTrackPoint(const zx::XmlAttributes& attributes)
{
    auto coordinate = [&](const char* name) {
        auto value = attributes.find(name);
        return value ? zx::doubleValue(*value) : 0.0;
    };
    auto point = std::make_shared<trackPoint>(zx::locationCoordinate2DMake(coordinate("lat"), coordinate("lon")));
    for (const auto& field : kPointFields) {
        // An absent attribute calls no setter, so the point keeps its own default.
        if (auto value = attributes.find(field.name))
            ((*point).*field.set)(zx::intValue(*value));
    }
    if (auto time = attributes.find("t"))
        point->setM_pdtTime(geoAlert::getDateFromString(std::string(*time)));
    if (auto type = attributes.find("stormType"))
        point->setM_pstrType(std::string(*type));
    if (auto label = attributes.find("tcdvlLbl"))
        point->setlbl(std::string(*label));
    m_pLoc->setPoint(point);
}

void geoAlerts::parser(zx::XmlParser&, std::string_view name, std::string_view, std::string_view)
{
    int32_t tag = tagNumber(name);
    // Inside an area applyText handles the end tags, the alert's own included. The branches below
    // serve the end of alerts after its last area, and an alert standing outside alerts, which
    // closes without having received values.
    if (m_blInLS && m_blInL && m_pLoc)
        applyText(tag);
    else if (tag == kAlerts)
        m_blInLS = false;
    else if (tag == kAlert)
        closeArea();
    if (m_str)
        m_str->clear();
}

void geoAlerts::applyText(int32_t tag)
{
    // Holds a string in either case, which the colour's dereference below relies on. An element
    // without text thus sets an empty string, not nullopt.
    Text text = m_str ? m_str : Text(std::string());
    geoAlert& area = *m_pLoc;
    switch (tag) {
    case kType:
        area.setType(text);
        break;
    case kDesc:
        area.setDesc(text);
        break;
    case kPoli:
        area.setPoli(text);
        break;
    case kBegin:
        area.setDateBeg(text);
        break;
    case kEnd:
        area.setDateEnd(text);
        break;
    case kClassID:
        area.setClassID(text);
        break;
    case kTypeID:
        area.setTypeID(text);
        break;
    case kID:
        area.setID(text);
        break;
    case kIDH:
        area.setIDH(text);
        break;
    case kColor:
        area.setColor(zx::hexValue(*text));
        break;
    case kAlerts:
        m_blInLS = false;
        break;
    case kAlert:
        closeArea();
        break;
    // The ends of track and pt arrive here too, as do unknown names with their -1.
    default:
        break;
    }
}

bool geoAlerts::isExcluded(const geoAlert& area) const
{
    if (m_pMapExcludedAlerts.empty())
        return false;
    int32_t type = area.m_iTypeID();
    if (m_pMapExcludedAlerts.count(type))
        return true;
    int32_t group = CAlertList().getTypeByID(type);
    // A negative group means none; without the check, -1 would look up entry 999.
    return group >= 0 && m_pMapExcludedAlerts.count(kGroupEntryBase + group);
}

// Exclusion can be judged no earlier than this, because the type arrives as a child element of the
// alert. Dropping m_pLoc keeps later end tags from writing into a finished area.
void geoAlerts::closeArea()
{
    m_blInL = false;
    if (m_pLoc && !isExcluded(*m_pLoc))
        m_pLocations.push_back(m_pLoc);
    m_pLoc.reset();
}

// Just logs; loadFromXML reports the failure through the result of parse().
void geoAlerts::parser(zx::XmlParser&, const zx::XmlError& parseError)
{
    zx::logWarning("alert map parse error %d at line %d", parseError.code, parseError.line);
}

std::shared_ptr<geoAlert> geoAlerts::getByIndex(int32_t index) const
{
    if (index < 0 || index >= getCount())
        return nullptr;
    return m_pLocations[static_cast<std::size_t>(index)];
}

geoAlerts::Text geoAlerts::preprocessAlertText(const Text& text)
{
    if (!text)
        return std::nullopt;
    auto lineFeed = text->rfind('\n');
    // In "head\nbody" the line feed is at 4 and the size is 9, so "body" is returned. A text
    // ending in its last line feed would leave nothing and is returned whole.
    if (lineFeed != std::string::npos && lineFeed + 1 < text->size())
        return text->substr(lineFeed + 1);
    return text;
}

geoAlerts::Text geoAlerts::preprocessAlertText2(const Text& text)
{
    if (!text)
        return std::nullopt;
    if (text->size() > 3 && text->front() == '\n')
        return text->substr(2);
    return text;
}
