/*
 * Lets a layout file build and configure views by class name. Each registered name maps to an
 * entry of functions, some of which may be absent, plus the name of a superclass. Building a view
 * uses the named entry alone, while setting a property, connecting an action and finding the
 * subview container start at that entry and climb by superclass name until one answers. If none
 * does, View's own setters, the tap connector and the view itself serve as the fallbacks. The
 * shared registry registers the platform classes as it is constructed, so they are there before
 * its first lookup.
 */
#include "platform/ui/ViewClassRegistry.h"

#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Carousel.h"
#include "platform/ui/Control.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutSetters.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/ProgressView.h"
#include "platform/ui/SearchBar.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Stepper.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Toolbar.h"
#include "platform/ui/VisualEffectView.h"
#include "platform/ui/WebView.h"
#include "platform/views/ScrollView.h"
#include "platform/views/TapGestureRecognizer.h"

namespace zx {

namespace {

    using json = nlohmann::json;

    // Has the same shape as LayoutValues::color and the other converters, taking JSON and giving
    // an optional, so that read can use it for contentMode.
    std::optional<ViewContentMode> contentModeNamed(const json& value)
    {
        static const std::map<std::string, ViewContentMode> modes {
            { "scaleToFill", ViewContentMode::ScaleToFill },
            { "scaleAspectFit", ViewContentMode::ScaleAspectFit },
            { "scaleAspectFill", ViewContentMode::ScaleAspectFill },
            { "redraw", ViewContentMode::Redraw },
            { "center", ViewContentMode::Center },
            { "top", ViewContentMode::Top },
            { "bottom", ViewContentMode::Bottom },
            { "left", ViewContentMode::Left },
            { "right", ViewContentMode::Right },
            { "topLeft", ViewContentMode::TopLeft },
            { "topRight", ViewContentMode::TopRight },
            { "bottomLeft", ViewContentMode::BottomLeft },
            { "bottomRight", ViewContentMode::BottomRight },
        };
        return LayoutValues::named(value, modes);
    }

    // Each setter converts the JSON value and passes the typed result on to the view or, for
    // corners, borders and shadows, to its layer. The bool it returns travels back through
    // setViewProperty to the registry's caller. The table is built on the first call and shared by
    // every later one, so a setter must keep no state about a particular view.
    const layout::SetterTable<View>& viewSetters()
    {
        using namespace layout;
        static const SetterTable<View> setters {
            { "backgroundColor",
                [](View& v, const json& x) { return color(x, [&](auto c) { v.setBackgroundColor(c); }); } },
            { "hidden", [](View& v, const json& x) { return boolean(x, [&](bool b) { v.setHidden(b); }); } },
            { "clipsToBounds",
                [](View& v, const json& x) { return boolean(x, [&](bool b) { v.setClipsToBounds(b); }); } },
            { "opaque", [](View& v, const json& x) { return boolean(x, [&](bool b) { v.setOpaque(b); }); } },
            { "userInteractionEnabled",
                [](View& v, const json& x) { return boolean(x, [&](bool b) { v.setUserInteractionEnabled(b); }); } },
            { "multipleTouchEnabled",
                [](View& v, const json& x) { return boolean(x, [&](bool b) { v.setMultipleTouchEnabled(b); }); } },
            { "exclusiveTouch",
                [](View& v, const json& x) { return boolean(x, [&](bool b) { v.setExclusiveTouch(b); }); } },
            { "autoresizesSubviews",
                [](View& v, const json& x) { return boolean(x, [&](bool b) { v.setAutoresizesSubviews(b); }); } },
            { "alpha", [](View& v, const json& x) { return number(x, [&](double d) { v.setAlpha(d); }); } },
            { "cornerRadius",
                [](View& v, const json& x) { return number(x, [&](double d) { v.layer().setCornerRadius(d); }); } },
            { "borderWidth",
                [](View& v, const json& x) { return number(x, [&](double d) { v.layer().setBorderWidth(d); }); } },
            { "borderColor",
                [](View& v, const json& x) {
                    return read(x, LayoutValues::color, [&](Color c) { v.layer().setBorderColor(c); });
                } },
            { "shadowColor",
                [](View& v, const json& x) {
                    return read(x, LayoutValues::color, [&](Color c) { v.layer().setShadowColor(c); });
                } },
            { "shadowOpacity",
                [](View& v, const json& x) { return number(x, [&](double d) { v.layer().setShadowOpacity(d); }); } },
            { "shadowRadius",
                [](View& v, const json& x) { return number(x, [&](double d) { v.layer().setShadowRadius(d); }); } },
            { "shadowOffset",
                [](View& v, const json& x) {
                    return read(x, LayoutValues::size, [&](Size s) { v.layer().setShadowOffset(s); });
                } },
            { "contentMode",
                [](View& v, const json& x) {
                    return read(x, contentModeNamed, [&](auto m) { v.setContentMode(m); });
                } },
        };
        return setters;
    }

    // An unknown key and a value the setter refuses both give false, so the caller cannot tell
    // them apart. The connections argument goes unused; it is there to fit the signature that
    // registered property setters share.
    bool setViewProperty(View& view, const std::string& key, const json& value, const LayoutConnections*)
    {
        auto it = viewSetters().find(key);
        return it != viewSetters().end() && it->second(view, value);
    }

    // A plain view runs its action on a single tap.
    layout::SetterTable<ScrollView> scrollSetters()
    {
        using namespace layout;
        // Static because the indicatorStyle setter below uses it long after this function has
        // returned; a plain local would be gone by then.
        static const std::map<std::string, ScrollViewIndicatorStyle> indicators {
            { "default", ScrollViewIndicatorStyle::Default },
            { "black", ScrollViewIndicatorStyle::Black },
            { "white", ScrollViewIndicatorStyle::White },
        };
        // Holds only what a scroll view adds. A key such as alpha is left out on purpose of the
        // lookup: setProperty still reaches View's setters for it.
        return {
            { "contentSize",
                [](ScrollView& v, const json& x) {
                    return read(x, LayoutValues::size, [&](Size s) { v.setContentSize(s); });
                } },
            { "contentOffset",
                [](ScrollView& v, const json& x) {
                    return read(x, LayoutValues::point, [&](Point p) { v.setContentOffset(p); });
                } },
            { "contentInset",
                [](ScrollView& v, const json& x) {
                    return read(x, LayoutValues::insets, [&](auto i) { v.setContentInset(i); });
                } },
            { "scrollIndicatorInsets",
                [](ScrollView& v, const json& x) {
                    return read(x, LayoutValues::insets, [&](auto i) { v.setScrollIndicatorInsets(i); });
                } },
            { "pagingEnabled",
                [](ScrollView& v, const json& x) { return boolean(x, [&](bool b) { v.setPagingEnabled(b); }); } },
            { "scrollEnabled",
                [](ScrollView& v, const json& x) { return boolean(x, [&](bool b) { v.setScrollEnabled(b); }); } },
            { "bounces", [](ScrollView& v, const json& x) { return boolean(x, [&](bool b) { v.setBounces(b); }); } },
            { "alwaysBounceVertical",
                [](ScrollView& v, const json& x) {
                    return boolean(x, [&](bool b) { v.setAlwaysBounceVertical(b); });
                } },
            { "alwaysBounceHorizontal",
                [](ScrollView& v, const json& x) {
                    return boolean(x, [&](bool b) { v.setAlwaysBounceHorizontal(b); });
                } },
            { "directionalLockEnabled",
                [](ScrollView& v, const json& x) {
                    return boolean(x, [&](bool b) { v.setDirectionalLockEnabled(b); });
                } },
            { "showsHorizontalScrollIndicator",
                [](ScrollView& v, const json& x) {
                    return boolean(x, [&](bool b) { v.setShowsHorizontalScrollIndicator(b); });
                } },
            { "showsVerticalScrollIndicator",
                [](ScrollView& v, const json& x) {
                    return boolean(x, [&](bool b) { v.setShowsVerticalScrollIndicator(b); });
                } },
            { "scrollsToTop",
                [](ScrollView& v, const json& x) { return boolean(x, [&](bool b) { v.setScrollsToTop(b); }); } },
            { "indicatorStyle",
                [](ScrollView& v, const json& x) {
                    return named(x, indicators, [&](auto s) { v.setIndicatorStyle(s); });
                } },
            { "decelerationRate",
                [](ScrollView& v, const json& x) {
                    // Takes either a name or a number: "fast" picks the Fast constant, while 0.99
                    // equals neither string and goes on to number. Any other string goes there
                    // too, and number's answer is returned.
                    if (x == "fast" || x == "normal") {
                        v.setDecelerationRate(
                            x == "fast" ? ScrollViewDecelerationRate::Fast : ScrollViewDecelerationRate::Normal);
                        return true;
                    }
                    return number(x, [&](double d) { v.setDecelerationRate(d); });
                } },
        };
    }

    // Accepts an event that is empty or "tap". Any other name is refused before the view is
    // touched, so a failed call leaves no recogniser behind.
    bool connectTapAction(View& view, const std::string& event, std::function<void(View&)> action)
    {
        if (!event.empty() && event != "tap")
            return false;
        // The view keeps the recogniser and the recogniser keeps this closure, so a strong pointer
        // here would be a cycle that holds the view in memory. The view must already be owned by a
        // shared_ptr; otherwise the weak pointer is empty and the action does not run.
        std::weak_ptr<View> weak = view.weak_from_this();
        view.addGestureRecognizer(TapGestureRecognizer::create([weak, action = std::move(action)](GestureRecognizer&) {
            // The locked pointer also keeps the view alive until the action returns, even if the
            // action removes it from its parent.
            if (auto sender = weak.lock())
                action(*sender);
        }));
        // Overrides a userInteractionEnabled of false that was set earlier, so connecting an
        // action has a side effect on the view.
        view.setUserInteractionEnabled(true);
        return true;
    }

}

namespace layout {

    // Makes a connector for control classes that remembers which event to use when the layout
    // names none. It returns false for a view that is not a Control and for an event name it does
    // not know; an unknown name does not fall back to the default event.
    ViewClassRegistry::ActionConnector controlAction(unsigned defaultEvent)
    {
        return [defaultEvent](View& view, const std::string& event, std::function<void(View&)> action) {
            auto* control = dynamic_cast<Control*>(&view);
            if (!control)
                return false;
            unsigned events = defaultEvent;
            if (!event.empty()) {
                auto named = LayoutValues::controlEvent(event);
                if (!named)
                    return false;
                events = *named;
            }
            // The wrapper passes the sending control on as a plain View and drops the event mask,
            // so one action type serves both controls and tapped views. It captures no view, so it
            // adds no ownership cycle.
            control->addAction(
                [action = std::move(action)](Control& sender, ControlEvents) { action(sender); }, events);
            return true;
        };
    }

}

// Built on the first call, which C++ guarantees happens once even when several threads arrive
// together. That guarantee covers construction only, not later calls to registerClass.
ViewClassRegistry& ViewClassRegistry::shared()
{
    static ViewClassRegistry registry;
    return registry;
}

ViewClassRegistry::ViewClassRegistry()
{
    // Runs inside the constructor, so the classes are handed *this. A class that called shared()
    // while registering would re-enter the initialisation of the static, which is undefined in
    // C++.
    registerPlatformClasses();
}

// Every view class of the platform layer that layout files may name registers here.
void ViewClassRegistry::registerPlatformClasses()
{
    // View is built from its frame alone, so its maker ignores the properties; they are applied
    // one by one through setViewProperty.
    registerClass("View",
        ViewClass { [](const Rect& frame, const json&) { return View::create(frame); }, setViewProperty,
            connectTapAction, "", {} });
    registerClass<ScrollView>("ScrollView", layout::table<ScrollView>(scrollSetters()));
    // A superclass is kept as a name and looked up only when needed, so lookup does not require a
    // parent to be registered before its children.
    Control::declareLayoutClass(*this);
    Button::declareLayoutClass(*this);
    Switch::declareLayoutClass(*this);
    Slider::declareLayoutClass(*this);
    SegmentedControl::declareLayoutClass(*this);
    Stepper::declareLayoutClass(*this);
    PageControl::declareLayoutClass(*this);
    TextField::declareLayoutClass(*this);
    DatePicker::declareLayoutClass(*this);
    ActivityIndicatorView::declareLayoutClass(*this);
    ProgressView::declareLayoutClass(*this);
    SearchBar::declareLayoutClass(*this);
    Toolbar::declareLayoutClass(*this);
    NavigationBar::declareLayoutClass(*this);
    ImageView::declareLayoutClass(*this);
    Label::declareLayoutClass(*this);
    TableView::declareLayoutClass(*this);
    TextView::declareLayoutClass(*this);
    PickerView::declareLayoutClass(*this);
    WebView::declareLayoutClass(*this);
    Carousel::declareLayoutClass(*this);
    VisualEffectView::declareLayoutClass(*this);
}

// Registering a name again replaces the earlier entry, so the last registration wins, for the
// platform's own classes too.
void ViewClassRegistry::registerClass(const std::string& name, ViewClass viewClass)
{
    m_classes[name] = std::move(viewClass);
}

std::vector<std::string> ViewClassRegistry::classNames() const
{
    std::vector<std::string> names;
    for (const auto& [name, viewClass] : m_classes)
        names.push_back(name);
    return names;
}

// Null for an unknown name, which the climbing methods take as the end of the chain. The pointer
// leads into m_classes, so registering the same name again changes the entry it points to.
const ViewClassRegistry::ViewClass* ViewClassRegistry::find(const std::string& name) const
{
    auto it = m_classes.find(name);
    return it == m_classes.end() ? nullptr : &it->second;
}

// Does not climb to a superclass: an unknown name, or an entry without a maker, gives null, which
// the caller must check.
std::shared_ptr<View> ViewClassRegistry::make(const std::string& name, const Rect& frame, const json& properties) const
{
    const ViewClass* viewClass = find(name);
    // Properties that are not an object, such as null or an array, become an empty object, so
    // makers can look up keys without checking. The maker sees a temporary that ends with the call
    // and must copy whatever it wants to keep.
    return viewClass && viewClass->make ? viewClass->make(frame, properties.is_object() ? properties : json::object())
                                        : nullptr;
}

// The most derived class is asked first, so it can override a key its superclass also handles. A
// false answer does not end the search: a value refused by one class is still offered to the next
// one up. True means some setter took the value.
bool ViewClassRegistry::setProperty(const std::string& className, View& view, const std::string& key, const json& value,
    const LayoutConnections* connections) const
{
    // Bounded walk: a mistaken registration that loops must not hang the loader.
    std::string name = className;
    for (int depth = 0; depth < 32 && !name.empty(); ++depth) {
        const ViewClass* viewClass = find(name);
        if (!viewClass)
            break;
        if (viewClass->setProperty && viewClass->setProperty(view, key, value, connections))
            return true;
        name = viewClass->superclass;
    }
    // Also reached when the chain breaks off at an unregistered name, so a key such as alpha still
    // works on a view whose class is unknown here. View itself is left out because its own entry
    // has already tried these setters.
    return className != "View" && setViewProperty(view, key, value, connections);
}

// Unlike a property, an action is offered to one connector only: the nearest class that has one
// decides, and its refusal is final. A class using controlAction that is given an unknown event
// name therefore returns false instead of getting a tap recogniser.
bool ViewClassRegistry::connectAction(
    const std::string& className, View& view, const std::string& event, std::function<void(View&)> action) const
{
    std::string name = className;
    for (int depth = 0; depth < 32 && !name.empty(); ++depth) {
        const ViewClass* viewClass = find(name);
        if (!viewClass)
            break;
        // The action is moved into the connector, so nothing would be left to hand to a superclass
        // after a refusal.
        if (viewClass->connectAction)
            return viewClass->connectAction(view, event, std::move(action));
        name = viewClass->superclass;
    }
    // Reached when no class on the chain has a connector, or the name is not registered; the view
    // then answers to a tap.
    return connectTapAction(view, event, std::move(action));
}

// Finds the view that subviews from the layout should be added to, which for some classes is an
// inner view. The result is always a usable reference, the view itself when no class names
// another.
View& ViewClassRegistry::subviewContainer(const std::string& className, View& view) const
{
    std::string name = className;
    for (int depth = 0; depth < 32 && !name.empty(); ++depth) {
        const ViewClass* viewClass = find(name);
        if (!viewClass)
            break;
        if (viewClass->container) {
            if (View* inner = viewClass->container(view))
                return *inner;
            // The nearest class with a container function has the last word: when it returns null
            // the climb stops, and a superclass is not asked.
            break;
        }
        name = viewClass->superclass;
    }
    return view;
}

}
