/*
 * Combines a snowfall base with a cloud view that it creates and holds itself.
 */
#pragma once

#include "screen-parts/UIRainSnow.h"
#include "screen-parts/WXCloud.h"

// Snowflakes falling from drifting rain clouds.
class WXSnow : public UIRainSnow {
public:
    WXSnow(const zx::Rect& frame, int type, const sIconCode& iconCode);
    ~WXSnow() override;

    static std::shared_ptr<WXSnow> create(const zx::Rect& frame, int type, const sIconCode& iconCode)
    {
        return std::make_shared<WXSnow>(frame, type, iconCode);
    }

    void startAnimation(bool start, const sIconCode& iconCode) override;
    void suspendAnimations() override;
    void resumeAnimations() override;

    // The plain pointer gives no ownership, so a caller must not keep it beyond this view's life.
    WXCloud* clouds() const { return m_pCloud.get(); }

protected:
    void layoutSubviews() override;

private:
    // Set during construction and not replaced afterwards.
    std::shared_ptr<WXCloud> m_pCloud;
};
