#pragma once

#include "platform/gfx/Image.h"
#include "platform/layers/BlurEffect.h"
#include "platform/layers/Layer.h"

#include <cstdint>

namespace zx {

// A layer that shows what has been drawn beneath it so far, blurred by one
// of the blur presets; nothing of its own.
//
// The blur is kept with the pixels it was made of: while the pixels under
// the layer are the same (a page slides beside it, or it is drawn again for
// a change above it), the kept blur is drawn instead of being made anew.
// All layers together keep at most kMostKeptBytes, the blurs drawn last.
class BackdropLayer : public Layer {
public:
    static std::shared_ptr<BackdropLayer> layer() { return std::make_shared<BackdropLayer>(); }
    ~BackdropLayer() override;

    std::optional<BlurEffectStyle> blurStyle() const { return m_style; }
    // nullopt: shows nothing (a vibrancy container).
    void setBlurStyle(std::optional<BlurEffectStyle> style);

    // How many blurs all backdrops have made, and the bytes they keep.
    static uint64_t blursMade();
    static size_t keptBytes();
    static constexpr size_t kMostKeptBytes = size_t(8) << 20;

protected:
    void drawDirectContent(GraphicsContext& context, double mediaTime) override;
    bool hasDirectContent() const override { return m_style.has_value(); }
    std::optional<Rect> directContentArea() const override { return bounds(); }
    bool drawsOntoBackdrop() const override { return m_style.has_value(); }

private:
    void forgetKept();

    std::optional<BlurEffectStyle> m_style;
    // The pixels last blurred, and their blur.
    ImagePtr m_keptUnder;
    ImagePtr m_keptBlur;
};

}
