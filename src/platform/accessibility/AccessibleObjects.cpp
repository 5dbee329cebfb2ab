#include "platform/accessibility/AccessibleObjects.h"

#include "platform/accessibility/AtspiRole.h"

#include "platform/ui/AccessibilityTree.h"
#include "platform/ui/KeyboardFocus.h"
#include "platform/ui/ViewActivation.h"
#include "platform/ui/Window.h"

#include "platform/base/GLibHandles.h"
#include "platform/base/Utf8.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace zx {

namespace {

    constexpr const char* kAccessible = "org.a11y.atspi.Accessible";
    constexpr const char* kApplication = "org.a11y.atspi.Application";
    constexpr const char* kComponent = "org.a11y.atspi.Component";
    constexpr const char* kAction = "org.a11y.atspi.Action";
    constexpr const char* kText = "org.a11y.atspi.Text";
    constexpr const char* kValue = "org.a11y.atspi.Value";
    constexpr const char* kSelection = "org.a11y.atspi.Selection";
    constexpr const char* kNullPath = "/org/a11y/atspi/null";
    constexpr const char* kProperties = "org.freedesktop.DBus.Properties";
    constexpr const char* kUnknownObject = "org.freedesktop.DBus.Error.UnknownObject";
    constexpr const char* kUnknownMethod = "org.freedesktop.DBus.Error.UnknownMethod";
    constexpr const char* kInvalidArgs = "org.freedesktop.DBus.Error.InvalidArgs";
    constexpr const char* kClickAction = "click";
    // The bus's "widget" layer, where every control of a window lies.
    constexpr std::uint32_t kWidgetLayer = 3;
    constexpr std::uint32_t kParentCoordinates = 2;
    // Views are swept for ones that went away when this many more are known.
    constexpr size_t kSweepEvery = 512;

    AccessibleObjects::Reply reply(GVariant* value)
    {
        return { value };
    }
    AccessibleObjects::Reply failure(const char* name, std::string text)
    {
        return { nullptr, name, std::move(text) };
    }

    GVariant* tupleOf(GVariant* value)
    {
        return g_variant_new_tuple(&value, 1);
    }

    bool hasText(const View& view)
    {
        auto role = view.accessibilityRole();
        return role == AccessibilityRole::Label || role == AccessibilityRole::TextEntry;
    }

    bool hasSelection(const View& view)
    {
        auto role = view.accessibilityRole();
        return role == AccessibilityRole::Table || role == AccessibilityRole::PageTabList;
    }

    bool isSelectable(const View& view)
    {
        auto role = view.accessibilityRole();
        return role == AccessibilityRole::TableCell || role == AccessibilityRole::PageTab;
    }

    bool hasAction(const View& view)
    {
        return view.isAccessibilityFocusable();
    }

    GVariant* extents(const Rect& r)
    {
        return g_variant_new("(iiii)", int(std::lround(r.minX())), int(std::lround(r.minY())),
            int(std::lround(r.width())), int(std::lround(r.height())));
    }

    // The bus counts text in characters, not bytes.
    std::vector<char32_t> codePoints(std::string_view text)
    {
        std::vector<char32_t> points;
        while (!text.empty()) {
            char32_t each = 0;
            std::size_t used = utf8DecodeFirst(text, each);
            if (used == 0)
                break;
            points.push_back(each);
            text.remove_prefix(used);
        }
        return points;
    }

    // A text's characters from..to (to -1: the end).
    std::string characters(const std::string& text, int from, int to)
    {
        auto points = codePoints(text);
        int count = int(points.size());
        from = std::clamp(from, 0, count);
        to = to < 0 ? count : std::clamp(to, from, count);
        std::string part;
        for (int i = from; i < to; ++i)
            part += utf8Encode(points[size_t(i)]);
        return part;
    }

} // namespace

AccessibleObjects::AccessibleObjects(std::string applicationName)
    : m_applicationName(std::move(applicationName))
{ }

void AccessibleObjects::setDesktop(std::string name, std::string path)
{
    m_desktopName = std::move(name);
    m_desktopPath = std::move(path);
}

std::string AccessibleObjects::pathOf(const View* view)
{
    if (!view)
        return kRootPath;
    std::uint64_t id = view->accessibilityId();
    if (m_views.size() >= kSweepEvery && !m_views.contains(id))
        forgetGoneViews();
    m_views[id] = const_cast<View*>(view)->weak_from_this();
    return kPathPrefix + std::to_string(id);
}

void AccessibleObjects::forgetGoneViews()
{
    std::erase_if(m_views, [](const auto& entry) { return entry.second.expired(); });
}

GVariant* AccessibleObjects::reference(const View* view)
{
    return g_variant_new("(so)", m_busName.c_str(), pathOf(view).c_str());
}

AccessibleObjects::Target AccessibleObjects::resolve(const std::string& path)
{
    if (path == kRootPath)
        return { true, nullptr };
    std::string prefix = kPathPrefix;
    if (path.rfind(prefix, 0) != 0)
        return {};
    // Only a path as pathOf writes it: "1a", "01" or "+1" name no object.
    std::string_view digits = std::string_view(path).substr(prefix.size());
    std::uint64_t id = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), id);
    if (error != std::errc {} || end != digits.data() + digits.size() || std::to_string(id) != digits)
        return {};
    auto it = m_views.find(id);
    if (it == m_views.end())
        return {};
    auto view = it->second.lock();
    // A view that left its window is gone for the reader too.
    if (!view || !view->window())
        return {};
    return { true, view.get() };
}

std::vector<std::string> AccessibleObjects::interfacesOf(const View* view) const
{
    if (!view)
        return { kAccessible, kApplication };
    std::vector<std::string> list { kAccessible, kComponent };
    if (hasAction(*view))
        list.push_back(kAction);
    if (hasText(*view))
        list.push_back(kText);
    if (view->accessibilityValue())
        list.push_back(kValue);
    if (hasSelection(*view))
        list.push_back(kSelection);
    return list;
}

std::vector<View*> AccessibleObjects::children(const View* view) const
{
    if (view)
        return AccessibilityTree::children(*view);
    auto windows = AccessibilityTree::windows();
    return std::vector<View*>(windows.begin(), windows.end());
}

GVariant* AccessibleObjects::parentReference(const View* view)
{
    if (!view)
        return g_variant_new(
            "(so)", m_desktopName.c_str(), m_desktopPath.empty() ? "/org/a11y/atspi/null" : m_desktopPath.c_str());
    View* parent = AccessibilityTree::parent(*view);
    return reference(parent);
}

std::string AccessibleObjects::name(const View* view) const
{
    if (!view)
        return m_applicationName;
    std::string own = AccessibilityTree::name(*view);
    if (own.empty() && view->accessibilityRole() == AccessibilityRole::Frame)
        return m_applicationName;
    return own;
}

GVariant* AccessibleObjects::states(const View* view) const
{
    std::uint32_t words[2] = { 0, 0 };
    auto set = [&words](AtspiState state) {
        auto bit = static_cast<std::uint32_t>(state);
        words[bit / 32] |= 1u << (bit % 32);
    };
    if (view) {
        bool exposed = AccessibilityTree::isExposed(*view);
        if (exposed) {
            set(AtspiState::Showing);
            set(AtspiState::Visible);
        }
        if (view->isAccessibilityEnabled()) {
            set(AtspiState::Enabled);
            set(AtspiState::Sensitive);
        }
        if (view->isAccessibilityFocusable())
            set(AtspiState::Focusable);
        if (KeyboardFocus::shared().focused() == view)
            set(AtspiState::Focused);
        if (view->isAccessibilityChecked())
            set(AtspiState::Checked);
        if (view->isAccessibilitySelected())
            set(AtspiState::Selected);
        if (view->accessibilityRole() == AccessibilityRole::TableCell)
            set(AtspiState::Selectable);
        if (view->accessibilityViewIsModal())
            set(AtspiState::Modal);
        if (view->accessibilityRole() == AccessibilityRole::TextEntry) {
            set(AtspiState::Editable);
            set(AtspiState::SingleLine);
        }
        if (view->accessibilityRole() == AccessibilityRole::Frame && Window::keyWindow() == view)
            set(AtspiState::Active);
    }
    GVariantBuilder builder;
    g_variant_builder_init(&builder, G_VARIANT_TYPE("au"));
    g_variant_builder_add(&builder, "u", words[0]);
    g_variant_builder_add(&builder, "u", words[1]);
    return g_variant_builder_end(&builder);
}

AccessibleObjects::Reply AccessibleObjects::call(
    const std::string& path, const std::string& interface, const std::string& method, GVariant* parameters)
{
    Target target = resolve(path);
    if (!target.found)
        return failure(kUnknownObject, "no such object: " + path);
    if (interface == kProperties)
        return propertiesCall(target, method, parameters);
    if (interface == kAccessible)
        return accessibleCall(target, method, parameters);
    if (interface == kApplication && !target.view) {
        if (method == "GetLocale")
            return reply(g_variant_new("(s)", ""));
        if (method == "GetApplicationBusAddress")
            return reply(g_variant_new("(s)", ""));
    }
    if (target.view && interface == kComponent)
        return componentCall(*target.view, method, parameters);
    if (target.view && interface == kAction && hasAction(*target.view))
        return actionCall(*target.view, method, parameters);
    if (target.view && interface == kText && hasText(*target.view))
        return textCall(*target.view, method, parameters);
    if (target.view && interface == kSelection && hasSelection(*target.view))
        return selectionCall(*target.view, method, parameters);
    return failure(kUnknownMethod, interface + "." + method + " is not answered here");
}

AccessibleObjects::Reply AccessibleObjects::accessibleCall(
    const Target& target, const std::string& method, GVariant* parameters)
{
    View* view = target.view;
    if (method == "GetChildAtIndex") {
        gint32 index = 0;
        g_variant_get(parameters, "(i)", &index);
        auto list = children(view);
        if (index < 0 || size_t(index) >= list.size())
            return failure(kInvalidArgs, "no child " + std::to_string(index));
        return reply(tupleOf(reference(list[size_t(index)])));
    }
    if (method == "GetChildren") {
        GVariantBuilder builder;
        g_variant_builder_init(&builder, G_VARIANT_TYPE("a(so)"));
        for (View* child : children(view))
            g_variant_builder_add_value(&builder, reference(child));
        return reply(tupleOf(g_variant_builder_end(&builder)));
    }
    if (method == "GetIndexInParent") {
        if (!view)
            return reply(g_variant_new("(i)", -1));
        View* parent
            = view->accessibilityRole() == AccessibilityRole::Frame ? nullptr : AccessibilityTree::parent(*view);
        auto siblings = children(parent);
        auto at = std::find(siblings.begin(), siblings.end(), view);
        return reply(g_variant_new("(i)", at == siblings.end() ? -1 : int(at - siblings.begin())));
    }
    if (method == "GetRole") {
        auto role = view ? AtspiRole::of(view->accessibilityRole()) : AtspiRole::application();
        return reply(g_variant_new("(u)", role.number));
    }
    if (method == "GetRoleName" || method == "GetLocalizedRoleName") {
        auto role = view ? AtspiRole::of(view->accessibilityRole()) : AtspiRole::application();
        return reply(g_variant_new("(s)", role.name));
    }
    if (method == "GetState")
        return reply(tupleOf(states(view)));
    if (method == "GetAttributes")
        return reply(tupleOf(g_variant_new_array(G_VARIANT_TYPE("{ss}"), nullptr, 0)));
    if (method == "GetRelationSet")
        return reply(tupleOf(g_variant_new_array(G_VARIANT_TYPE("(ua(so))"), nullptr, 0)));
    if (method == "GetApplication")
        return reply(tupleOf(reference(nullptr)));
    if (method == "GetInterfaces") {
        GVariantBuilder builder;
        g_variant_builder_init(&builder, G_VARIANT_TYPE("as"));
        for (const auto& each : interfacesOf(view))
            g_variant_builder_add(&builder, "s", each.c_str());
        return reply(tupleOf(g_variant_builder_end(&builder)));
    }
    return failure(kUnknownMethod, std::string(kAccessible) + "." + method + " is not answered here");
}

View* AccessibleObjects::elementAt(View& within, double x, double y)
{
    auto list = AccessibilityTree::children(within);
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        if (!AccessibilityTree::screenRect(**it).contains(Point(x, y)))
            continue;
        View* deeper = elementAt(**it, x, y);
        return deeper ? deeper : *it;
    }
    return nullptr;
}

AccessibleObjects::Reply AccessibleObjects::componentCall(View& view, const std::string& method, GVariant* parameters)
{
    Rect shown = AccessibilityTree::screenRect(view);
    if (method == "GetExtents" || method == "GetPosition" || method == "GetSize") {
        std::uint32_t coordinates = 0;
        if (method != "GetSize")
            g_variant_get_child(parameters, 0, "u", &coordinates);
        View* parent = AccessibilityTree::parent(view);
        if (coordinates == kParentCoordinates && parent) {
            Rect origin = AccessibilityTree::screenRect(*parent);
            shown = shown.offsetBy(-origin.minX(), -origin.minY());
        }
        if (method == "GetExtents")
            return reply(tupleOf(extents(shown)));
        if (method == "GetPosition")
            return reply(g_variant_new("(ii)", int(std::lround(shown.minX())), int(std::lround(shown.minY()))));
        return reply(g_variant_new("(ii)", int(std::lround(shown.width())), int(std::lround(shown.height()))));
    }
    if (method == "Contains" || method == "GetAccessibleAtPoint") {
        gint32 x = 0, y = 0;
        std::uint32_t coordinates = 0;
        g_variant_get(parameters, "(iiu)", &x, &y, &coordinates);
        if (method == "Contains")
            return reply(g_variant_new("(b)", shown.contains(Point(x, y))));
        View* found = elementAt(view, x, y);
        if (!found)
            return reply(g_variant_new("((so))", "", "/org/a11y/atspi/null"));
        return reply(tupleOf(reference(found)));
    }
    if (method == "GetLayer")
        return reply(g_variant_new("(u)", kWidgetLayer));
    if (method == "GetMDIZOrder")
        return reply(g_variant_new("(n)", gint16(0)));
    if (method == "GetAlpha")
        return reply(g_variant_new("(d)", view.alpha()));
    if (method == "GrabFocus") {
        bool focusable = view.isAccessibilityFocusable();
        if (focusable)
            KeyboardFocus::shared().focus(&view);
        return reply(g_variant_new("(b)", focusable));
    }
    return failure(kUnknownMethod, std::string(kComponent) + "." + method + " is not answered here");
}

AccessibleObjects::Reply AccessibleObjects::actionCall(View& view, const std::string& method, GVariant* parameters)
{
    if (method == "GetActions") {
        GVariantBuilder builder;
        g_variant_builder_init(&builder, G_VARIANT_TYPE("a(sss)"));
        g_variant_builder_add(&builder, "(sss)", kClickAction, "", "");
        return reply(tupleOf(g_variant_builder_end(&builder)));
    }
    gint32 index = 0;
    if (g_variant_is_of_type(parameters, G_VARIANT_TYPE("(i)")))
        g_variant_get(parameters, "(i)", &index);
    if (index != 0)
        return failure(kInvalidArgs, "one action, at index 0");
    if (method == "GetName" || method == "GetLocalizedName")
        return reply(g_variant_new("(s)", kClickAction));
    if (method == "GetDescription" || method == "GetKeyBinding")
        return reply(g_variant_new("(s)", ""));
    if (method == "DoAction")
        return reply(g_variant_new("(b)", AccessibilityTree::isExposed(view) && ViewActivation::activate(view)));
    return failure(kUnknownMethod, std::string(kAction) + "." + method + " is not answered here");
}

AccessibleObjects::Reply AccessibleObjects::textCall(View& view, const std::string& method, GVariant* parameters)
{
    std::string text = view.accessibilityText();
    if (method == "GetText") {
        gint32 from = 0, to = -1;
        g_variant_get(parameters, "(ii)", &from, &to);
        return reply(g_variant_new("(s)", characters(text, from, to).c_str()));
    }
    if (method == "GetCharacterAtOffset") {
        gint32 at = 0;
        g_variant_get(parameters, "(i)", &at);
        auto points = codePoints(text);
        return reply(g_variant_new("(i)", at >= 0 && size_t(at) < points.size() ? gint32(points[size_t(at)]) : 0));
    }
    return failure(kUnknownMethod, std::string(kText) + "." + method + " is not answered here");
}

View* AccessibleObjects::selectableChild(View& container, int index) const
{
    auto list = children(&container);
    if (index < 0 || size_t(index) >= list.size() || !isSelectable(*list[size_t(index)]))
        return nullptr;
    return list[size_t(index)];
}

AccessibleObjects::Reply AccessibleObjects::selectionCall(View& view, const std::string& method, GVariant* parameters)
{
    gint32 index = -1;
    if (g_variant_is_of_type(parameters, G_VARIANT_TYPE("(i)")))
        g_variant_get(parameters, "(i)", &index);
    std::vector<View*> selected;
    for (View* child : children(&view)) {
        if (child->isAccessibilitySelected())
            selected.push_back(child);
    }
    bool inSelected = index >= 0 && size_t(index) < selected.size();
    if (method == "GetSelectedChild") {
        if (!inSelected)
            return reply(g_variant_new("((so))", "", kNullPath));
        return reply(tupleOf(reference(selected[size_t(index)])));
    }
    View* child = method == "DeselectSelectedChild" ? (inSelected ? selected[size_t(index)] : nullptr)
                                                    : selectableChild(view, index);
    if (method == "IsChildSelected")
        return reply(g_variant_new("(b)", child && child->isAccessibilitySelected()));
    if (method == "SelectChild") {
        if (!child || !child->isAccessibilityEnabled())
            return reply(g_variant_new("(b)", false));
        // Chosen already: a click would choose it again and run its action.
        bool done = child->isAccessibilitySelected() || ViewActivation::activate(*child);
        return reply(g_variant_new("(b)", done));
    }
    if (method == "DeselectChild" || method == "DeselectSelectedChild") {
        if (!child)
            return reply(g_variant_new("(b)", false));
        if (!child->isAccessibilitySelected())
            return reply(g_variant_new("(b)", true));
        bool done = view.accessibilityClickDeselects() && ViewActivation::activate(*child);
        return reply(g_variant_new("(b)", done));
    }
    // Many at once is not what a click does.
    if (method == "SelectAll" || method == "ClearSelection")
        return reply(g_variant_new("(b)", false));
    return failure(kUnknownMethod, std::string(kSelection) + "." + method + " is not answered here");
}

GVariant* AccessibleObjects::property(const Target& target, const std::string& interface, const std::string& name)
{
    View* view = target.view;
    if (interface == kAccessible) {
        if (name == "Name")
            return g_variant_new_string(this->name(view).c_str());
        if (name == "Description" || name == "Locale" || name == "HelpText")
            return g_variant_new_string("");
        if (name == "Parent")
            return parentReference(view);
        if (name == "ChildCount")
            return g_variant_new_int32(gint32(children(view).size()));
        if (name == "AccessibleId")
            return g_variant_new_string(view ? std::to_string(view->accessibilityId()).c_str() : "");
    }
    if (interface == kApplication && !view) {
        if (name == "ToolkitName")
            return g_variant_new_string(m_applicationName.c_str());
        if (name == "Version" || name == "AtspiVersion")
            return g_variant_new_string("2.1");
        if (name == "Id")
            return g_variant_new_int32(m_applicationId);
    }
    if (interface == kAction && view && name == "NActions")
        return g_variant_new_int32(hasAction(*view) ? 1 : 0);
    if (interface == kText && view && hasText(*view)) {
        if (name == "CharacterCount")
            return g_variant_new_int32(gint32(codePoints(view->accessibilityText()).size()));
        if (name == "CaretOffset")
            return g_variant_new_int32(gint32(view->accessibilityCaretOffset()));
    }
    if (interface == kSelection && view && hasSelection(*view) && name == "NSelectedChildren") {
        auto list = children(view);
        return g_variant_new_int32(gint32(
            std::count_if(list.begin(), list.end(), [](const View* each) { return each->isAccessibilitySelected(); })));
    }
    if (interface == kValue && view) {
        if (auto value = view->accessibilityValue()) {
            if (name == "MinimumValue")
                return g_variant_new_double(value->minimum);
            if (name == "MaximumValue")
                return g_variant_new_double(value->maximum);
            if (name == "MinimumIncrement")
                return g_variant_new_double(value->step);
            if (name == "CurrentValue")
                return g_variant_new_double(value->current);
            if (name == "Text")
                return g_variant_new_string("");
        }
    }
    return nullptr;
}

AccessibleObjects::Reply AccessibleObjects::propertiesCall(
    const Target& target, const std::string& method, GVariant* parameters)
{
    if (method == "Get") {
        const char *interface = nullptr, *name = nullptr;
        g_variant_get(parameters, "(&s&s)", &interface, &name);
        GVariant* value = property(target, interface, name);
        if (!value)
            return failure(kInvalidArgs, std::string("no property ") + interface + "." + name);
        return reply(g_variant_new("(v)", value));
    }
    if (method == "GetAll") {
        const char* interface = nullptr;
        g_variant_get(parameters, "(&s)", &interface);
        static const std::vector<std::pair<std::string, std::vector<const char*>>> kNames {
            { kAccessible, { "Name", "Description", "Parent", "ChildCount", "Locale", "AccessibleId" } },
            { kApplication, { "ToolkitName", "Version", "AtspiVersion", "Id" } },
            { kAction, { "NActions" } },
            { kText, { "CharacterCount", "CaretOffset" } },
            { kValue, { "MinimumValue", "MaximumValue", "MinimumIncrement", "CurrentValue", "Text" } },
            { kSelection, { "NSelectedChildren" } },
        };
        GVariantBuilder builder;
        g_variant_builder_init(&builder, G_VARIANT_TYPE("a{sv}"));
        for (const auto& [each, names] : kNames) {
            if (each != interface)
                continue;
            for (const char* name : names) {
                if (GVariant* value = property(target, interface, name))
                    g_variant_builder_add(&builder, "{sv}", name, value);
            }
        }
        return reply(tupleOf(g_variant_builder_end(&builder)));
    }
    if (method == "Set") {
        const char *interface = nullptr, *name = nullptr;
        GVariant* boxed = nullptr;
        g_variant_get(parameters, "(&s&sv)", &interface, &name, &boxed);
        GVariantRef value(boxed);
        std::string which = std::string(interface) + "." + name;
        if (!target.view && which == std::string(kApplication) + ".Id"
            && g_variant_is_of_type(boxed, G_VARIANT_TYPE_INT32)) {
            m_applicationId = g_variant_get_int32(boxed);
            return reply(g_variant_new("()"));
        }
        if (target.view && which == std::string(kValue) + ".CurrentValue" && target.view->accessibilityValue()
            && g_variant_is_of_type(boxed, G_VARIANT_TYPE_DOUBLE)) {
            target.view->setAccessibilityValue(g_variant_get_double(boxed));
            return reply(g_variant_new("()"));
        }
        return failure(kInvalidArgs, "cannot set " + which);
    }
    return failure(kUnknownMethod, std::string(kProperties) + "." + method + " is not answered here");
}

}
