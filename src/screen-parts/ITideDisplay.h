#pragma once

#include "platform/gfx/Rect.h"

#include <cstdint>
#include <functional>
#include <memory>

class feedInfo;
namespace zx {
class View;
}

// The tide graph the tide tab of the events panel shows. The tide page and
// the events panel are sibling screens, so the graph is plugged in here: the
// program hands a maker over in its context (ITideDisplay::Hooks), and every
// tide tab asks it for its display. Without a maker the tab tells the user
// that tides cannot be shown instead of staying blank.
class ITideDisplay {
public:
    // Makes a display for a frame (no location, no name; it learns both from
    // the feed it is given).
    using Factory = std::function<std::shared_ptr<ITideDisplay>(const zx::Rect& frame)>;

    virtual ~ITideDisplay() = default;

    virtual std::shared_ptr<zx::View> displayView() = 0;
    // The checksum of the tides on show; 0 before the first load.
    virtual uint32_t m_CRC() const = 0;
    // Shows the tides of the feed (its tide items and location).
    virtual void Load(const std::shared_ptr<feedInfo>& feed) = 0;
    // Where, in the display's coordinates, a finger works the graph.
    virtual zx::Rect getRectForInteraction() const = 0;

    // What the program hands the tide tabs (zx::AppContext).
    struct Hooks {
        Factory factory;
    };
    // nullptr when the context holds no maker or the maker declines.
    static std::shared_ptr<ITideDisplay> make(const zx::Rect& frame);
};
