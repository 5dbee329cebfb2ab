// The pin view of the forecast points counts itself with the shared observer.

#include "map/MyMKPinAnnotationView.h"

#include "settings/observerService.h"

#include <gtest/gtest.h>

TEST(MyMKPinAnnotationView, ARedDroppingPinThatTheSharedObserverCountsWhileItLives)
{
    auto point = std::make_shared<zx::PointAnnotation>(zx::LocationCoordinate2D { 40.7, -74 });
    // The observer is shared, so the count is compared with its value beforehand rather than with
    // zero.
    int before = observerService::sharedObserver()->observedCount();
    {
        MyMKPinAnnotationView pin(point, "current");
        EXPECT_EQ(pin.pinColor(), zx::PinColor::Red);
        EXPECT_TRUE(pin.animatesDrop());
        EXPECT_FALSE(pin.canShowCallout());
        EXPECT_EQ(observerService::sharedObserver()->observedCount(), before + 1);
        // Selecting sends a notification through the observer; leaving the scope then destroys a
        // selected pin.
        pin.setSelected(true);
    }
    EXPECT_EQ(observerService::sharedObserver()->observedCount(), before);
}
