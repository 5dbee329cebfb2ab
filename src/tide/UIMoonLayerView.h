#pragma once

#include "platform/layers/GradientLayer.h"
#include "platform/views/View.h"

#include <memory>

// The band behind the tide curve while the moon is up: moon grey at the top
// fading to black at the bottom, at the size the view had when it was made.
class UIMoonLayerView : public zx::View {
public:
    explicit UIMoonLayerView(const zx::Rect& frame = {});
    ~UIMoonLayerView() override;
    static std::shared_ptr<UIMoonLayerView> create(const zx::Rect& frame = {})
    {
        return std::make_shared<UIMoonLayerView>(frame);
    }
    static constexpr zx::Color bandColor() { return zx::Color::fromRGB8(147, 149, 152); }

    zx::GradientLayer* m_gradient() const { return m_gradient_.get(); }

private:
    std::shared_ptr<zx::GradientLayer> m_gradient_;
};
