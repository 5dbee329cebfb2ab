#include "settings/cfgService.h"

#include "platform/base/Format.h"

#include <cstdlib>

// Where the weather service lives. The defaults reach the local sample service
// that tools/run starts: every name lies under ".localhost" (which resolves to
// 127.0.0.1) and carries the port from ZEPHYRIX_SERVICE_PORT when that is set.
// A real deployment stores its own names in the settings.

namespace {

std::string portSuffix()
{
    const char* port = std::getenv("ZEPHYRIX_SERVICE_PORT");
    if (!port || !*port)
        return {};
    return std::string(":") + port;
}

std::string domainKey(int number)
{
    return zx::format("svcdomain%d", number);
}

} // namespace

cfgService::Text cfgService::getServiceDomain(int number)
{
    if (number < 1 || number > 5)
        return std::nullopt;
    if (auto stored = textForKey(domainKey(number)); stored && !stored->empty())
        return stored;
    return zx::format("svc%d.localhost", number) + portSuffix();
}

void cfgService::setServiceDomain(int number, const Text& domain)
{
    if (number >= 1 && number <= 5)
        setTextForKey(domainKey(number), domain);
}

std::string cfgService::getServiceHostLabel(const std::string& role)
{
    if (auto stored = textForKey("svchost_" + role); stored && !stored->empty())
        return *stored;
    return role;
}

void cfgService::setServiceHostLabel(const std::string& role, const Text& label)
{
    setTextForKey("svchost_" + role, label);
}

std::string cfgService::getServiceHost(const std::string& role, int domainNumber)
{
    return getServiceHostLabel(role) + "." + getServiceDomain(domainNumber).value_or("");
}

std::string cfgService::getForecastInterfaceHost()
{
    if (auto stored = textForKey("wxifhost"); stored && !stored->empty())
        return *stored;
    return "xoap.localhost";
}

void cfgService::setForecastInterfaceHost(const Text& host)
{
    setTextForKey("wxifhost", host);
}

std::string cfgService::getServicePartnerID()
{
    if (auto stored = textForKey("wxifpartner"); stored && !stored->empty())
        return *stored;
    return "5974618352";
}

void cfgService::setServicePartnerID(const Text& partner)
{
    setTextForKey("wxifpartner", partner);
}

std::string cfgService::getServiceAccessKey()
{
    if (auto stored = textForKey("wxifkey"); stored && !stored->empty())
        return *stored;
    return "3f19b6e2c7d05a4b";
}

void cfgService::setServiceAccessKey(const Text& key)
{
    setTextForKey("wxifkey", key);
}
