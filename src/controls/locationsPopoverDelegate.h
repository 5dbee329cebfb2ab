#pragma once

#include <optional>
#include <string>

// Told what the user picked in a list popover: the location list reports a
// location's unique identifier (nothing for its extra first row), the sound
// picker the number of the chosen row.
class locationsPopoverDelegate {
public:
    virtual ~locationsPopoverDelegate() = default;
    virtual void selectedLocation(const std::optional<std::string>&) { }
    virtual void selectedIndex(int) { }
};
