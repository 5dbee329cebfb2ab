#pragma once

#include <memory>

namespace zx {

// The desktop's high-contrast preference: the settings portal's
// org.freedesktop.appearance "contrast" (1: higher contrast), else GNOME's
// org.gnome.desktop.a11y.interface "high-contrast". Read once when first
// asked and followed while running (the portal's SettingChanged, the
// setting's change), on a thread of its own; asking never waits for the bus
// after the first read. No portal and no such setting: off.
class HighContrast {
public:
    // Any thread.
    static bool isOn();
    // Forgets what was read and stops following, so that the next question
    // reads again (tests, on a new private bus).
    static void reset();

private:
    struct Watcher;
    static std::shared_ptr<Watcher>& watcher();
};

}
