#pragma once

#include "platform/foundation/WeakPtrFactory.h"

#include <functional>
#include <memory>

namespace zx {

class Compositor;
class DisplayLink;
class Timer;

// When a host draws: a frame soon after anything changed, one per display
// refresh while something shown moves, and none otherwise; none while the
// host's window is hidden. Between frames it asks the run loop for nothing,
// so an idle host sleeps until an event, a timer or posted work, except for
// the animation notices due (an animation's end), which run at their time,
// and, a few seconds into standing still, the release of the pictures kept
// of what is no longer shown.
class FrameClock {
public:
    // `frame` finds the damage of the compositor's frame (prepared by the
    // clock: layout and notices done) and draws it; it answers whether it
    // drew anything.
    FrameClock(Compositor& compositor, std::function<bool()> frame, int framesPerSecond = 60);
    ~FrameClock();
    FrameClock(const FrameClock&) = delete;
    FrameClock& operator=(const FrameClock&) = delete;

    // Frames begin (one soon) or end for good.
    void start();
    void stop();
    // Hidden: no frames, notices only. Shown again: a frame soon.
    void setVisible(bool visible);
    bool isVisible() const { return m_visible; }
    // A frame soon (the window was exposed or resized; a layer changed).
    void setNeedsFrame();
    // Whether frames come at the display's rate now.
    bool isTicking() const;

    // Frames drawn and frame callbacks that found nothing to draw.
    unsigned framesDrawn() const { return m_drawn; }
    unsigned emptyFrames() const { return m_empty; }

private:
    static void layerChanged();
    void tick();
    void afterFrame();
    void scheduleNotice();

    Compositor& m_compositor;
    std::function<bool()> m_frame;
    int m_framesPerSecond;
    std::shared_ptr<DisplayLink> m_link;
    std::shared_ptr<Timer> m_notice;
    std::shared_ptr<Timer> m_release;
    bool m_running { false };
    bool m_visible { true };
    bool m_changed { false }; // a layer changed since the current frame's damage was found
    bool m_inFrame { false };
    bool m_noticeAsked { false };
    unsigned m_drawn { 0 };
    unsigned m_empty { 0 };
    // Last, so that handles go empty before the rest of the object.
    WeakPtrFactory<FrameClock> m_weakFactory { this };
};

}
