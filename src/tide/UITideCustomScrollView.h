#pragma once

#include "tide/UITideCustomScrollViewDelegate.h"

#include "platform/layers/MediaTimingFunction.h"
#include "platform/views/ScrollView.h"

#include <cstdint>
#include <memory>

namespace zx {
class DisplayLink;
}

// The scroll view of the chart's plotting area and of its scrolling footer.
// It can be held to one direction, reports every offset change to a custom
// delegate (so that two of them scroll in step), and scrolls to an offset
// along a timing curve, one step per display frame.
class UITideCustomScrollView : public zx::ScrollView {
public:
    enum : int32_t { kBothDirections = 0, kHorizontalOnly = 1, kVerticalOnly = 2 };

    explicit UITideCustomScrollView(const zx::Rect& frame = {});
    ~UITideCustomScrollView() override;
    static std::shared_ptr<UITideCustomScrollView> create(const zx::Rect& frame = {})
    {
        return std::make_shared<UITideCustomScrollView>(frame);
    }

    UITideCustomScrollViewDelegate* delegatecustom() const { return m_delegatecustom; }
    void setDelegatecustom(UITideCustomScrollViewDelegate* delegate) { m_delegatecustom = delegate; }
    int32_t m_type() const { return m_type_; }
    void setM_type(int32_t type) { m_type_ = type; }

    using zx::ScrollView::setContentOffset;
    // Without direction limits, clamping or report: how a partner follows without echo.
    void setContentOffsetRaw(zx::Point offset);
    void setContentOffset(zx::Point offset, const zx::MediaTimingFunction& timing)
    {
        setContentOffset(offset, timing, 0.25);
    }
    void setContentOffset(zx::Point offset, const zx::MediaTimingFunction& timing, double duration);
    // One frame of the timed scroll at the display's timestamp.
    void updateContentOffset(double timestamp);
    bool isTimedScrollRunning() const { return m_beginTime != 0; }

    // The timing curve's progress at the time fraction t, solved for the
    // curve's parameter by Newton's method.
    static double timingCurveValue(const zx::MediaTimingFunction& timing, double t);

    // Every offset change passes here: direction limits and the report.
    void setBounds(const zx::Rect& bounds) override;

private:
    UITideCustomScrollViewDelegate* m_delegatecustom { nullptr };
    int32_t m_type_ { kBothDirections };
    bool m_raw { false };
    std::shared_ptr<zx::DisplayLink> m_displayLink;
    zx::MediaTimingFunction m_timingFunction;
    double m_duration { 0 };
    double m_beginTime { 0 };
    zx::Point m_beginContentOffset;
    zx::Point m_deltaContentOffset;
};
