#pragma once

#include "platform/base/DeviceProfile.h"
#include "platform/gfx/Rect.h"

namespace zx {

// The display the windows fill, as the device profile describes it: its size
// in points as held, pixels per point, idiom and orientation.
class Screen {
public:
    static Screen& mainScreen();

    Rect bounds() const;
    double scale() const;
    double nativeScale() const;
    Rect nativeBounds() const;
    DeviceProfile::Idiom idiom() const { return m_profile.idiom(); }
    DeviceProfile::Orientation orientation() const { return m_profile.orientation(); }
    double statusBarHeight() const { return m_profile.statusBarHeight(); }
    const DeviceProfile& profile() const { return m_profile; }

    // Takes the current device profile again (after a change of device or orientation).
    void refresh();
    // Turns the device: the profile's orientation changes and every window is resized to the new bounds.
    void setOrientation(DeviceProfile::Orientation orientation);

private:
    Screen();

    DeviceProfile m_profile;
};

}
