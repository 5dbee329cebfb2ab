#pragma once

#include "platform/color/Color.h"
#include "platform/gfx/Image.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace zx {

class View;

enum class BarButtonItemStyle { Plain, Bordered, Done };
enum class BarButtonSystemItem {
    Done,
    Cancel,
    Edit,
    Save,
    Add,
    FlexibleSpace,
    FixedSpace,
    Compose,
    Reply,
    Action,
    Organize,
    Bookmarks,
    Search,
    Refresh,
    Stop,
    Camera,
    Trash,
    Play,
    Pause,
    Rewind,
    FastForward,
    Undo,
    Redo,
    PageCurl,
};

// A button (or a space) on a toolbar or a navigation bar: a title, an image,
// a system item or a view of the owner's, and the action a tap runs. The bar
// makes the view that shows it (see view()).
class BarButtonItem : public std::enable_shared_from_this<BarButtonItem> {
public:
    using Action = std::function<void(BarButtonItem&)>;

    BarButtonItem() = default;
    static std::shared_ptr<BarButtonItem> withTitle(std::string title, BarButtonItemStyle style, Action action = {});
    static std::shared_ptr<BarButtonItem> withImage(ImagePtr image, BarButtonItemStyle style, Action action = {});
    static std::shared_ptr<BarButtonItem> withSystemItem(BarButtonSystemItem item, Action action = {});
    static std::shared_ptr<BarButtonItem> withCustomView(std::shared_ptr<View> view);

    const std::string& title() const { return m_title; }
    void setTitle(std::string title);
    const ImagePtr& image() const { return m_image; }
    void setImage(ImagePtr image);
    BarButtonItemStyle style() const { return m_style; }
    void setStyle(BarButtonItemStyle style);
    std::optional<BarButtonSystemItem> systemItem() const { return m_systemItem; }
    // Fixed spaces and items with a width take exactly that width (0: their own).
    double width() const { return m_width; }
    void setWidth(double width);
    const std::shared_ptr<View>& customView() const { return m_customView; }
    void setCustomView(std::shared_ptr<View> view);
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }
    // What a screen reader calls an item shown as a picture.
    const std::string& accessibilityLabel() const { return m_accessibilityLabel; }
    void setAccessibilityLabel(std::string label);
    std::optional<Color> tintColor() const { return m_tintColor; }
    void setTintColor(std::optional<Color> color);
    // The tint of the bar showing the item, used when the item has none of its own.
    void setInheritedTintColor(std::optional<Color> color);
    Color effectiveTintColor() const;
    void setAction(Action action) { m_action = std::move(action); }
    bool hasAction() const { return static_cast<bool>(m_action); }
    // Runs the action, as a tap does.
    void trigger();

    bool isSpace() const;
    bool isFlexibleSpace() const { return m_systemItem == BarButtonSystemItem::FlexibleSpace; }
    // The title a system item shows ("Done", "Cancel", ...), or the item's own.
    std::string displayTitle() const;
    // The view that shows the item on a bar: the custom view, or a button made once and kept in step.
    std::shared_ptr<View> view();

private:
    void refreshView();

    std::string m_title;
    ImagePtr m_image;
    BarButtonItemStyle m_style { BarButtonItemStyle::Plain };
    std::optional<BarButtonSystemItem> m_systemItem;
    double m_width { 0 };
    std::shared_ptr<View> m_customView;
    bool m_enabled { true };
    int m_tag { 0 };
    std::string m_accessibilityLabel;
    std::optional<Color> m_tintColor;
    std::optional<Color> m_inheritedTint;
    Action m_action;
    std::shared_ptr<View> m_button;
};

}
