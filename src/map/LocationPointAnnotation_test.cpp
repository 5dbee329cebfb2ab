// The location point and its pulsing ring.

#include "map/EQAnnotation.h"
#include "map/LocationPointAnnotation.h"
#include "map/LocationPointAnnotationView.h"

#include "platform/layers/KeyframeAnimation.h"
#include "platform/layers/Layer.h"
#include "platform/ui/ImageView.h"

#include <gtest/gtest.h>

TEST(LocationPointAnnotation, ARefusedCoordinateIsPlacedAtZero)
{
    // 90 and 180 are the ends of the latitude and longitude ranges, not beyond them, yet both
    // constructors replace this pair with 0, 0, while 40.7, -74 passes through unchanged.
    EXPECT_EQ(LocationPointAnnotation({ 90, 180 }).coordinate(), (zx::LocationCoordinate2D { 0, 0 }));
    EXPECT_EQ(EQAnnotation({ 90, 180 }).coordinate(), (zx::LocationCoordinate2D { 0, 0 }));
    EXPECT_EQ(LocationPointAnnotation({ 40.7, -74 }).coordinate(), (zx::LocationCoordinate2D { 40.7, -74 }));
    LocationPointAnnotation moved({ 1, 2 });
    moved.setCoordinate({ 90, 180 });
    EXPECT_EQ(moved.m_dLat(), 90) << "a move is stored unchecked";
    EXPECT_EQ(EQAnnotation({ 1, 2 }).m_dM(), 1.0);
}

TEST(LocationPointAnnotationView, ThePulseEndsAtHalfSizeOnTheRadarPageAndFullSizeOnTheQuakePage)
{
    auto point = std::make_shared<LocationPointAnnotation>(zx::LocationCoordinate2D { 40.7, -74 });
    LocationPointAnnotationView radar(point, "rpoint");
    EQLocationPointAnnotationView quakes(point, "rpoint");
    auto pulse = [](LocationPointAnnotationView& view) {
        // The cast gives null both when no animation runs under key1s and when one of another type
        // does, so the two asserts below must pass before anything is dereferenced.
        return std::dynamic_pointer_cast<zx::KeyframeAnimation>(view.ring()->layer().animationForKey("key1s"));
    };
    // Nothing here calls updateControls, so the pulse found must have been started by construction
    // alone.
    ASSERT_TRUE(pulse(radar));
    ASSERT_TRUE(pulse(quakes));
    EXPECT_EQ(pulse(radar)->values().size(), 5u);
    EXPECT_EQ(pulse(radar)->values().back().toDouble(), 0.5);
    EXPECT_EQ(pulse(quakes)->values().back().toDouble(), 1.0);
    EXPECT_EQ(pulse(radar)->duration(), 2.0);
    EXPECT_EQ(radar.ring()->frame(), zx::Rect(0, -3, 90, 90));
}

TEST(LocationPointAnnotationView, AReusedRingIsDimmedAndPulsesOnlyWhenToldAgain)
{
    auto point = std::make_shared<LocationPointAnnotation>(zx::LocationCoordinate2D { 40.7, -74 });
    LocationPointAnnotationView view(point, "rpoint");
    // Construction has already started a pulse. With that one cleared, a key1s found after
    // prepareForReuse could only have been added by prepareForReuse itself.
    view.ring()->layer().removeAllAnimations();
    view.prepareForReuse();
    EXPECT_EQ(view.ring()->alpha(), 0.5);
    EXPECT_FALSE(view.ring()->layer().animationForKey("key1s"));
    view.updateControls(true);
    auto first = view.ring()->layer().animationForKey("key1s");
    ASSERT_TRUE(first);
    view.updateControls(true);
    auto second = view.ring()->layer().animationForKey("key1s");
    ASSERT_TRUE(second);
    // Holding the first animation keeps it alive, so the second cannot reuse its address and
    // unequal pointers do mean a new animation.
    EXPECT_NE(first, second) << "a second pulse starts over";
}
