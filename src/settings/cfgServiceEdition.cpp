#include "settings/cfgService.h"

namespace {

// The same sources are built as the application and the three widgets; the
// edition is one for all of them.
constexpr int kAppType = 32;
constexpr int kIntentUIType = 0;
constexpr int kContentExtensionType = 0;

struct AppIdentity {
    int appType;
    const char* identifier;
};

constexpr AppIdentity kAppIdentities[] = { { kAppType, "ios_quorvadial" } };

} // namespace

int cfgService::getAppType()
{
    return kAppType;
}

bool cfgService::isAppType(int mask)
{
    return (getAppType() & mask) != 0;
}

int cfgService::getIntentUIType()
{
    return kIntentUIType;
}

bool cfgService::isIntentUIType(int mask)
{
    return (getIntentUIType() & mask) != 0;
}

int cfgService::getContentExtensionType()
{
    return kContentExtensionType;
}

bool cfgService::isContentExtensionType(int mask)
{
    return (getContentExtensionType() & mask) != 0;
}

std::string cfgService::getAppID()
{
    for (const AppIdentity& identity : kAppIdentities) {
        if (identity.appType == getAppType())
            return identity.identifier;
    }
    return kAppIdentities[0].identifier;
}
