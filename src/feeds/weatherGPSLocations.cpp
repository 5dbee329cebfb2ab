/*
 * Builds the list of places from a place-lookup answer through XML parser callbacks. loadFromXML
 * clears what an earlier run left and starts the parser; an opening "l" creates a place, its
 * attributes fill it, and the closing "l" moves it into the list. The open place is a member
 * shared by the callbacks, so one object can read only one document at a time.
 */
#include "feeds/weatherGPSLocations.h"

#include "platform/base/Numbers.h"
#include "platform/base/Log.h"

namespace {

struct TextField {
    const char* name;
    void (weatherGPSLocation::*set)(const weatherGPSLocation::Text&);
};
// Ties each attribute name to its setter, so a new text field needs just one more row here.
constexpr TextField kTextFields[] = {
    { "code", &weatherGPSLocation::setcode },
    { "codeForeca", &weatherGPSLocation::setcodeForeca },
    { "country", &weatherGPSLocation::setcountry },
    { "state", &weatherGPSLocation::setstate },
    { "name", &weatherGPSLocation::setname },
};

} // namespace

bool weatherGPSLocations::loadFromXML(const std::string& bytes)
{
    // A run that stopped at a fault can leave a place open; without this reset its remains would
    // leak into the next answer.
    m_pLocations.clear();
    m_pLoc.reset();
    m_blInLS = m_blInL = false;
    if (bytes.empty())
        return false;
    zx::XmlParser parser(bytes);
    parser.setDelegate(this);
    return parser.parse();
}

void weatherGPSLocations::parserDidStartDocument(zx::XmlParser&)
{
    m_pLocations.clear();
}

void weatherGPSLocations::parser(
    zx::XmlParser&, std::string_view name, std::string_view, std::string_view, const zx::XmlAttributes& attributes)
{
    if (name == "ls") {
        m_blInLS = true;
    } else if (name == "l") {
        m_blInL = true;
        m_pLoc = std::make_shared<weatherGPSLocation>();
    }
    // This also runs for elements nested inside an "l", so a child's attributes overwrite those of
    // the place.
    if (m_pLoc && m_blInL)
        readPlace(attributes);
}

void weatherGPSLocations::readPlace(const zx::XmlAttributes& attributes)
{
    auto distance = attributes.find("d");
    // The service's distances are single-precision values.
    m_pLoc->setd(distance ? static_cast<double>(zx::floatValue(*distance)) : 0.0);
    for (const auto& field : kTextFields) {
        // An absent attribute leaves the field as it is, while an empty one is stored as empty
        // text.
        if (auto value = attributes.find(field.name))
            ((*m_pLoc).*field.set)(std::string(*value));
    }
}

void weatherGPSLocations::parser(zx::XmlParser&, std::string_view name, std::string_view, std::string_view)
{
    if (name == "ls") {
        m_blInLS = false;
    } else if (name == "l") {
        m_blInL = false;
        // A place is listed only once it is closed, so one cut off by a fault never appears.
        if (m_pLoc)
            m_pLocations.push_back(std::move(m_pLoc));
        m_pLoc.reset();
    }
}

void weatherGPSLocations::parser(zx::XmlParser&, const zx::XmlError& parseError)
{
    zx::logWarning("place lookup parse error %d at line %d", parseError.code, parseError.line);
}

std::shared_ptr<weatherGPSLocation> weatherGPSLocations::getByIndex(int32_t index) const
{
    if (index < 0 || index >= getCount())
        return nullptr;
    return m_pLocations[static_cast<std::size_t>(index)];
}
