#pragma once

// For tests: the device a test runs on. The sizes cached from the device and
// the main screen follow each change.

#include "settings/cfgService.h"

#include "platform/base/DeviceProfile.h"
#include "platform/ui/Screen.h"

#include <optional>

// The device changed: what was cached from the old one goes.
inline void deviceChanged()
{
    cfgService::resetDeviceCaches();
    zx::Screen::mainScreen().refresh();
}

// The program runs on a device of this screen class from now on.
inline void useDevice(zx::DeviceProfile::ScreenClass screen)
{
    zx::DeviceProfile::setCurrent(zx::DeviceProfile(screen));
    deviceChanged();
}

// The same for as long as `slot` holds the device.
inline void useDevice(std::optional<zx::ScopedDeviceProfile>& slot, zx::DeviceProfile profile)
{
    slot.reset();
    slot.emplace(std::move(profile));
    deviceChanged();
}
