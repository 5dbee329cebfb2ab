#pragma once

#include "platform/ui/ModalDialogView.h"

#include <string>
#include <vector>

namespace zx {

class AlertViewDelegate;

// The platform's alert dialog: a title, a message and buttons in a box in the
// middle of the dimmed screen. The cancel button, when given, is button 0 and
// the others follow in order; two buttons stand side by side, more are
// stacked with the cancel button last. Views added to the dialog lie in its
// box's coordinates (a progress indicator under the message, say).
class AlertView : public ModalDialogView {
public:
    static constexpr double kWidth = 284;

    AlertView(std::string title, std::string message, AlertViewDelegate* delegate, std::string cancelButtonTitle,
        std::vector<std::string> otherButtonTitles);
    static std::shared_ptr<AlertView> create(std::string title, std::string message, AlertViewDelegate* delegate,
        std::string cancelButtonTitle = {}, std::vector<std::string> otherButtonTitles = {})
    {
        return std::make_shared<AlertView>(
            std::move(title), std::move(message), delegate, std::move(cancelButtonTitle), std::move(otherButtonTitles));
    }

    const std::string& title() const { return m_title; }
    void setTitle(std::string title);
    const std::string& message() const { return m_message; }
    void setMessage(std::string message);
    AlertViewDelegate* delegate() const { return m_delegate; }
    void setDelegate(AlertViewDelegate* delegate) { m_delegate = delegate; }
    // The first button that is not the cancel button, or -1.
    int firstOtherButtonIndex() const;

    void show();

protected:
    void layoutDialog(const Rect& screen) override;
    void drawRect(const Rect& rect) override;
    std::vector<int> displayOrder() const override;

    void notifyClicked(int index) override;
    void notifyWillPresent() override;
    void notifyDidPresent() override;
    void notifyWillDismiss(int index) override;
    void notifyDidDismiss(int index) override;

private:
    double textHeight() const;

    std::string m_title;
    std::string m_message;
    AlertViewDelegate* m_delegate { nullptr };
};

}
