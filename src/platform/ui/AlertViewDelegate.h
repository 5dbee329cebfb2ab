#pragma once

namespace zx {

class AlertView;

// Hears what becomes of an alert dialog; indexes are those of its buttons.
class AlertViewDelegate {
public:
    virtual ~AlertViewDelegate() = default;
    virtual void alertViewClickedButtonAtIndex(AlertView& alertView, int buttonIndex) { }
    virtual void alertViewCancel(AlertView& alertView) { }
    virtual void willPresentAlertView(AlertView& alertView) { }
    virtual void didPresentAlertView(AlertView& alertView) { }
    virtual void alertViewWillDismissWithButtonIndex(AlertView& alertView, int buttonIndex) { }
    virtual void alertViewDidDismissWithButtonIndex(AlertView& alertView, int buttonIndex) { }
};

}
