#pragma once

#include "platform/accessibility/AccessibleObjects.h"

#include <memory>
#include <string>

namespace zx {

// The program on the desktop's accessibility bus (AT-SPI2), spoken over
// D-Bus with GIO: a toolkit that draws its own views needs no more than the
// bus's interfaces, and ATK would want an object of its own for every view.
//
// start() looks for the bus the way every toolkit does (AT_SPI_BUS_ADDRESS,
// else org.a11y.Bus.GetAddress on the session bus, which has the session
// bus start the launcher when none runs), connects, serves
// AccessibleObjects under /org/a11y/atspi/accessible and embeds its root in
// the desktop's registry. The launcher's name is watched: when it goes, so
// does the program; when it comes back, the program joins its new bus and
// is embedded again. Without a session bus or an accessibility bus nothing
// happens and nothing is logged past a line of debug output.
//
// Calls arrive on a thread of the bus's own and are answered on the main
// loop from the live views, then sent back from there. The keyboard focus
// moving, the screens' AccessibilityNotice and the views' new names go out
// as the bus's events (focused state, children changed, window activated,
// an announcement, the accessible name changed).
class AccessibilityBus {
public:
    explicit AccessibilityBus(std::string applicationName);
    ~AccessibilityBus();
    AccessibilityBus(const AccessibilityBus&) = delete;
    AccessibilityBus& operator=(const AccessibilityBus&) = delete;

    // On the main thread; returns at once, the connection is made in the background.
    void start();
    // Where the desktop shows the program's screen (AccessibleObjects::setPlacement).
    void setPlacement(AccessibleObjects::PlacementSource source);
    // Whether the root is embedded in the registry (main thread; for tests
    // and a start-up line).
    bool isRegistered() const;

private:
    struct Connection;
    struct MainSide;

    std::shared_ptr<MainSide> m_main;
    std::shared_ptr<Connection> m_connection;
};

}
