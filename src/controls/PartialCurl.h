#pragma once

#include <string>

namespace zx {
class View;
}

// Told before and after each half of a partial page curl, with the view and
// "kAnimationPartialCurlUp" or "kAnimationPartialCurlDown".
class UIViewPartialCurlDelegate {
public:
    virtual ~UIViewPartialCurlDelegate() = default;
    virtual void partialCurlAnimationWillStart(zx::View* view, const std::string& animation) { }
    virtual void partialCurlAnimationDidFinish(zx::View* view, const std::string& animation) { }
};

// Curls any view up like a page, holds the curl part of the way so that what
// lies beneath shows, and later curls it down again. The delegate, duration and
// stopping fraction live on the view's layer, so any view can curl.
class PartialCurl {
public:
    static constexpr const char* kAnimationPartialCurlUp = "kAnimationPartialCurlUp";
    static constexpr const char* kAnimationPartialCurlDown = "kAnimationPartialCurlDown";
    static constexpr const char* kDelegateKey = "kUIViewPartialCurlDelegate";
    static constexpr const char* kDurationKey = "kUIViewPartialCurlDuration";
    static constexpr const char* kPercentKey = "kUIViewPartialCurlPercent";

    static void setPartialCurlDelegate(zx::View& view, UIViewPartialCurlDelegate* delegate);
    static UIViewPartialCurlDelegate* partialCurlDelegate(const zx::View& view);
    // Seconds of a whole curl (0.4 unless set on the layer).
    static double partialCurlDuration(const zx::View& view);
    // The fraction of the curl at which it is held (0.45 unless set on the layer).
    static double partialCurlPercent(const zx::View& view);

    static void animationPartialCurlUp(zx::View& view);
    static void animationPartialCurlDown(zx::View& view);

private:
    static void animationPartialCurlWillStart(zx::View& view, const std::string& animationID);
    static void animationPartialCurlJustStarted(zx::View& view);
};
