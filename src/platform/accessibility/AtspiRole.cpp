/*
 * Looks up the number and name under which the accessibility bus knows a view's role. The pairs
 * sit in a compile-time table that is scanned row by row, and the first row doubles as the answer
 * for a role without a row. The program's own root object gets its pair from a separate function,
 * since no row holds it.
 */
#include "platform/accessibility/AtspiRole.h"

#include <array>
#include <utility>

namespace zx {

namespace {

    // A container without a role of its own is never exposed; were one
    // asked for, it reads as a panel.
    constexpr std::array kRoles {
        std::pair { AccessibilityRole::None, AtspiRole { 39, "panel" } },
        std::pair { AccessibilityRole::Label, AtspiRole { 29, "label" } },
        std::pair { AccessibilityRole::PushButton, AtspiRole { 43, "push button" } },
        std::pair { AccessibilityRole::ToggleButton, AtspiRole { 62, "toggle button" } },
        std::pair { AccessibilityRole::CheckBox, AtspiRole { 7, "check box" } },
        std::pair { AccessibilityRole::Slider, AtspiRole { 51, "slider" } },
        std::pair { AccessibilityRole::SpinButton, AtspiRole { 52, "spin button" } },
        std::pair { AccessibilityRole::TextEntry, AtspiRole { 79, "entry" } },
        std::pair { AccessibilityRole::Table, AtspiRole { 55, "table" } },
        std::pair { AccessibilityRole::TableCell, AtspiRole { 56, "table cell" } },
        std::pair { AccessibilityRole::ListItem, AtspiRole { 32, "list item" } },
        std::pair { AccessibilityRole::PageTab, AtspiRole { 37, "page tab" } },
        std::pair { AccessibilityRole::PageTabList, AtspiRole { 38, "page tab list" } },
        std::pair { AccessibilityRole::Image, AtspiRole { 27, "image" } },
        std::pair { AccessibilityRole::Dialog, AtspiRole { 16, "dialog" } },
        std::pair { AccessibilityRole::PopupMenu, AtspiRole { 41, "popup menu" } },
        std::pair { AccessibilityRole::Frame, AtspiRole { 23, "frame" } },
        std::pair { AccessibilityRole::Heading, AtspiRole { 83, "heading" } },
    };

} // namespace

AtspiRole AtspiRole::of(AccessibilityRole role)
{
    for (const auto& [each, atspi] : kRoles) {
        if (each == role)
            return atspi;
    }
    // Relies on the None row staying first: a role missing from the table then reads as 39,
    // "panel", so reordering the rows would change this fallback.
    return kRoles.front().second;
}

AtspiRole AtspiRole::application()
{
    // The name points to a string literal, so copies of the result stay valid for the whole run.
    return { 75, "application" };
}

}
