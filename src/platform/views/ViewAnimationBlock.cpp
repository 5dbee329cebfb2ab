/*
 * Turns property changes made inside an animation block into layer animations, and tells the
 * block's listener when they start and end. Open blocks sit on one shared stack: `push` opens a
 * block, `commit` pops it and calls `start`. `animate` and `start` count `m_pending` up for each
 * animation they add, with the block as its delegate, and `animationDidStop` counts it down. Once
 * the block is committed and the count is back at zero, `finish` sends the closing notices a
 * single time.
 */
#include "platform/views/ViewAnimationBlock.h"

#include "platform/layers/AnimationScheduler.h"
#include "platform/layers/BasicAnimation.h"
#include "platform/layers/Compositor.h"
#include "platform/layers/Layer.h"
#include "platform/layers/Transition.h"
#include "platform/views/View.h"

#include "platform/base/NoDestructor.h"

#include <utility>
#include <vector>

namespace zx {

namespace {

    // Never destroyed: a view let go while the static objects go may still
    // ask for the innermost block.
    std::vector<std::shared_ptr<ViewAnimationBlock>>& stack()
    {
        static NoDestructor<std::vector<std::shared_ptr<ViewAnimationBlock>>> blocks;
        return *blocks;
    }

    // A value outside the four named curves, which the four-bit field read in `setOptions` can
    // hold, matches no case and ends up as ease-in-ease-out.
    MediaTimingFunction timingFor(ViewAnimationCurve curve)
    {
        switch (curve) {
        case ViewAnimationCurve::EaseIn:
            return MediaTimingFunction::functionWithName(MediaTimingFunction::Name::EaseIn);
        case ViewAnimationCurve::EaseOut:
            return MediaTimingFunction::functionWithName(MediaTimingFunction::Name::EaseOut);
        case ViewAnimationCurve::Linear:
            return MediaTimingFunction::functionWithName(MediaTimingFunction::Name::Linear);
        case ViewAnimationCurve::EaseInOut:
            break;
        }
        return MediaTimingFunction::functionWithName(MediaTimingFunction::Name::EaseInEaseOut);
    }

    const char* kBlockKey = "zx.viewAnimationBlock";

}

bool& ViewAnimationBlock::enabled()
{
    static bool on = true;
    return on;
}

ViewAnimationBlock* ViewAnimationBlock::innermost()
{
    return stack().empty() ? nullptr : stack().back().get();
}

ViewAnimationBlock* ViewAnimationBlock::current()
{
    // Disabling hides the open block from callers but leaves it on the stack, so `commit` still
    // finds and starts it.
    return enabled() ? innermost() : nullptr;
}

void ViewAnimationBlock::push(std::shared_ptr<ViewAnimationBlock> block)
{
    stack().push_back(std::move(block));
}

void ViewAnimationBlock::commit()
{
    if (stack().empty())
        return;
    // The local copy may be the last owner once the stack lets go, and `start` needs a living
    // owner for `shared_from_this`.
    auto block = stack().back();
    stack().pop_back();
    block->start();
}

// Timing settings are copied, while name, context, start date, delegate and closures are not, so
// an inner block doesn't repeat the outer one's notices.
std::shared_ptr<ViewAnimationBlock> ViewAnimationBlock::nested() const
{
    auto inner = std::make_shared<ViewAnimationBlock>();
    inner->duration = duration;
    inner->delay = delay;
    inner->curve = curve;
    inner->repeatCount = repeatCount;
    inner->autoreverses = autoreverses;
    inner->beginFromCurrentState = beginFromCurrentState;
    return inner;
}

void ViewAnimationBlock::setOptions(unsigned options)
{
    // These two flags are overwritten either way, so a missing bit clears an inherited value. The
    // repeat count is touched when its bit is set and otherwise stays.
    beginFromCurrentState = options & ViewAnimationOptionBeginFromCurrentState;
    autoreverses = options & ViewAnimationOptionAutoreverse;
    if (options & ViewAnimationOptionRepeat)
        repeatCount = Animation::repeatForever;
    // Options without curve bits give 0, ease-in-out, whatever was inherited. `3 << 16` gives 3,
    // linear.
    curve = ViewAnimationCurve((options >> 16) & 0xf);
}

void ViewAnimationBlock::animate(
    Layer& layer, LayerProperty property, const AnimationValue& from, const AnimationValue& to)
{
    const std::string keyPath = keyPathOf(property);
    // A second change of the same property in this block replaces the first quietly.
    if (auto previous = layer.animationForKey(keyPath)) {
        // Without its delegate the replaced animation can't report an interrupted stop, which
        // would turn `m_allFinished` false. Its place in the count goes too, as its stop will no
        // longer lower it. An animation of another block keeps its delegate.
        if (previous->delegate() == this) {
            previous->setDelegate(nullptr);
            --m_pending;
        }
    }
    auto animation = BasicAnimation::animating(property);
    animation->setFromValue(from);
    animation->setToValue(to);
    animation->setDuration(duration);
    animation->setTimingFunction(timingFor(curve));
    animation->setRepeatCount(repeatCount);
    animation->setAutoreverses(autoreverses);
    // A start date wins over the delay. At local time 10 with a delay of 0.5 and no date, the
    // animation begins at 10.5.
    double begin = startDate ? layer.convertTime(*startDate, nullptr) : layer.localTime() + delay;
    if (begin > layer.localTime()) {
        animation->setBeginTime(begin);
        // The layer already holds the new value, so until the begin time comes the backwards fill
        // shows the old one.
        animation->setFillMode(FillMode::Backwards);
    }
    animation->setDelegate(this);
    // The animations own their block, so a layer that goes away mid-flight takes the block with it.
    animation->setValue(kBlockKey, shared_from_this());
    ++m_pending;
    layer.addAnimation(animation, keyPath);
}

void ViewAnimationBlock::setTransition(ViewAnimationTransition transition, View* view)
{
    if (!view || transition == ViewAnimationTransition::None)
        return;
    // Held weakly: if the layer is gone by commit, `start` skips the transition.
    m_transitionLayer = view->layerPtr();
    // The old look is taken at this call, so changes that should be part of the transition belong
    // after it.
    m_transitionBefore = Compositor::transitionStart(view->layer());
    switch (transition) {
    case ViewAnimationTransition::FlipFromLeft:
        m_transitionType = int(Transition::Type::Flip);
        m_transitionSubtype = int(Transition::Subtype::FromLeft);
        break;
    case ViewAnimationTransition::FlipFromRight:
        m_transitionType = int(Transition::Type::Flip);
        m_transitionSubtype = int(Transition::Subtype::FromRight);
        break;
    case ViewAnimationTransition::CurlUp:
        m_transitionType = int(Transition::Type::PageCurl);
        break;
    case ViewAnimationTransition::CurlDown:
        m_transitionType = int(Transition::Type::PageUnCurl);
        break;
    case ViewAnimationTransition::None:
        break;
    }
}

void ViewAnimationBlock::setTransitionOptions(unsigned options, View* view)
{
    static const ViewAnimationTransition byCode[] = { ViewAnimationTransition::None,
        ViewAnimationTransition::FlipFromLeft, ViewAnimationTransition::FlipFromRight, ViewAnimationTransition::CurlUp,
        ViewAnimationTransition::CurlDown };
    unsigned code = (options >> 20) & 0xf;
    // Codes 0 to 4 index the table, and 0 leaves the block without a change. Code 5 is a fade, 6 a
    // flip from the top, and whatever is higher a flip from the bottom: `6 << 20` gives code 6.
    if (code <= 4) {
        setTransition(byCode[code], view);
        return;
    }
    if (!view)
        return;
    m_transitionLayer = view->layerPtr();
    m_transitionBefore = Compositor::transitionStart(view->layer());
    if (code == 5) {
        m_transitionType = int(Transition::Type::Fade);
    } else {
        m_transitionType = int(Transition::Type::Flip);
        m_transitionSubtype = int(code == 6 ? Transition::Subtype::FromTop : Transition::Subtype::FromBottom);
    }
}

void ViewAnimationBlock::start()
{
    // Until this is set, animations that stop lower the count without finishing the block, which
    // may still gain others.
    m_committed = true;
    // A type of -1 means no transition was asked for.
    if (auto layer = m_transitionLayer.lock(); layer && m_transitionType >= 0) {
        auto transition = Transition::animation();
        transition->setType(Transition::Type(m_transitionType));
        transition->setSubtype(Transition::Subtype(m_transitionSubtype));
        transition->setDuration(duration);
        transition->setTimingFunction(timingFor(curve));
        transition->setRepeatCount(repeatCount);
        transition->setAutoreverses(autoreverses);
        if (delay > 0)
            transition->setBeginTime(layer->localTime() + delay);
        transition->setDelegate(this);
        transition->setValue(kBlockKey, shared_from_this());
        ++m_pending;
        layer->addTransition(transition, "transition", m_transitionBefore);
    }
    if (m_pending == 0) {
        // Nothing moves: the notices still come, from the next frame.
        auto self = shared_from_this();
        // No animation owns the block here, so the captured pointer keeps it alive until the
        // scheduler has run the closure.
        AnimationScheduler::shared().enqueue([self] {
            self->sendWillStart();
            self->finish();
        });
    }
}

// Each animation of the block reports its start, but the flag lets the first one through alone.
// The closure takes precedence over the delegate.
void ViewAnimationBlock::sendWillStart()
{
    if (m_willStartSent)
        return;
    m_willStartSent = true;
    if (willStart)
        willStart(name, context);
    else if (delegate)
        delegate->animationWillStart(name, context);
}

void ViewAnimationBlock::animationDidStart(Animation&)
{
    sendWillStart();
}

void ViewAnimationBlock::animationDidStop(Animation& animation, bool finished)
{
    animation.setDelegate(nullptr);
    // One interrupted animation makes the whole block report false, even if the others ran to
    // their end.
    if (!finished)
        m_allFinished = false;
    // The count drops before the commit check, so early stops are counted as well. With two
    // animations it goes 2, 1, 0, and the second stop finishes the block.
    if (--m_pending <= 0 && m_committed)
        finish();
}

void ViewAnimationBlock::finish()
{
    if (m_finished)
        return;
    m_finished = true;
    // Makes sure a start notice comes before the stop notice even if no animation reported its
    // start.
    sendWillStart();
    // An animation left filling on its layer still owns this block: what the
    // notices captured must not live on with it.
    willStart = nullptr;
    auto stopped = std::exchange(didStop, nullptr);
    auto done = std::exchange(completion, nullptr);
    if (stopped)
        stopped(name, m_allFinished, context);
    else if (delegate)
        delegate->animationDidStop(name, m_allFinished, context);
    if (done)
        done(m_allFinished);
}

}
