#pragma once

#include "platform/ui/Control.h"
#include "platform/views/ScrollViewPullHeader.h"

#include "platform/gfx/AttributedString.h"

namespace zx {

class ScrollView;

// Pull to refresh: sits above a scroll view's content; pulled down far
// enough and let go, it starts refreshing, keeps itself in sight and sends
// value-changed. The owner calls endRefreshing when the new data is in.
class RefreshControl : public Control, public ScrollViewPullHeader {
public:
    static constexpr double height = 60;

    RefreshControl();
    static std::shared_ptr<RefreshControl> create() { return std::make_shared<RefreshControl>(); }

    bool isRefreshing() const { return m_refreshing; }
    void beginRefreshing();
    void endRefreshing();
    const std::optional<AttributedString>& attributedTitle() const { return m_title; }
    void setAttributedTitle(std::optional<AttributedString> title);
    // 0 .. 1: how far towards starting the pull has gone.
    double pullProgress() const { return m_progress; }

    // Placed and told by the scroll view.
    std::shared_ptr<View> pullHeaderView() override { return shared_from_this(); }
    double pullHeaderHeight() const override { return height; }
    void scrollViewDidPull(ScrollView& scrollView) override;
    void scrollViewDidEndPull(ScrollView& scrollView) override;

protected:
    void drawRect(const Rect& rect) override;

private:
    ScrollView* scrollView() const;

    bool m_refreshing { false };
    bool m_armed { false };
    double m_progress { 0 };
    std::optional<AttributedString> m_title;
};

}
