#pragma once

namespace zx {

class ActionSheet;

// Hears what becomes of an action sheet; indexes are those of its buttons.
class ActionSheetDelegate {
public:
    virtual ~ActionSheetDelegate() = default;
    virtual void actionSheetClickedButtonAtIndex(ActionSheet& actionSheet, int buttonIndex) { }
    virtual void actionSheetCancel(ActionSheet& actionSheet) { }
    virtual void willPresentActionSheet(ActionSheet& actionSheet) { }
    virtual void didPresentActionSheet(ActionSheet& actionSheet) { }
    virtual void actionSheetWillDismissWithButtonIndex(ActionSheet& actionSheet, int buttonIndex) { }
    virtual void actionSheetDidDismissWithButtonIndex(ActionSheet& actionSheet, int buttonIndex) { }
};

}
