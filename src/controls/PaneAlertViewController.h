#pragma once

#include "platform/ui/ViewController.h"

// The overlay window's root: a clear view that holds the dialog.
class PaneAlertViewController : public zx::ViewController {
public:
    void loadView() override;
    // Sizes the dialog (its last subview) to fit and centres it on whole points.
    void layoutDialog();
};
