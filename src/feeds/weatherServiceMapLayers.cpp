#include "weatherService.h"

#include "feedInfo.h"

// Interim: the region point lists are not in yet.
bool weatherService::parseMapPoints(feedInfo&, const std::string&, int32_t, int32_t) const
{
    return false;
}
