/*
 * Runs a page curl transition on a view and freezes it part way by stopping the layer's clock. The
 * way up starts the full transition and a timer; when the timer fires, the layer's speed drops to
 * 0 and the delegate hears that the curl is done. The way down restarts the clock, runs the
 * opposite transition and shifts the layer's time so that only the remaining part plays. Settings
 * and delegate are read from the layer's key-value store whenever they are needed.
 */
#include "controls/PartialCurl.h"

#include "platform/layers/MediaTiming.h"
#include "platform/runtime/Timer.h"
#include "platform/views/View.h"

using namespace zx;

namespace {

constexpr double kDefaultDuration = 0.4;
constexpr double kDefaultPercent = 0.45;
constexpr const char* kCurlUpAnimation = "partialPageCurlUp";
constexpr const char* kCurlDownAnimation = "partialPageCurlDown";

// The callbacks hold the view weakly: a view that went away curls no more.
std::weak_ptr<View> weakView(View& view)
{
    return view.weak_from_this();
}

}

void PartialCurl::setPartialCurlDelegate(View& view, UIViewPartialCurlDelegate* delegate)
{
    // The layer stores a bare pointer, so the delegate must stay alive until it is replaced or
    // cleared with null.
    view.layer().setValue(kDelegateKey, delegate);
}

UIViewPartialCurlDelegate* PartialCurl::partialCurlDelegate(const View& view)
{
    return view.layer().valueForKeyAs<UIViewPartialCurlDelegate*>(kDelegateKey).value_or(nullptr);
}

double PartialCurl::partialCurlDuration(const View& view)
{
    return view.layer().valueForKeyAs<double>(kDurationKey).value_or(kDefaultDuration);
}

double PartialCurl::partialCurlPercent(const View& view)
{
    return view.layer().valueForKeyAs<double>(kPercentKey).value_or(kDefaultPercent);
}

void PartialCurl::animationPartialCurlUp(View& view)
{
    double duration = partialCurlDuration(view);
    view.setAlpha(0);
    auto weak = weakView(view);
    View::beginAnimations(kCurlUpAnimation);
    View::setAnimationDuration(duration);
    View::setAnimationsEnabled(false);
    View::setAnimationWillStartSelector([weak](const std::string& animationID, void*) {
        if (auto self = weak.lock())
            animationPartialCurlWillStart(*self, animationID);
    });
    View::setAnimationsEnabled(true);
    View::setAnimationTransition(ViewAnimationTransition::CurlUp, &view, true);
    View::commitAnimations();
    // With the defaults this fires after 0.45 * 0.4 = 0.18 s, while the 0.4 s transition is still
    // running.
    Timer::scheduled(partialCurlPercent(view) * duration, false, [weak] {
        if (auto self = weak.lock())
            animationPartialCurlJustStarted(*self);
    });
}

void PartialCurl::animationPartialCurlDown(View& view)
{
    // The held curl is still attached to a layer whose speed is 0; without removing it and
    // restoring the speed, the new transition would not advance.
    view.layer().removeAllAnimations();
    view.layer().setSpeed(1);
    view.setAlpha(1);
    auto weak = weakView(view);
    View::beginAnimations(kCurlDownAnimation);
    View::setAnimationDuration(partialCurlDuration(view));
    View::setAnimationsEnabled(false);
    View::setAnimationWillStartSelector([weak](const std::string& animationID, void*) {
        if (auto self = weak.lock())
            animationPartialCurlWillStart(*self, animationID);
    });
    View::setAnimationDidStopSelector([weak](const std::string&, bool, void*) {
        auto self = weak.lock();
        if (!self)
            return;
        if (auto* delegate = partialCurlDelegate(*self))
            delegate->partialCurlAnimationDidFinish(self.get(), kAnimationPartialCurlDown);
    });
    View::setAnimationsEnabled(true);
    View::setAnimationTransition(ViewAnimationTransition::CurlDown, &view, true);
    View::commitAnimations();
}

void PartialCurl::animationPartialCurlWillStart(View& view, const std::string& animationID)
{
    auto* delegate = partialCurlDelegate(view);
    if (animationID == kCurlUpAnimation) {
        if (delegate)
            delegate->partialCurlAnimationWillStart(&view, kAnimationPartialCurlUp);
        return;
    }
    if (delegate)
        delegate->partialCurlAnimationWillStart(&view, kAnimationPartialCurlDown);
    // The way down starts from the point at which the way up was held.
    Layer& layer = view.layer();
    // With the defaults this skips 0.55 * 0.4 = 0.22 s, which leaves 0.18 s to play, as long as
    // the way up ran.
    layer.setTimeOffset(layer.timeOffset() + (1 - partialCurlPercent(view)) * partialCurlDuration(view));
}

void PartialCurl::animationPartialCurlJustStarted(View& view)
{
    Layer& layer = view.layer();
    // The layer's time has to be read while its clock still runs; at speed 0 the offset alone
    // decides which moment of the animation is shown.
    layer.setTimeOffset(layer.convertTime(currentMediaTime(), nullptr) + 0.01);
    layer.setSpeed(0);
    // The way up has no did-stop callback, so its finish is reported here, when the hold begins.
    if (auto* delegate = partialCurlDelegate(view))
        delegate->partialCurlAnimationDidFinish(&view, kAnimationPartialCurlUp);
}
