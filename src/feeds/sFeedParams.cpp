#include "feeds/sFeedParams.h"

#include "platform/base/Format.h"
#include "platform/foundation/Crypto.h"

namespace {

// Station codes come from saved locations and searches, so everything but the
// unreserved characters is encoded: a code can never add a key of its own to
// the request.
std::string fragment(const char* format, const sFeedParams::Text& code)
{
    if (!code || code->size() < 2)
        return {};
    return zx::format(format, zx::percentEncodeQuery(*code));
}

} // namespace

std::string sFeedParams::getTideStation() const
{
    return fragment("&tideCode=%@", m_tide);
}

std::string sFeedParams::getBuoyStation() const
{
    return fragment("&sstCode=%@", m_buoy);
}

std::string sFeedParams::getAirStation() const
{
    return fragment("&aqiCode=%@", m_air);
}
