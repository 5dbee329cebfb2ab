#pragma once

#include <functional>
#include <vector>

namespace zx {

// Handed to the size-transition callbacks: changes given to
// animateAlongsideTransition run with the transition's own animation, and the
// completions run once it has ended.
class TransitionCoordinator {
public:
    explicit TransitionCoordinator(double duration)
        : m_duration(duration)
    { }

    double transitionDuration() const { return m_duration; }
    bool animateAlongsideTransition(std::function<void()> animation, std::function<void()> completion = {});

    // Run by whoever drives the transition.
    void runAnimations();
    void runCompletions();

private:
    double m_duration { 0 };
    std::vector<std::function<void()>> m_animations;
    std::vector<std::function<void()>> m_completions;
};

}
