/*
 * Queues callbacks for a transition and runs each queue in the order added, emptying it as it
 * goes.
 */
#include "platform/ui/TransitionCoordinator.h"

namespace zx {

bool TransitionCoordinator::animateAlongsideTransition(
    std::function<void()> animation, std::function<void()> completion)
{
    if (animation)
        m_animations.push_back(std::move(animation));
    if (completion)
        m_completions.push_back(std::move(completion));
    return true;
}

void TransitionCoordinator::runAnimations()
{
    // Taken out first, so a callback that adds another does not change the vector being looped
    // over.
    auto animations = std::move(m_animations);
    m_animations.clear();
    for (auto& fn : animations)
        fn();
}

void TransitionCoordinator::runCompletions()
{
    auto completions = std::move(m_completions);
    m_completions.clear();
    for (auto& fn : completions)
        fn();
}

}
