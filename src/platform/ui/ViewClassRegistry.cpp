#include "ViewClassRegistry.h"

#include "ImageView.h"
#include "TapGestureRecognizer.h"

#include "platform/gfx/ImageAssets.h"

namespace zx {

namespace {

    std::optional<Color> colorValue(const nlohmann::json& value)
    {
        if (value.is_string())
            return Color::fromString(value.get<std::string>());
        if (value.is_array() && (value.size() == 3 || value.size() == 4)) {
            double a = value.size() == 4 ? value[3].get<double>() : 1.0;
            return Color { value[0].get<double>(), value[1].get<double>(), value[2].get<double>(), a };
        }
        return std::nullopt;
    }

    std::optional<ViewContentMode> contentModeNamed(const std::string& name)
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
        auto it = modes.find(name);
        return it == modes.end() ? std::nullopt : std::optional(it->second);
    }

    bool setViewProperty(View& view, const std::string& key, const nlohmann::json& value)
    {
        if (key == "backgroundColor") {
            if (value.is_null()) {
                view.setBackgroundColor(std::nullopt);
                return true;
            }
            auto color = colorValue(value);
            if (color)
                view.setBackgroundColor(*color);
            return color.has_value();
        }
        if (value.is_boolean()) {
            bool on = value.get<bool>();
            if (key == "hidden")
                view.setHidden(on);
            else if (key == "clipsToBounds")
                view.setClipsToBounds(on);
            else if (key == "opaque")
                view.setOpaque(on);
            else if (key == "userInteractionEnabled")
                view.setUserInteractionEnabled(on);
            else if (key == "multipleTouchEnabled")
                view.setMultipleTouchEnabled(on);
            else if (key == "exclusiveTouch")
                view.setExclusiveTouch(on);
            else if (key == "autoresizesSubviews")
                view.setAutoresizesSubviews(on);
            else
                return false;
            return true;
        }
        if (value.is_number()) {
            double number = value.get<double>();
            if (key == "alpha")
                view.setAlpha(number);
            else if (key == "cornerRadius")
                view.layer().setCornerRadius(number);
            else if (key == "borderWidth")
                view.layer().setBorderWidth(number);
            else
                return false;
            return true;
        }
        if (key == "borderColor") {
            auto color = colorValue(value);
            if (color)
                view.layer().setBorderColor(*color);
            return color.has_value();
        }
        if (key == "contentMode" && value.is_string()) {
            auto mode = contentModeNamed(value.get<std::string>());
            if (mode)
                view.setContentMode(*mode);
            return mode.has_value();
        }
        return false;
    }

    bool setImageViewProperty(View& view, const std::string& key, const nlohmann::json& value)
    {
        auto* imageView = dynamic_cast<ImageView*>(&view);
        if (!imageView || !value.is_string())
            return false;
        if (key == "image")
            imageView->setImage(ImageAssets::shared().image(value.get<std::string>()));
        else if (key == "highlightedImage")
            imageView->setHighlightedImage(ImageAssets::shared().image(value.get<std::string>()));
        else
            return false;
        return true;
    }

    // A plain view runs its action on a single tap.
    bool connectTapAction(View& view, std::function<void()> action)
    {
        view.addGestureRecognizer(
            TapGestureRecognizer::create([action = std::move(action)](GestureRecognizer&) { action(); }));
        view.setUserInteractionEnabled(true);
        return true;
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
}

// Every view class of the platform layer that layout files may name registers here.
void ViewClassRegistry::registerPlatformClasses()
{
    registerClass("View",
        ViewClass { [](const Rect& frame) { return View::create(frame); }, setViewProperty, connectTapAction, "" });
    registerClass<ImageView>("ImageView", setImageViewProperty);
}

void ViewClassRegistry::registerClass(const std::string& name, ViewClass viewClass)
{
    m_classes[name] = std::move(viewClass);
}

const ViewClassRegistry::ViewClass* ViewClassRegistry::find(const std::string& name) const
{
    auto it = m_classes.find(name);
    return it == m_classes.end() ? nullptr : &it->second;
}

std::shared_ptr<View> ViewClassRegistry::make(const std::string& name, const Rect& frame) const
{
    const ViewClass* viewClass = find(name);
    return viewClass && viewClass->make ? viewClass->make(frame) : nullptr;
}

bool ViewClassRegistry::setProperty(
    const std::string& className, View& view, const std::string& key, const nlohmann::json& value) const
{
    // Bounded walk: a mistaken registration that loops must not hang the loader.
    std::string name = className;
    for (int depth = 0; depth < 32 && !name.empty(); ++depth) {
        const ViewClass* viewClass = find(name);
        if (!viewClass)
            break;
        if (viewClass->setProperty && viewClass->setProperty(view, key, value))
            return true;
        name = viewClass->superclass;
    }
    return className != "View" && setViewProperty(view, key, value);
}

bool ViewClassRegistry::connectAction(const std::string& className, View& view, std::function<void()> action) const
{
    std::string name = className;
    for (int depth = 0; depth < 32 && !name.empty(); ++depth) {
        const ViewClass* viewClass = find(name);
        if (!viewClass)
            break;
        if (viewClass->connectAction)
            return viewClass->connectAction(view, std::move(action));
        name = viewClass->superclass;
    }
    return connectTapAction(view, std::move(action));
}

}
