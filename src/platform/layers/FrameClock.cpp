#include "platform/layers/FrameClock.h"

#include "platform/layers/Compositor.h"
#include "platform/layers/Layer.h"

#include "platform/base/Clock.h"
#include "platform/base/NoDestructor.h"
#include "platform/foundation/MainThread.h"
#include "platform/runtime/DisplayLink.h"
#include "platform/runtime/PostTask.h"
#include "platform/runtime/RunLoop.h"
#include "platform/runtime/Timer.h"

#include <algorithm>
#include <vector>

namespace zx {

namespace {

    // Never destroyed: a clock owned by another static object may still be
    // let go while the static objects go.
    std::vector<FrameClock*>& clocks()
    {
        static NoDestructor<std::vector<FrameClock*>> all;
        return *all;
    }

}

FrameClock::FrameClock(Compositor& compositor, std::function<bool()> frame, int framesPerSecond)
    : m_compositor(compositor)
    , m_frame(std::move(frame))
    , m_framesPerSecond(framesPerSecond)
{
    MainThread::check("FrameClock");
    clocks().push_back(this);
    Layer::setChangeObserver(&FrameClock::layerChanged);
}

FrameClock::~FrameClock()
{
    stop();
    std::erase(clocks(), this);
    if (clocks().empty())
        Layer::setChangeObserver(nullptr);
}

void FrameClock::layerChanged()
{
    for (auto* clock : clocks())
        clock->setNeedsFrame();
}

void FrameClock::start()
{
    if (m_running)
        return;
    m_running = true;
    m_link = DisplayLink::create([this](double) { tick(); }, m_framesPerSecond);
    if (!m_visible)
        m_link->setPaused(true);
}

void FrameClock::stop()
{
    m_running = false;
    if (m_link)
        m_link->invalidate();
    m_link.reset();
    if (m_notice)
        m_notice->invalidate();
    m_notice.reset();
    if (m_release)
        m_release->invalidate();
    m_release.reset();
}

void FrameClock::setVisible(bool visible)
{
    if (visible == m_visible)
        return;
    m_visible = visible;
    if (visible) {
        m_compositor.setNeedsRedraw();
        setNeedsFrame();
    } else if (m_link) {
        m_link->setPaused(true);
        scheduleNotice();
    }
}

void FrameClock::setNeedsFrame()
{
    m_changed = true;
    if (!m_running || m_inFrame || !m_link)
        return;
    if (m_visible) {
        if (m_link->isPaused())
            m_link->setPaused(false);
        return;
    }
    // Hidden: a change may have added an animation whose end must be heard.
    // Changes come in bursts; the notice is set once after the burst.
    if (m_noticeAsked)
        return;
    m_noticeAsked = true;
    auto clock = m_weakFactory.weak();
    postReply(clock, [clock] {
        clock->m_noticeAsked = false;
        if (!clock->isTicking())
            clock->scheduleNotice();
    });
}

bool FrameClock::isTicking() const
{
    return m_link && !m_link->isPaused();
}

void FrameClock::tick()
{
    m_inFrame = true;
    m_compositor.prepareFrame();
    // Changes made by the layout and the notices are in this frame.
    m_changed = false;
    bool drew = m_frame();
    m_inFrame = false;
    if (drew)
        ++m_drawn;
    else
        ++m_empty;
    afterFrame();
}

// Frames go on while something shown moves or changed during the frame
// (a notice that changed a layer); else the clock sleeps until a change.
void FrameClock::afterFrame()
{
    if (!m_link)
        return;
    if (m_visible && (m_changed || m_compositor.showsMotion()))
        return;
    m_link->setPaused(true);
    scheduleNotice();
    // Standing still a while: the pictures of what went off screen are let go.
    if (m_release)
        m_release->invalidate();
    m_release = Timer::scheduled(LayerCache::kKeepSeconds + 0.5, false, [this] {
        m_release.reset();
        m_compositor.releaseUnusedPictures();
    });
}

void FrameClock::scheduleNotice()
{
    if (m_notice)
        m_notice->invalidate();
    m_notice.reset();
    if (!m_running)
        return;
    double now = Clock::timeNow();
    auto due = m_compositor.nextDueTime(now, m_visible);
    if (!due)
        return;
    m_notice = Timer::scheduled(std::max(0.0, *due - now), false, [this] {
        m_notice.reset();
        // The notices may change what is shown (and so ask for a frame); an
        // animation that held still may move now: a frame finds out.
        m_compositor.prepareFrame();
        if (m_visible)
            setNeedsFrame();
        if (!isTicking())
            scheduleNotice();
    });
}

}
