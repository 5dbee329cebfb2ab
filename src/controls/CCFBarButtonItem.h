#pragma once

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"

#include <functional>
#include <memory>

// A toolbar button that shows only an image. It keeps its target alive for as
// long as it lives, and a tap on its button runs the action on that target
// with the button as the sender.
class CCFBarButtonItem : public zx::BarButtonItem {
public:
    using TargetAction = std::function<void(zx::Button& sender)>;

    CCFBarButtonItem(zx::ImagePtr image, std::shared_ptr<void> target, TargetAction action);
    ~CCFBarButtonItem();

    template<typename T>
    static std::shared_ptr<CCFBarButtonItem> create(
        zx::ImagePtr image, std::shared_ptr<T> target, void (T::*action)(zx::Button& sender))
    {
        T* raw = target.get();
        return std::make_shared<CCFBarButtonItem>(
            std::move(image), std::move(target), [raw, action](zx::Button& sender) { (raw->*action)(sender); });
    }

    const std::shared_ptr<void>& originalTarget() const { return m_originalTarget; }
    zx::Button* button() const { return m_button.get(); }

private:
    std::shared_ptr<void> m_originalTarget;
    TargetAction m_targetAction;
    std::shared_ptr<zx::Button> m_button;
};
