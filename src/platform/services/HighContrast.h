#pragma once

#include <memory>

namespace zx {

// The desktop's high-contrast preference, from the settings portal: GNOME's
// org.gnome.desktop.a11y.interface "high-contrast", and
// org.freedesktop.appearance "contrast" (1: higher contrast) where the
// portal has it; either one on turns it on. Each is read with ReadOne, or
// with the older Read from a portal that lacks ReadOne. Without a portal,
// GNOME's setting itself. Read once when first asked and followed while
// running (the portal's SettingChanged, the setting's change), on a thread
// of its own; asking never waits for the bus after the first read. No
// portal and no such setting: off.
class HighContrast {
public:
    // Posted on the main thread when the preference changes while running:
    // what was drawn by it is drawn again.
    static constexpr const char* kChangedNotification = "ZXHighContrastChanged";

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
