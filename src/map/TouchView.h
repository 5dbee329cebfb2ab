#pragma once

#include "platform/views/View.h"

#include <functional>

// A full-size container that hears of every touch before the views inside
// it: each hit test that does not land on a button (also one that lands on
// nothing) calls the hook, then the hit view gets the touch as usual.
class TouchView : public zx::View {
public:
    using Hook = std::function<void()>;

    explicit TouchView(const zx::Rect& frame)
        : zx::View(frame)
    { }

    const Hook& callAtHitTest() const { return m_callAtHitTest; }
    void setCallAtHitTest(Hook hook) { m_callAtHitTest = std::move(hook); }

    zx::View* hitTest(zx::Point point, const zx::Event* event) override;

private:
    Hook m_callAtHitTest;
};
