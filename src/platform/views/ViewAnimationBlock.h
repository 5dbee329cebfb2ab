#pragma once

#include "platform/layers/AnimationDelegate.h"
#include "platform/layers/AnimationValue.h"
#include "platform/layers/LayerProperty.h"
#include "platform/layers/TransitionStart.h"
#include "platform/views/ViewAnimationDelegate.h"
#include "platform/views/ViewAnimationOptions.h"

#include "platform/gfx/Image.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zx {

class Layer;
class View;

// One animation block in the making or running: its settings, the property
// animations it added and the notices it owes when the last of them ends.
// Blocks nest; the innermost one open takes the changes. Once committed, a
// block lives as long as the animations it added (they own it), so it goes
// with the layers it animates instead of outliving them.
class ViewAnimationBlock final : public AnimationDelegate, public std::enable_shared_from_this<ViewAnimationBlock> {
public:
    std::string name;
    void* context { nullptr };
    double duration { 0.2 };
    double delay { 0 };
    std::optional<double> startDate;
    ViewAnimationCurve curve { ViewAnimationCurve::EaseInOut };
    double repeatCount { 0 };
    bool autoreverses { false };
    bool beginFromCurrentState { false };
    ViewAnimationDelegate* delegate { nullptr };
    std::function<void(const std::string&, void*)> willStart;
    std::function<void(const std::string&, bool, void*)> didStop;
    std::function<void(bool)> completion;

    // The innermost open block while animations are enabled, else nullptr.
    static ViewAnimationBlock* current();
    static ViewAnimationBlock* innermost();
    static void push(std::shared_ptr<ViewAnimationBlock> block);
    // Takes the innermost block off and starts it.
    static void commit();
    static bool& enabled();

    // A block with the settings an inner block inherits from this one.
    std::shared_ptr<ViewAnimationBlock> nested() const;
    void setOptions(unsigned options);

    // Animates a layer property from a value to the one just set.
    void animate(Layer& layer, LayerProperty property, const AnimationValue& from, const AnimationValue& to);
    // Plays a transition on the view's layer from its look now to its look when the block has run.
    void setTransition(ViewAnimationTransition transition, View* view);
    void setTransitionOptions(unsigned options, View* view);

    void animationDidStart(Animation& animation) override;
    void animationDidStop(Animation& animation, bool finished) override;

private:
    void start();
    void sendWillStart();
    void finish();

    int m_pending { 0 };
    bool m_allFinished { true };
    bool m_committed { false };
    bool m_willStartSent { false };
    bool m_finished { false };
    std::weak_ptr<Layer> m_transitionLayer;
    int m_transitionType { -1 };
    int m_transitionSubtype { 0 };
    TransitionStart m_transitionBefore;
};

}
