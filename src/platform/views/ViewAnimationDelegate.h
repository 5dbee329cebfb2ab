#pragma once

#include <string>

namespace zx {

// Told when a named animation block starts and stops, when no selector closures are given.
class ViewAnimationDelegate {
public:
    virtual ~ViewAnimationDelegate() = default;
    virtual void animationWillStart(const std::string& animationID, void* context) { }
    virtual void animationDidStop(const std::string& animationID, bool finished, void* context) { }
};

}
