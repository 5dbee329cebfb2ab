#pragma once

class UIThemeItem;

namespace zx {
class View;
}

// What the theme carousel's items and the day/night preview tell the theme screen.
class UIThemeItemDelegate {
public:
    virtual ~UIThemeItemDelegate() = default;
    // The item's day/night slots changed.
    virtual void valueChanged(UIThemeItem& item) = 0;
    // A preview picture (tag 1 day, 2 night) was tapped.
    virtual void previewTapped(zx::View& picture) = 0;
};
