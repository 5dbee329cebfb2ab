#include "platform/ui/ViewClassRegistry.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutSetters.h"
#include "platform/views/TapGestureRecognizer.h"

namespace zx {

namespace {

    using json = nlohmann::json;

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

    bool setViewProperty(View& view, const std::string& key, const json& value, const LayoutConnections*)
    {
        auto it = viewSetters().find(key);
        return it != viewSetters().end() && it->second(view, value);
    }

    ViewClassRegistry::PropertySetter imageViewSetters()
    {
        using namespace layout;
        auto images = [](ImageView& v, const json& x) {
            if (!x.is_array())
                return false;
            std::vector<ImagePtr> list;
            for (const auto& name : x) {
                auto image = LayoutValues::image(name);
                if (!image || !*image)
                    return false;
                list.push_back(*image);
            }
            v.setAnimationImages(std::move(list));
            return true;
        };
        return table<ImageView>({
            { "image",
                [](ImageView& v, const json& x) {
                    return read(x, LayoutValues::image, [&](auto i) { v.setImage(i); });
                } },
            { "highlightedImage",
                [](ImageView& v, const json& x) {
                    return read(x, LayoutValues::image, [&](auto i) { v.setHighlightedImage(i); });
                } },
            { "highlighted",
                [](ImageView& v, const json& x) { return boolean(x, [&](bool b) { v.setHighlighted(b); }); } },
            { "animationImages", images },
            { "animationDuration",
                [](ImageView& v, const json& x) { return number(x, [&](double d) { v.setAnimationDuration(d); }); } },
            { "animationRepeatCount",
                [](ImageView& v, const json& x) { return integer(x, [&](int n) { v.setAnimationRepeatCount(n); }); } },
            { "animating",
                [](ImageView& v, const json& x) {
                    return boolean(x, [&](bool b) { b ? v.startAnimating() : v.stopAnimating(); });
                } },
        });
    }

    ViewClassRegistry::PropertySetter labelSetters()
    {
        using namespace layout;
        return table<Label>({
            { "text",
                [](Label& v, const json& x) { return text(x, [&](std::string s) { v.setText(std::move(s)); }); } },
            { "font",
                [](Label& v, const json& x) {
                    return read(x, LayoutValues::font, [&](const Font& f) { v.setFont(f); });
                } },
            { "textColor",
                [](Label& v, const json& x) {
                    return read(x, LayoutValues::color, [&](Color c) { v.setTextColor(c); });
                } },
            { "highlightedTextColor",
                [](Label& v, const json& x) { return color(x, [&](auto c) { v.setHighlightedTextColor(c); }); } },
            { "textAlignment",
                [](Label& v, const json& x) {
                    return read(x, LayoutValues::textAlignment, [&](auto a) { v.setTextAlignment(a); });
                } },
            { "numberOfLines",
                [](Label& v, const json& x) { return integer(x, [&](int n) { v.setNumberOfLines(n); }); } },
            { "lineBreakMode",
                [](Label& v, const json& x) {
                    return read(x, LayoutValues::lineBreakMode, [&](auto m) { v.setLineBreakMode(m); });
                } },
            { "adjustsFontSizeToFitWidth",
                [](Label& v, const json& x) {
                    return boolean(x, [&](bool b) { v.setAdjustsFontSizeToFitWidth(b); });
                } },
            { "minimumFontSize",
                [](Label& v, const json& x) { return number(x, [&](double d) { v.setMinimumFontSize(d); }); } },
            { "minimumScaleFactor",
                [](Label& v, const json& x) { return number(x, [&](double d) { v.setMinimumScaleFactor(d); }); } },
            { "shadowColor", [](Label& v, const json& x) { return color(x, [&](auto c) { v.setShadowColor(c); }); } },
            { "shadowOffset",
                [](Label& v, const json& x) {
                    return read(x, LayoutValues::size, [&](Size s) { v.setShadowOffset(s); });
                } },
            { "enabled", [](Label& v, const json& x) { return boolean(x, [&](bool b) { v.setEnabled(b); }); } },
            { "highlighted", [](Label& v, const json& x) { return boolean(x, [&](bool b) { v.setHighlighted(b); }); } },
        });
    }

    // A plain view runs its action on a single tap.
    bool connectTapAction(View& view, const std::string& event, std::function<void(View&)> action)
    {
        if (!event.empty() && event != "tap")
            return false;
        std::weak_ptr<View> weak = view.weak_from_this();
        view.addGestureRecognizer(TapGestureRecognizer::create([weak, action = std::move(action)](GestureRecognizer&) {
            if (auto sender = weak.lock())
                action(*sender);
        }));
        view.setUserInteractionEnabled(true);
        return true;
    }

}

namespace layout {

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
            control->addAction(
                [action = std::move(action)](Control& sender, ControlEvents) { action(sender); }, events);
            return true;
        };
    }

}

ViewClassRegistry& ViewClassRegistry::shared()
{
    static ViewClassRegistry registry;
    return registry;
}

ViewClassRegistry::ViewClassRegistry()
{
    registerPlatformClasses();
    registerControlClasses();
    registerContainerClasses();
}

// Every view class of the platform layer that layout files may name registers here.
void ViewClassRegistry::registerPlatformClasses()
{
    registerClass("View",
        ViewClass { [](const Rect& frame, const json&) { return View::create(frame); }, setViewProperty,
            connectTapAction, "", {} });
    registerClass<ImageView>("ImageView", imageViewSetters());
    registerClass<Label>("Label", labelSetters());
}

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

const ViewClassRegistry::ViewClass* ViewClassRegistry::find(const std::string& name) const
{
    auto it = m_classes.find(name);
    return it == m_classes.end() ? nullptr : &it->second;
}

std::shared_ptr<View> ViewClassRegistry::make(const std::string& name, const Rect& frame, const json& properties) const
{
    const ViewClass* viewClass = find(name);
    return viewClass && viewClass->make ? viewClass->make(frame, properties.is_object() ? properties : json::object())
                                        : nullptr;
}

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
    return className != "View" && setViewProperty(view, key, value, connections);
}

bool ViewClassRegistry::connectAction(
    const std::string& className, View& view, const std::string& event, std::function<void(View&)> action) const
{
    std::string name = className;
    for (int depth = 0; depth < 32 && !name.empty(); ++depth) {
        const ViewClass* viewClass = find(name);
        if (!viewClass)
            break;
        if (viewClass->connectAction)
            return viewClass->connectAction(view, event, std::move(action));
        name = viewClass->superclass;
    }
    return connectTapAction(view, event, std::move(action));
}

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
            break;
        }
        name = viewClass->superclass;
    }
    return view;
}

}
