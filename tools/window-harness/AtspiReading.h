#pragma once

// What the window tests read through the accessibility client library, as a
// screen reader reads a program: the application in the registry, its
// elements with their roles and names.

#ifdef ZX_HAVE_ATSPI

#include "window-harness/WindowHarness.h"

#include <atspi/atspi.h>

#include <memory>
#include <string>
#include <vector>

namespace zx::atspi_reading {

struct Element {
    std::string role;
    std::string name;
    std::shared_ptr<AtspiAccessible> object;
};

inline std::shared_ptr<AtspiAccessible> own(AtspiAccessible* object)
{
    return std::shared_ptr<AtspiAccessible>(object, [](AtspiAccessible* each) {
        if (each)
            g_object_unref(each);
    });
}

// The text of a string the library hands over, freed.
inline std::string text(gchar* owned)
{
    std::string copy = owned ? owned : "";
    g_free(owned);
    return copy;
}

// The application named so among the registry's children, once it is there.
inline std::shared_ptr<AtspiAccessible> findApplication(const std::string& name, double seconds)
{
    std::shared_ptr<AtspiAccessible> found;
    waitUntil(
        [&] {
            auto desktop = own(atspi_get_desktop(0));
            gint count = atspi_accessible_get_child_count(desktop.get(), nullptr);
            for (gint i = 0; i < count && !found; ++i) {
                auto child = own(atspi_accessible_get_child_at_index(desktop.get(), i, nullptr));
                if (child && text(atspi_accessible_get_name(child.get(), nullptr)) == name)
                    found = child;
            }
            return found != nullptr;
        },
        seconds);
    return found;
}

// Every element under `object`, depth first, in the order a reader walks.
inline void collect(AtspiAccessible* object, std::vector<Element>& out, int depth = 0)
{
    gint count = atspi_accessible_get_child_count(object, nullptr);
    for (gint i = 0; i < count && depth < 40; ++i) {
        auto child = own(atspi_accessible_get_child_at_index(object, i, nullptr));
        if (!child)
            continue;
        out.push_back({ text(atspi_accessible_get_role_name(child.get(), nullptr)),
            text(atspi_accessible_get_name(child.get(), nullptr)), child });
        collect(child.get(), out, depth + 1);
    }
}

inline std::string describe(const std::vector<Element>& all)
{
    std::string out;
    for (const auto& each : all)
        out += each.role + " \"" + each.name + "\"\n";
    return out;
}

} // namespace zx::atspi_reading

#endif
