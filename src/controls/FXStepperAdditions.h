#pragma once

#include "platform/color/Color.h"

// A colour darkened by a factor: each colour channel times (1 - factor),
// alpha unchanged. The stepper's buttons darken while pressed.
zx::Color colorDarkenedByFactor(const zx::Color& color, float factor);
