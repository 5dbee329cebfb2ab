#pragma once

#include "platform/ui/NavigationController.h"

// The navigation controller around the map's layer options: when it goes,
// its first screen stops reporting changes to a page that may be gone too.
class UINavigationControllerX : public zx::NavigationController {
public:
    using zx::NavigationController::NavigationController;
    ~UINavigationControllerX() override;
};
