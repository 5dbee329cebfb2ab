#pragma once

#include "platform/ui/ModalDialogView.h"

#include <string>
#include <vector>

namespace zx {

class ActionSheetDelegate;

// The platform's action sheet: a choice of actions rising from the bottom of
// the screen. The destructive button, when given, is button 0 (in red), the
// others follow, and the cancel button comes last, set apart. A tap outside
// the sheet counts as its cancel button on a pad; on a phone it does nothing.
class ActionSheet : public ModalDialogView {
public:
    static constexpr double kButtonHeight = 57;

    ActionSheet(std::string title, ActionSheetDelegate* delegate, std::string cancelButtonTitle,
        std::string destructiveButtonTitle, std::vector<std::string> otherButtonTitles);
    static std::shared_ptr<ActionSheet> create(std::string title, ActionSheetDelegate* delegate,
        std::string cancelButtonTitle = {}, std::string destructiveButtonTitle = {},
        std::vector<std::string> otherButtonTitles = {})
    {
        return std::make_shared<ActionSheet>(std::move(title), delegate, std::move(cancelButtonTitle),
            std::move(destructiveButtonTitle), std::move(otherButtonTitles));
    }

    const std::string& title() const { return m_title; }
    void setTitle(std::string title);
    ActionSheetDelegate* delegate() const { return m_delegate; }
    void setDelegate(ActionSheetDelegate* delegate) { m_delegate = delegate; }
    int destructiveButtonIndex() const { return m_destructiveIndex; }
    int firstOtherButtonIndex() const;

    void showInView(View* view);
    void showFromRect(const Rect& rect, View* view, bool animated);

protected:
    void layoutDialog(const Rect& screen) override;
    void drawRect(const Rect& rect) override;
    void tappedOutside() override;

    void notifyClicked(int index) override;
    void notifyWillPresent() override;
    void notifyDidPresent() override;
    void notifyWillDismiss(int index) override;
    void notifyDidDismiss(int index) override;

private:
    double titleHeight() const;

    std::string m_title;
    ActionSheetDelegate* m_delegate { nullptr };
};

}
