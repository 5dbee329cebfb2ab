#pragma once

#include "platform/gfx/Image.h"

#include <memory>

namespace zx {

// The appearance a transition starts from: a picture of the layer drawn at
// once, or the pixels the layer showed on the last frame, which the next
// frame copies off the screen before it draws over them (so that the input
// that starts a transition does not wait for a picture of a whole page).
struct TransitionStart {
    ImagePtr drawn;
    // Filled in by the next frame.
    std::shared_ptr<ImagePtr> fromScreen;

    ImagePtr picture() const { return drawn ? drawn : fromScreen ? *fromScreen : nullptr; }
};

}
