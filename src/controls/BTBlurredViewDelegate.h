#pragma once

#include "platform/gfx/Image.h"

#include <optional>

class BTBlurredView;

// What the owner of a blurred view may decide about its look. Every answer is
// optional: std::nullopt means "no answer", so the view uses its own default.
class BTBlurredViewDelegate {
public:
    virtual ~BTBlurredViewDelegate() = default;
    // The picture to show for the cut-out snapshot; a nullptr answer keeps the view's old content.
    virtual std::optional<zx::ImagePtr> blurImageForBlurredView(BTBlurredView&, const zx::ImagePtr&)
    {
        return std::nullopt;
    }
    // The style of the system blur: 0 extra light, 1 light, 2 dark.
    virtual std::optional<int> getHardwareBlurEffectStyle() { return std::nullopt; }
    // A picture to blur instead of the snapshot of the background view.
    virtual std::optional<zx::ImagePtr> customBackgroundForBlurredView(BTBlurredView&) { return std::nullopt; }
};
