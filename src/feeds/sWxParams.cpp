/*
 * Turns forecast parameters into a one-element text and reads them back by searching for each
 * attribute by name, so their order in the text does not matter.
 */
#include "feeds/sWxParams.h"

#include "platform/base/Format.h"
#include "platform/base/Numbers.h"

namespace {

// The characters after key="..." up to the next double quote.
std::optional<std::string_view> valueOf(std::string_view text, std::string_view key)
{
    std::string needle = std::string(key) + "=\"";
    size_t start = text.find(needle);
    if (start == std::string_view::npos)
        return std::nullopt;
    start += needle.size();
    size_t end = text.find('"', start);
    if (end == std::string_view::npos)
        return std::nullopt;
    // The result is a view into text, so a caller that keeps it must copy it, as fromString does
    // with the identifier.
    return text.substr(start, end - start);
}

} // namespace

void sWxParams::clear()
{
    m_type_ = 0;
    m_speed_ = 0;
    m_guid.reset();
}

std::string sWxParams::toString() const
{
    std::string guid = m_guid ? *m_guid : std::string("(null)");
    return zx::format(R"(<swxparams locGUID="%@" type="%d" speed="%f" lat="%f" lon="%f"/>)", guid, m_type_, m_speed_,
        m_coords_.latitude, m_coords_.longitude);
}

void sWxParams::fromString(std::string_view text)
{
    clear();
    if (auto guid = valueOf(text, "locGUID"))
        m_guid = std::string(*guid);
    if (auto type = valueOf(text, "type"))
        m_type_ = zx::intValue(*type);
    if (auto speed = valueOf(text, "speed"))
        m_speed_ = zx::floatValue(*speed);
    auto lat = valueOf(text, "lat");
    auto lon = valueOf(text, "lon");
    // clear() leaves the coordinates alone, so both are assigned even when absent; otherwise those
    // of an earlier text would remain.
    m_coords_.latitude = lat ? zx::floatValue(*lat) : 0;
    m_coords_.longitude = lon ? zx::floatValue(*lon) : 0;
}
