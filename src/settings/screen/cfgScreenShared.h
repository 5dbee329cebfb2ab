#pragma once

#include "settings/cfgService.h"

// What the screen helpers' sources share.
namespace cfgScreenShared {

// The system version of the store's device facts.
inline double systemVersion()
{
    return cfgService::screenFacts().systemVersion;
}

} // namespace cfgScreenShared
