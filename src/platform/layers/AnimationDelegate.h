#pragma once

namespace zx {

class Animation;

// Told when an animation on a layer begins and when it ends: finished is false
// when it was removed or replaced before its active time was over.
class AnimationDelegate {
public:
    virtual ~AnimationDelegate() = default;

    virtual void animationDidStart(Animation& animation) { }
    virtual void animationDidStop(Animation& animation, bool finished) { }
};

}
