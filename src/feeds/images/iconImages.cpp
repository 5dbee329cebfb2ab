/*
 * Two failures lead to the same fallback: iconService has no name for the set, or the named
 * picture does not load.
 */
#include "feeds/images/iconImages.h"

#include "feeds/iconService.h"
#include "settings/eIconset.h"
#include "settings/screen/cfgScreen.h"

zx::ImagePtr iconImages::imageByCode(int code, int iconset)
{
    if (auto name = iconService::iconNameByCode(code, iconset)) {
        if (auto image = cfgScreen::imageNamedForDevice(*name))
            return image;
    }
    // Every set except eisStandard, even an unknown one like 42, gets the symbols picture.
    return cfgScreen::imageNamedForDevice(std::string(iconset == eisStandard ? "classic_na_32_1" : "symbols_na_32_1"));
}
