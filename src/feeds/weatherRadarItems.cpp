/*
 * Turns an XML answer into a list of frames and a list of tiles, acting as its own parser
 * delegate. A start element opens the frame or tile being built, text gathers in one shared
 * buffer, and the end element completes the object and appends it. Document order matters, because
 * a tile takes the size announced last before it. Classes are not stored but worked out from the
 * tiles at each call.
 */
#include "feeds/weatherRadarItems.h"

#include "platform/base/Numbers.h"
#include "platform/base/Log.h"
#include "platform/foundation/FileUtil.h"

#include <algorithm>

namespace {

// A missing attribute reads as 0, the same as a corner written as 0.
double real(const zx::XmlAttributes& attributes, const char* name)
{
    auto value = attributes.find(name);
    return value ? zx::doubleValue(*value) : 0;
}

} // namespace

weatherRadarItems::weatherRadarItems(int32_t kind)
    : m_itemType(kind)
{ }

bool weatherRadarItems::loadFromXML(const std::string& bytes)
{
    m_pItems.clear();
    m_pRidgeItems.clear();
    if (bytes.empty())
        return false;
    zx::XmlParser parser(bytes);
    parser.setDelegate(this);
    return parser.parse();
}

void weatherRadarItems::parserDidStartDocument(zx::XmlParser&)
{
    m_pItems.clear();
}

void weatherRadarItems::parser(
    zx::XmlParser&, std::string_view name, std::string_view, std::string_view, const zx::XmlAttributes& attributes)
{
    if (name == "f") {
        m_pItem = std::make_shared<weatherRadarItem>();
        if (attributes.contains("ft"))
            m_pItem->setM_blFuture(true);
    } else if (name == "rad") {
        auto zoom = attributes.find("zoom");
        // Only the upper end is limited: 1600 becomes 800, 400 stays, and a missing zoom sets 0
        // for the tiles that follow.
        m_iMaxZoom_ = zoom ? std::min(zx::intValue(*zoom), kMaxAnnouncedZoom) : 0;
    } else if (name == "ridge") {
        startTile(attributes);
    }
}

void weatherRadarItems::startTile(const zx::XmlAttributes& attributes)
{
    m_pRidgeItem = std::make_shared<RidgeItem>();
    m_pRidgeItem->setM_iMaxZoom(m_iMaxZoom_);
    if (attributes.empty())
        return;
    if (auto name = attributes.find("n"); name && !name->empty())
        m_pRidgeItem->setM_pName(zx::safeFileName(*name));
    auto imageClass = attributes.find("class");
    m_pRidgeItem->setM_pClass(std::string(imageClass.value_or("ridge")));
    m_pRidgeItem->setM_dullt(real(attributes, "ullt"));
    m_pRidgeItem->setM_dulln(real(attributes, "ulln"));
    m_pRidgeItem->setM_drblt(real(attributes, "rblt"));
    m_pRidgeItem->setM_drbln(real(attributes, "rbln"));
    // The tile's own zoom replaces the announced one and is not capped.
    if (auto zoom = attributes.find("zoom"))
        m_pRidgeItem->setM_iMaxZoom(zx::intValue(*zoom));
}

void weatherRadarItems::parser(zx::XmlParser&, std::string_view characters)
{
    // A run with a line break is dropped whole as layout between elements; other runs are joined,
    // since a parser may deliver one text in pieces.
    if (characters.find('\n') == std::string::npos)
        m_str += characters;
}

void weatherRadarItems::parser(zx::XmlParser&, std::string_view name, std::string_view, std::string_view)
{
    if (name == "f" && m_pItem) {
        m_pItem->setname(m_str);
        m_pItems.push_back(std::move(m_pItem));
        m_pItem.reset();
    } else if (name == "ridge" && m_pRidgeItem) {
        // The name is set only from a non-empty "n", so a tile without one ends here.
        if (m_pRidgeItem->m_pName())
            m_pRidgeItems.push_back(std::move(m_pRidgeItem));
        m_pRidgeItem.reset();
    }
    m_str.clear();
}

void weatherRadarItems::parser(zx::XmlParser&, const zx::XmlError& parseError)
{
    zx::logWarning("radar frames parse error %d at line %d", parseError.code, parseError.line);
}

std::shared_ptr<weatherRadarItem> weatherRadarItems::getByIndex(int32_t index) const
{
    if (index < 0 || index >= getCount())
        return nullptr;
    return m_pItems[static_cast<std::size_t>(index)];
}

std::shared_ptr<RidgeItem> weatherRadarItems::getRidgeByIndex(int32_t index) const
{
    if (index < 0 || index >= getRidgeCount())
        return nullptr;
    return m_pRidgeItems[static_cast<std::size_t>(index)];
}

weatherRadarItems::Classes weatherRadarItems::getClasses() const
{
    Classes classes;
    for (const auto& tile : m_pRidgeItems) {
        if (!tile->m_pClass())
            continue;
        auto& entry = classes[*tile->m_pClass()];
        // The index operator leaves a null pointer for a new class, so its first tile creates the
        // entry.
        if (!entry) {
            entry = std::make_shared<RidgeClass>();
            entry->setM_pClass(tile->m_pClass());
        }
        entry->load(tile.get());
    }
    return classes;
}

int32_t weatherRadarItems::getRidgeClassCount() const
{
    // Counting builds the whole map anew, so a loop should keep the count.
    return static_cast<int32_t>(getClasses().size());
}

std::shared_ptr<RidgeClass> weatherRadarItems::getRidgeClassByIndex(int32_t index) const
{
    auto classes = getClasses();
    if (index < 0 || index >= static_cast<int32_t>(classes.size()))
        return nullptr;
    auto it = std::next(classes.begin(), index);
    return std::make_shared<RidgeClass>(*it->second);
}
