#pragma once

#include "platform/layers/GradientLayer.h"
#include "platform/views/View.h"

#include <memory>

// The band behind the tide curve while the sun is up: sun yellow at the top
// fading to black at the bottom, at the size the view had when it was made.
class UISunLayerView : public zx::View {
public:
    explicit UISunLayerView(const zx::Rect& frame = {});
    ~UISunLayerView() override;
    static std::shared_ptr<UISunLayerView> create(const zx::Rect& frame = {})
    {
        return std::make_shared<UISunLayerView>(frame);
    }
    static constexpr zx::Color bandColor() { return zx::Color::fromRGB8(255, 208, 70); }

    zx::GradientLayer* m_gradient() const { return m_gradient_.get(); }

private:
    std::shared_ptr<zx::GradientLayer> m_gradient_;
};
