#pragma once

#include "platform/views/View.h"

#include "platform/base/DeviceProfile.h"

#include <memory>
#include <vector>

namespace zx {

class GestureRecognizer;
class ViewController;

// The root of a view tree on the screen. Windows stack by level (alerts above
// the normal level); one of them is the key window. The window routes touches
// to the views they land on and to the gesture recognisers on the way.
class Window : public View {
public:
    static constexpr double levelNormal = 0;
    static constexpr double levelStatusBar = 1000;
    static constexpr double levelAlert = 2000;

    explicit Window(const Rect& frame);
    ~Window() override;

    static std::shared_ptr<Window> create(const Rect& frame) { return std::make_shared<Window>(frame); }
    // Every window on screen, bottom to top.
    static std::vector<Window*> windows();
    // Their layers, bottom to top: what a host's compositor draws.
    static std::vector<Layer*> rootLayers();
    static Window* keyWindow();
    // Offers a wheel turn at a screen point to the view under it in the
    // topmost window that has one there, then to its superviews; answers
    // whether one of them took it. Hosts call it from their event dispatch.
    static bool dispatchWheel(Point screenPoint, double notchesX, double notchesY);
    // Offers the desktop's Escape to the shown windows, topmost first, until
    // one takes it; answers whether one did. Hosts call it for an Escape that
    // no text input and no program key handler took.
    static bool dispatchEscape();

    double windowLevel() const { return m_level; }
    void setWindowLevel(double level);
    bool isKeyWindow() const { return keyWindow() == this; }
    void makeKeyWindow();
    // Makes the window key and shows it above the windows of its level.
    void makeKeyAndVisible();
    void setHidden(bool hidden) override;

    ViewController* rootViewController() const { return m_rootViewController.get(); }
    void setRootViewController(std::shared_ptr<ViewController> controller);

    // Escape goes to the topmost shown view that takes it (a popover's
    // backdrop), then to the root controller's chain (ViewController::handleEscape).
    bool handleEscape() override;

    // A new size (the host window resized, the device turned) reaches the root
    // controller, and what it presents, through the rotation and size-transition
    // callbacks; the orientation is the screen's when the size is the screen's,
    // else the one the shape suggests.
    void setFrame(const Rect& frame) override;
    // Whether the screens on show let the interface turn to the orientation.
    static bool interfaceCanRotateTo(DeviceProfile::Orientation orientation);

    // Delivers the touches of one moment; touches whose phase is Began are routed by hit test first.
    void sendEvent(const Event& event);

    AccessibilityRole accessibilityRole() const override { return AccessibilityRole::Frame; }

protected:
    void layoutSubviews() override;
    const Window* asWindow() const override { return this; }

private:
    DeviceProfile::Orientation orientationForSize(Size size) const;
    void layoutPresentedViews();
    void deliverToRecognizers(const Event& event, TouchPhase phase, const TouchSet& touches);
    void deliverToViews(const Event& event, TouchPhase phase, const TouchSet& touches);

    double m_level { levelNormal };
    std::shared_ptr<ViewController> m_rootViewController;
};

}
