#pragma once

namespace zx {
class ViewController;
}

// How the location list (and the settings screens) tell the screen that showed
// them that they closed. The main screen implements it; `screen` is the closing
// screen, or none when the report comes from a screen the receiver did not
// present (nothing is dismissed then).
class PreferencesViewControllerDelegate {
public:
    virtual ~PreferencesViewControllerDelegate() = default;
    virtual void preferencesViewControllerDidFinish(zx::ViewController* screen) = 0;
    virtual void preferencesViewControllerDidFinishWithRestart(zx::ViewController* screen) = 0;
    // A page of 0 or more becomes the current location.
    virtual void preferencesViewControllerDidFinishEx(zx::ViewController* screen, bool update, int goPage) = 0;
    virtual void preferencesViewControllerDidFinishWithPage(zx::ViewController* screen, int goPage) = 0;
    // Reloads every location and closes the screen.
    virtual void preferencesViewControllerDidFinishWithReload(zx::ViewController* screen) = 0;
};
