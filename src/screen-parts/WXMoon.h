#pragma once

#include "screen-parts/UISunMoon.h"

// A glowing moon with the shadow of its phase laid over it (mirrored south of
// the equator).
class WXMoon : public UISunMoon {
public:
    WXMoon(const zx::Rect& frame, int type, const sIconCode& iconCode);
    ~WXMoon() override;

    static std::shared_ptr<WXMoon> create(const zx::Rect& frame, int type, const sIconCode& iconCode)
    {
        return std::make_shared<WXMoon>(frame, type, iconCode);
    }

    void startAnimation(bool start, const sIconCode& iconCode) override;
    void setScale(float scale) override;

    zx::ImageView* phaseMask() const { return m_pMask.get(); }
    // The icon set of the phase pictures for a record: 7 south of the equator, else 6.
    static int phaseIconSet(const sIconCode& iconCode);

protected:
    void layoutSubviews() override;

private:
    std::shared_ptr<zx::ImageView> m_pMask;
};
