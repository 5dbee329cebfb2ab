#pragma once

#include "screen-parts/IWeatherImage.h"

#include "platform/ui/ImageView.h"

#include <memory>

// The plain, motionless picture of a weather code: the icon of every code
// without an animation (fog, haze, wind, alerts, unknown codes).
class WXStatic : public zx::View, public IWeatherImage {
public:
    WXStatic(const zx::Rect& frame, int type, const sIconCode& iconCode);
    ~WXStatic() override;

    static std::shared_ptr<WXStatic> create(const zx::Rect& frame, int type, const sIconCode& iconCode)
    {
        return std::make_shared<WXStatic>(frame, type, iconCode);
    }

    void startAnimation(bool start, const sIconCode& iconCode) override;
    void suspendAnimations() override { }
    void resumeAnimations() override { }
    void setScale(float scale) override;

    const sIconCode& iconCode() const { return m_pCode; }
    zx::ImageView* picture() const { return m_pImage.get(); }

protected:
    void layoutSubviews() override;

private:
    void setupLayout();

    int m_ewa { kNone };
    sIconCode m_pCode;
    std::shared_ptr<zx::ImageView> m_pImage;
    float m_fScale { 1.0f };
};
