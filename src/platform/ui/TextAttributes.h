#pragma once

#include "platform/color/Color.h"
#include "platform/gfx/Font.h"
#include "platform/gfx/Size.h"

#include <optional>

namespace zx {

// How a control draws a title: each field left empty keeps the control's own choice.
struct TextAttributes {
    std::optional<Font> font;
    std::optional<Color> textColor;
    std::optional<Color> shadowColor;
    std::optional<Size> shadowOffset;
};

}
