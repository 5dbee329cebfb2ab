#pragma once

#include "platform/views/AccessibilityRole.h"

#include <cstdint>

namespace zx {

// A view's role as the accessibility bus numbers and names it (the numbers
// and names are the bus protocol's, fixed by it).
struct AtspiRole {
    std::uint32_t number { 0 };
    const char* name { "" };

    static AtspiRole of(AccessibilityRole role);
    // The program itself, the root of its tree.
    static AtspiRole application();
};

// The states the bus knows by number (its protocol's), those a view can have.
enum class AtspiState : std::uint32_t {
    Active = 1,
    Checked = 4,
    Editable = 7,
    Enabled = 8,
    Focusable = 11,
    Focused = 12,
    Modal = 16,
    Selectable = 22,
    Selected = 23,
    Sensitive = 24,
    Showing = 25,
    SingleLine = 26,
    Visible = 30,
};

}
