#pragma once

namespace zx {
class View;
}

// A card a map popover shows without knowing the screen that draws it: the
// popover places it as a view among its own.
class IMapCard {
public:
    virtual ~IMapCard() = default;
    virtual zx::View& cardView() = 0;
};
