#pragma once

#include "screen-parts/IPrecipitationEmitter.h"
#include "screen-parts/IWeatherImage.h"

#include "platform/views/View.h"

#include <memory>

// The rain or snow part of an icon: one emitter, started at the intensity of
// the kind (3 rain, 4 snow, 7 slight rain).
class UIRainSnow : public zx::View, public IWeatherImage {
public:
    UIRainSnow(const zx::Rect& frame, int type, const sIconCode& iconCode);
    ~UIRainSnow() override;

    void startAnimation(bool start, const sIconCode& iconCode) override;
    void suspendAnimations() override { }
    void resumeAnimations() override { }
    void setScale(float) override { }

    int kind() const { return m_ewa; }
    const sIconCode& iconCode() const { return m_pCode; }
    zx::View* emitterView() const;

protected:
    void layoutSubviews() override;

private:
    std::shared_ptr<zx::View> m_pSnow;
    std::shared_ptr<zx::View> m_pRain;
    IPrecipitationEmitter* m_emitter { nullptr };
    int m_ewa { kRain };
    sIconCode m_pCode;
};
