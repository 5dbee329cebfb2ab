#include "controls/FXStepperAdditions.h"

zx::Color colorDarkenedByFactor(const zx::Color& color, float factor)
{
    // Grey levels are held as RGB here, so one rule serves both colour kinds.
    double k = 1.0 - factor;
    return zx::Color(k * color.r, k * color.g, k * color.b, color.a);
}
