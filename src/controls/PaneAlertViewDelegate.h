#pragma once

class PaneAlertView;

// Told about the dialog's buttons and its dismissal; every operation is optional.
class PaneAlertViewDelegate {
public:
    virtual ~PaneAlertViewDelegate() = default;
    virtual void alertViewClickedButtonAtIndex(PaneAlertView&, int) { }
    virtual void alertViewCancel(PaneAlertView&) { }
    virtual void alertViewWillDismissWithButtonIndex(PaneAlertView&, int) { }
    virtual void alertViewDidDismissWithButtonIndex(PaneAlertView&, int) { }
};
