#pragma once

#include "platform/gfx/Rect.h"

#include <gio/gio.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace zx {

class View;

// The program's objects on the accessibility bus, answered from the live
// view tree on the main thread (AccessibilityTree decides what is exposed).
// The root (kRootPath) is the application, its children the shown windows;
// every exposed view is kPathPrefix + its accessibility id, a path that stays
// the view's for its life. Serves org.a11y.atspi.Accessible, Application
// (the root), Component, Action (a click, as ViewActivation makes it), Text
// (labels and fields), Value (sliders and steppers) and Selection (tables'
// cells, tab lists' tabs, picked by a click as the mouse would), and their
// properties through org.freedesktop.DBus.Properties.
class AccessibleObjects {
public:
    static constexpr const char* kRootPath = "/org/a11y/atspi/accessible/root";
    static constexpr const char* kPathPrefix = "/org/a11y/atspi/accessible/";

    struct Reply {
        GVariant* value { nullptr }; // floating; a tuple
        std::string errorName {};
        std::string errorText {};
    };

    // Where the desktop shows the program's screen: the top-left corner of
    // the desktop window in screen pixels, and screen pixels per point.
    // Readers get places in pixels: on the screen, in the desktop window, or
    // from the parent's corner, as each call asks.
    struct Placement {
        Point origin {};
        double scale { 1 };
    };
    using PlacementSource = std::function<Placement()>;

    explicit AccessibleObjects(std::string applicationName);

    // Asked on every call that gives or takes a place, so that a moved
    // window is followed (main thread); none: the screen at (0, 0), one
    // pixel a point.
    void setPlacement(PlacementSource source) { m_placement = std::move(source); }

    // Our unique name on the bus, and the desktop's root that embeds ours.
    void setBusName(std::string name) { m_busName = std::move(name); }
    void setDesktop(std::string name, std::string path);

    Reply call(const std::string& path, const std::string& interface, const std::string& method, GVariant* parameters);

    // The object path of an exposed view (nullptr: the root); the view is
    // known by it from then on.
    std::string pathOf(const View* view);
    // (bus name, path), the bus's reference to an object.
    GVariant* reference(const View* view);
    // What the reader calls the object (nullptr: the root): a window without
    // a name of its own goes by the program's.
    std::string name(const View* view) const;
    // The interfaces the object at a path implements (the root's too).
    std::vector<std::string> interfacesOf(const View* view) const;

private:
    struct Target {
        bool found { false };
        View* view { nullptr }; // nullptr with found: the root
    };

    Target resolve(const std::string& path);
    Reply accessibleCall(const Target& target, const std::string& method, GVariant* parameters);
    Reply componentCall(View& view, const std::string& method, GVariant* parameters);
    Reply actionCall(View& view, const std::string& method, GVariant* parameters);
    Reply textCall(View& view, const std::string& method, GVariant* parameters);
    // A rectangle of the view's own in the reader's coordinates (screen,
    // window or parent, as the call names them), in pixels.
    Rect placed(View& view, const Rect& local, std::uint32_t coordinates) const;
    // A rectangle in screen points (AccessibilityTree::screenRect's) in the
    // reader's coordinates; a point of the reader's back in screen points.
    Rect toReader(const Rect& screenPoints, std::uint32_t coordinates, const View* parent) const;
    Point fromReader(Point point, std::uint32_t coordinates, const View* parent) const;
    Placement placement() const;
    // Where a character of the view's text is drawn (the view's bounds when
    // it does not say); nullopt past the text.
    std::optional<Rect> characterRect(View& view, int offset, int count) const;
    Reply selectionCall(View& view, const std::string& method, GVariant* parameters);
    // The container's child at a place, when it is one a click selects.
    View* selectableChild(View& container, int index) const;
    Reply propertiesCall(const Target& target, const std::string& method, GVariant* parameters);
    GVariant* property(const Target& target, const std::string& interface, const std::string& name);
    std::vector<View*> children(const View* view) const;
    GVariant* parentReference(const View* view);
    GVariant* states(const View* view) const;
    View* elementAt(View& within, double x, double y);
    void forgetGoneViews();

    std::string m_applicationName;
    std::string m_busName;
    std::string m_desktopName;
    std::string m_desktopPath;
    std::int32_t m_applicationId { 0 };
    PlacementSource m_placement;
    std::unordered_map<std::uint64_t, std::weak_ptr<View>> m_views;
};

}
