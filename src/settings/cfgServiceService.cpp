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

std::string domainName(int number)
{
    return std::to_string(number);
}

} // namespace

cfgService::Text cfgService::getServiceDomain(int number)
{
    if (number < 1 || number > 5)
        return std::nullopt;
    if (auto stored = textSetting(Setting::ServiceDomain, domainName(number)); stored && !stored->empty())
        return stored;
    return zx::format("svc%d.localhost", number) + portSuffix();
}

void cfgService::setServiceDomain(int number, const Text& domain)
{
    if (number >= 1 && number <= 5)
        setTextSetting(Setting::ServiceDomain, domain, domainName(number));
}

std::string cfgService::getServiceHostLabel(const std::string& role)
{
    if (auto stored = textSetting(Setting::ServiceHostLabel, role); stored && !stored->empty())
        return *stored;
    return role;
}

void cfgService::setServiceHostLabel(const std::string& role, const Text& label)
{
    setTextSetting(Setting::ServiceHostLabel, label, role);
}

std::string cfgService::getServiceHost(const std::string& role, int domainNumber)
{
    return getServiceHostLabel(role) + "." + getServiceDomain(domainNumber).value_or("");
}
