#pragma once

#include "platform/layers/MediaTimingFunction.h"
#include "platform/runtime/DisplayLink.h"
#include "platform/views/ScrollView.h"

#include <memory>

// A scroll view that keeps content narrower than itself centred, and that can
// move its offset along a timing curve, one step per display frame.
class CustomScrollView : public zx::ScrollView {
public:
    explicit CustomScrollView(const zx::Rect& frame = {});
    ~CustomScrollView() override;

    // Re-centres content that has become narrower than the view.
    void setContentSize(zx::Size size);
    void setContentOffset(zx::Point offset);
    void setContentOffset(zx::Point offset, bool animated);
    // Starts an animated move to the offset; a new request restarts from wherever the content is.
    void setContentOffset(zx::Point offset, const zx::MediaTimingFunction& timingFunction, double duration);
    // The display link's frame callback.
    void updateContentOffset(double timestamp);
    bool isOffsetAnimating() const { return m_beginTime != 0 || (m_displayLink && !m_displayLink->isPaused()); }

    // The curve's progress at the time fraction p, found by Newton's method.
    static double timingFunctionValue(const zx::MediaTimingFunction& function, double p);

    void setBounds(const zx::Rect& bounds) override;

private:
    std::shared_ptr<zx::DisplayLink> m_displayLink;
    zx::MediaTimingFunction m_timingFunction;
    double m_duration { 0 };
    double m_beginTime { 0 };
    zx::Point m_beginContentOffset;
    zx::Point m_deltaContentOffset;
};
