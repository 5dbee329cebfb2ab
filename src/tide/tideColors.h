#pragma once

#include "platform/color/Color.h"

namespace tide_ui {

// The tide pages' gold, one colour so that the rich dial's middle ring and a
// chosen row of the tide table stay alike.
constexpr zx::Color gold()
{
    return zx::Color::fromRGB8(255, 208, 70);
}

} // namespace tide_ui
