#pragma once

#include "platform/views/View.h"

#include <memory>
#include <string>
#include <vector>

namespace zx {

class Window;

// What the platform's alert dialog and action sheet share: a list of titled
// buttons in a box shown above everything in a dimmed window of its own,
// pressed with a finger, and the show and dismiss sequence. The dialog keeps
// itself alive while it is on screen.
class ModalDialogView : public View {
public:
    explicit ModalDialogView(const Rect& frame = {});
    ~ModalDialogView() override;

    int addButtonWithTitle(std::string title);
    std::string buttonTitleAtIndex(int index) const;
    int numberOfButtons() const { return int(m_buttons.size()); }
    int cancelButtonIndex() const { return m_cancelIndex; }
    void setCancelButtonIndex(int index) { m_cancelIndex = index; }
    bool isVisible() const { return m_overlay != nullptr; }

    void dismissWithClickedButtonIndex(int index, bool animated);
    // Escape presses the cancel button (or a notice's only button).
    bool handleEscape() override;
    // The rectangle of a button, in the dialog's coordinates (empty when there is no such button).
    Rect buttonRect(int index) const;

    AccessibilityRole accessibilityRole() const override { return AccessibilityRole::Dialog; }

protected:
    static constexpr double kFadeDuration = 0.2;

    // Shows the dialog: the subclass places it (layoutDialog) in the screen's bounds.
    void present(bool animated);
    // Sets the dialog's frame and m_buttonRects for a screen of that size.
    virtual void layoutDialog(const Rect& screen) = 0;
    virtual void drawButtonTitle(int index, const Rect& rect, bool pressed);
    // A finger lifted outside the dialog.
    virtual void tappedOutside() { }

    virtual void notifyClicked(int index) = 0;
    virtual void notifyWillPresent() = 0;
    virtual void notifyDidPresent() = 0;
    virtual void notifyWillDismiss(int index) = 0;
    virtual void notifyDidDismiss(int index) = 0;

    void drawRect(const Rect& rect) override;
    void touchesBegan(const TouchSet& touches, const Event* event) override;
    void touchesMoved(const TouchSet& touches, const Event* event) override;
    void touchesEnded(const TouchSet& touches, const Event* event) override;
    void touchesCancelled(const TouchSet& touches, const Event* event) override;

    int buttonAt(Point p) const;
    // As a finger lifted on the button: the delegate hears the click, then the dialog goes.
    void click(int index);
    // The order the buttons are laid out in, by index.
    virtual std::vector<int> displayOrder() const;

    std::vector<std::string> m_buttons;
    std::vector<Rect> m_buttonRects;
    int m_cancelIndex { -1 };
    int m_destructiveIndex { -1 };

private:
    void removeOverlay();

    std::shared_ptr<Window> m_overlay;
    std::shared_ptr<ModalDialogView> m_keepAlive;
    int m_pressed { -1 };
    bool m_dismissing { false };
};

}
