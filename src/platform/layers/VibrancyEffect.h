#pragma once

#include "platform/layers/BlurEffect.h"

#include "platform/color/Color.h"

#include <memory>

namespace zx {

// Content that lets the blurred backdrop shine through it, for text and
// glyphs laid over a blur of the given style.
class VibrancyEffect {
public:
    explicit VibrancyEffect(std::shared_ptr<BlurEffect> blur, double opacity = 0.7)
        : m_blur(std::move(blur))
        , m_opacity(opacity)
    { }
    static std::shared_ptr<VibrancyEffect> effectForBlurEffect(std::shared_ptr<BlurEffect> blur)
    {
        return std::make_shared<VibrancyEffect>(std::move(blur));
    }
    // The looks of text on a panel over the desktop: a main one and a fainter secondary one.
    static std::shared_ptr<VibrancyEffect> panelPrimaryEffect()
    {
        return std::make_shared<VibrancyEffect>(BlurEffect::effectWithStyle(BlurEffectStyle::Dark), 0.85);
    }
    static std::shared_ptr<VibrancyEffect> panelSecondaryEffect()
    {
        return std::make_shared<VibrancyEffect>(BlurEffect::effectWithStyle(BlurEffectStyle::Dark), 0.55);
    }

    const std::shared_ptr<BlurEffect>& blurEffect() const { return m_blur; }
    // How much of the content shows over the backdrop.
    double opacity() const { return m_opacity; }

private:
    std::shared_ptr<BlurEffect> m_blur;
    double m_opacity { 0.7 };
};

}
