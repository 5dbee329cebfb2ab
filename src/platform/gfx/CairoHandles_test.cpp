/*
 * Checks through cairo's own reference counts that retaining adds one reference and that leaving a
 * scope returns it.
 */
#include "platform/gfx/CairoHandles.h"

#include <gtest/gtest.h>

#include <cairo.h>

TEST(CairoHandles, RetainAddsAReferenceAndEachOwnerGivesItsOwnBack)
{
    zx::CairoSurface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 4, 4));
    EXPECT_EQ(cairo_surface_get_reference_count(surface.get()), 1u);
    {
        zx::CairoSurface kept = zx::retain(surface.get());
        EXPECT_EQ(cairo_surface_get_reference_count(surface.get()), 2u);
        // The context and the pattern take references to the surface too, so the count returns to
        // 1 below only if these owners release theirs as well.
        zx::CairoContext cr(cairo_create(surface.get()));
        zx::CairoPattern pattern(cairo_pattern_create_for_surface(surface.get()));
        zx::CairoContext lent = zx::retain(cr.get());
        EXPECT_EQ(cairo_get_reference_count(cr.get()), 2u);
    }
    EXPECT_EQ(cairo_surface_get_reference_count(surface.get()), 1u);
    EXPECT_FALSE(zx::retain(static_cast<cairo_surface_t*>(nullptr)));
}
