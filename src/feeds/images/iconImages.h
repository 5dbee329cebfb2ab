#pragma once

#include "platform/gfx/Image.h"

// The pictures of the weather icon catalogue (iconService names them; this
// loads them for the device's screen). Class operations only.
class iconImages {
public:
    iconImages() = delete;

    // The picture itself; the set's "na" picture when it has none for the code.
    static zx::ImagePtr imageByCode(int code, int iconset);
};
