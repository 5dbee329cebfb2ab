#pragma once

#include "platform/layers/BlurEffect.h"
#include "platform/layers/Layer.h"

namespace zx {

// A layer that shows what has been drawn beneath it so far, blurred by one
// of the blur presets; nothing of its own.
class BackdropLayer : public Layer {
public:
    static std::shared_ptr<BackdropLayer> layer() { return std::make_shared<BackdropLayer>(); }

    std::optional<BlurEffectStyle> blurStyle() const { return m_style; }
    // nullopt: shows nothing (a vibrancy container).
    void setBlurStyle(std::optional<BlurEffectStyle> style);

protected:
    void drawDirectContent(GraphicsContext& context, double mediaTime) override;
    bool hasDirectContent() const override { return m_style.has_value(); }
    std::optional<Rect> directContentArea() const override { return bounds(); }
    bool drawsOntoBackdrop() const override { return m_style.has_value(); }

private:
    std::optional<BlurEffectStyle> m_style;
};

}
