/*
 * Derives a provider number from the shape of a location code, first turning a saved location's
 * identifier into its code, and hands the screen and picture questions to the platform's image
 * classes.
 */
#include "FeedSettingsFallback.h"

#include "settings/cfgService.h"

#include "platform/base/Numbers.h"
#include "platform/gfx/ImageAssets.h"

namespace feedsFallback {

int getProviderFromLocation(const std::optional<std::string>& codeOrGUID)
{
    if (!codeOrGUID)
        return 0;
    std::string code = *codeOrGUID;
    // Shorter text is taken as a code at once; a long one that matches no saved location is judged
    // as it stands.
    if (code.size() >= 30) {
        auto store = cfgService::sharedCfgService();
        int index = store->getLocationIndex(code);
        if (index >= 0) {
            if (auto location = store->getLocation(index); location && location->m_pCode())
                code = *location->m_pCode();
        }
    }
    if (cfgService::isFollowByLocation(code))
        return code == "Current location Foreca" ? 2 : 1;
    // Five characters mean a ZIP code: "10001" gives 1, "2950159" gives 2. Text with no number in
    // it falls through to 1.
    if (zx::longLongValue(code) != 0)
        return code.size() == 5 ? 1 : 2;
    return 1;
}

bool isIPad()
{
    return zx::ImageAssets::shared().isPad();
}

zx::ImagePtr imageNamedForDevice(const std::string& name)
{
    return zx::Image::named(name);
}

} // namespace feedsFallback
