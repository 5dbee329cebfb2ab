#pragma once

#include <memory>

namespace zx {

class Carousel;
class View;

enum class CarouselOption {
    Wrap = 0,
    ShowBackfaces,
    OffsetMultiplier,
    VisibleItems,
    Count,
    Arc,
    Angle,
    Radius,
    Tilt,
    Spacing,
    FadeMin,
    FadeMax,
    FadeRange,
    FadeMinAlpha,
};

// Gives a carousel its items.
class CarouselDataSource {
public:
    virtual ~CarouselDataSource() = default;
    virtual int numberOfItemsInCarousel(Carousel& carousel) = 0;
    // The view for an item; `reusingView` is a view the carousel no longer shows, or nullptr.
    virtual std::shared_ptr<View> carouselViewForItemAtIndex(
        Carousel& carousel, int index, std::shared_ptr<View> reusingView)
        = 0;
};

// Shapes a carousel and hears it move.
class CarouselDelegate {
public:
    virtual ~CarouselDelegate() = default;
    // The distance between item centres, in points (0: the first item view's width).
    virtual double carouselItemWidth(Carousel& carousel) { return 0; }
    virtual double carouselValueForOption(Carousel& carousel, CarouselOption option, double defaultValue)
    {
        return defaultValue;
    }
    virtual void carouselDidScroll(Carousel& carousel) { }
    virtual void carouselCurrentItemIndexDidChange(Carousel& carousel) { }
    virtual void carouselWillBeginDragging(Carousel& carousel) { }
    virtual void carouselDidEndDragging(Carousel& carousel, bool willDecelerate) { }
    virtual void carouselDidEndScrollingAnimation(Carousel& carousel) { }
    virtual void carouselDidSelectItemAtIndex(Carousel& carousel, int index) { }
};

}
