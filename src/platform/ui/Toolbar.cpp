/*
 * Shows a row of bar button items on a painted bar and builds such a bar from a layout file.
 * setItems() fills two parallel lists, the items and their views, which layoutSubviews() and
 * frameForItem() read by the same index. Layout runs from left to right and shares the spare width
 * among the flexible spaces. The layout setters at the end turn JSON nodes into items and pass
 * them to setItems().
 */
#include "platform/ui/Toolbar.h"

#include "platform/ui/LayoutSetters.h"

#include "platform/gfx/GraphicsContext.h"

#include <algorithm>

namespace zx {

namespace {
    // Margin at both ends of the bar. The gap below it goes between neighbouring items, and spaces
    // count as items, so they have a gap on either side too.
    constexpr double edge = 8;
    constexpr double gap = 8;
}

// A frame without area keeps its origin and gets the size 320 by 44.
Toolbar::Toolbar(const Rect& frame)
    : View(frame.isEmpty() ? Rect(frame.origin, Size(320, 44)) : frame)
{
    layer().setNeedsDisplayOnBoundsChange(true);
}

// Swaps the whole row. The old views leave at once, and only the new ones fade in when animated.
// Items must not be null.
void Toolbar::setItems(std::vector<std::shared_ptr<BarButtonItem>> items, bool animated)
{
    for (auto& view : m_itemViews)
        if (view)
            view->removeFromSuperview();
    m_items = std::move(items);
    m_itemViews.clear();
    for (auto& item : m_items) {
        // Set before the view is asked for, so the item knows the bar's tint by then.
        item->setInheritedTintColor(m_tintColor);
        auto view = item->view();
        // Pushed even when null, to keep the index equal to the item's.
        m_itemViews.push_back(view);
        if (view) {
            if (animated) {
                // Starts at zero outside any animation already running; the fade to full opacity
                // then takes a quarter of a second.
                View::performWithoutAnimation([&] { view->setAlpha(0); });
                View::animateWithDuration(0.25, [view] { view->setAlpha(1); });
            }
            addSubview(view);
        }
    }
    setNeedsLayout();
}

void Toolbar::setBarStyle(BarStyle style)
{
    m_barStyle = style;
    setNeedsDisplay();
}

void Toolbar::setTranslucent(bool translucent)
{
    m_translucent = translucent;
    setNeedsDisplay();
}

// Colours the items, not the bar, so the bar itself needs no repaint. Items set later receive the
// stored colour in setItems().
void Toolbar::setTintColor(std::optional<Color> color)
{
    m_tintColor = color;
    for (auto& item : m_items)
        item->setInheritedTintColor(color);
}

// Colours the bar itself. With nullopt it goes back to the colour of its style.
void Toolbar::setBarTintColor(std::optional<Color> color)
{
    m_barTintColor = color;
    setNeedsDisplay();
}

void Toolbar::setBackgroundImage(ImagePtr image)
{
    m_backgroundImage = std::move(image);
    setNeedsDisplay();
}

// Finds the item by address, not by content. The answer is the frame from the last layout, or an
// empty one if the item is not in this bar or has no view.
Rect Toolbar::frameForItem(const BarButtonItem& item) const
{
    for (size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i].get() == &item && m_itemViews[i])
            return m_itemViews[i]->frame();
    return {};
}

// Measures all items first, then places them. In a bar 320 wide, items of 60 and 40 with a
// flexible space between them leave 320 - 16 - 100 - 16 = 188 for the space. The items land at 8
// and 272, and the last one ends at 312, the margin short of the edge.
void Toolbar::layoutSubviews()
{
    Rect b = bounds();
    double fixed = 0;
    int flexible = 0;
    std::vector<double> widths;
    for (size_t i = 0; i < m_items.size(); ++i) {
        auto& item = m_items[i];
        // Stays 0 for a flexible space, which gets its share later, and for an item that is no
        // space and has no view. A width set on the item wins over its view's own.
        double w = 0;
        if (item->isFlexibleSpace())
            ++flexible;
        else if (item->isSpace())
            w = item->width();
        else if (m_itemViews[i])
            w = item->width() > 0 ? item->width() : m_itemViews[i]->frame().width();
        widths.push_back(w);
        fixed += w;
    }
    // The empty case is set apart because size() - 1 is unsigned and would wrap round to a huge
    // number.
    double gaps = m_items.empty() ? 0 : gap * double(m_items.size() - 1);
    // When the items need more than the bar has, flexible spaces shrink to nothing and the row
    // runs on past the right margin.
    double spare = std::max(0.0, b.width() - 2 * edge - fixed - gaps);
    double flex = flexible ? spare / flexible : 0;
    double x = edge;
    for (size_t i = 0; i < m_items.size(); ++i) {
        double w = m_items[i]->isFlexibleSpace() ? flex : widths[i];
        if (auto& view = m_itemViews[i]) {
            // Views taller than the bar are cut to its height, and lower ones are centred: 30 in a
            // bar of 44 starts at 7.
            double h = std::min(b.height(), view->frame().height());
            view->setFrame(Rect(x, (b.height() - h) / 2, w, h));
        }
        x += w + gap;
    }
}

void Toolbar::drawRect(const Rect&)
{
    auto* ctx = currentContext();
    if (!ctx)
        return;
    Rect b = bounds();
    // An image stands in for the whole background, so neither the bar colour nor the line at the
    // top is drawn.
    if (m_backgroundImage) {
        ctx->drawImage(*m_backgroundImage, b);
        return;
    }
    bool dark = m_barStyle != BarStyle::Default;
    // A bar tint replaces the fill only; the half-unit line along the top still follows the style.
    Color bar = m_barTintColor.value_or(dark ? Color::fromHex(0x1c1c1c) : Color::fromHex(0xf7f7f7));
    if (m_translucent)
        bar = bar.withAlpha(0.94);
    ctx->fillRect(b, bar);
    ctx->fillRect(Rect(0, 0, b.width(), 0.5), dark ? Color::black() : Color::fromHex(0xb2b2b2));
}

}

namespace zx {

namespace layout {

    namespace {

        // A bar button item from a layout: { "system": "flexibleSpace" }, { "title": "Edit", "style": "done",
        // "action": "edit:" }, { "image": "name" }, with optional "width", "tag", "enabled" and "tintColor".
        std::shared_ptr<BarButtonItem> barButtonItemFromLayout(
            const json& node, const LayoutConnections* connections, View& bar)
        {
            // A null result makes the caller reject the whole list. If a node has several kinds of
            // content, "system" wins over "image", and "image" over "title".
            if (!node.is_object())
                return nullptr;
            static const std::map<std::string, BarButtonItemStyle> styles {
                { "plain", BarButtonItemStyle::Plain },
                { "bordered", BarButtonItemStyle::Bordered },
                { "done", BarButtonItemStyle::Done },
            };
            // An unknown style falls back to plain, whereas an unknown system name below fails the
            // item.
            auto style
                = LayoutValues::named(node.value("style", json("plain")), styles).value_or(BarButtonItemStyle::Plain);
            std::shared_ptr<BarButtonItem> item;
            if (node.contains("system")) {
                auto system = LayoutValues::named(node["system"], systemItems());
                if (!system)
                    return nullptr;
                item = BarButtonItem::withSystemItem(*system);
            } else if (node.contains("image")) {
                auto image = LayoutValues::image(node["image"]);
                if (!image || !*image)
                    return nullptr;
                item = BarButtonItem::withImage(*image, style);
            } else if (node.contains("title") && node["title"].is_string()) {
                item = BarButtonItem::withTitle(node["title"].get<std::string>(), style);
            } else {
                return nullptr;
            }
            // These optional values are skipped when their type is wrong; they do not fail the
            // item.
            if (node.contains("width") && node["width"].is_number())
                item->setWidth(node["width"].get<double>());
            if (node.contains("tag") && node["tag"].is_number_integer())
                item->setTag(node["tag"].get<int>());
            if (node.contains("enabled") && node["enabled"].is_boolean())
                item->setEnabled(node["enabled"].get<bool>());
            if (node.contains("tintColor"))
                item->setTintColor(LayoutValues::color(node["tintColor"]));
            if (node.contains("action")) {
                // A named action has to be found. Without connections, or with a name that gives
                // no function, the item fails instead of becoming a button that does nothing.
                auto action = connections && node["action"].is_string()
                    ? connections->actionNamed(node["action"].get<std::string>())
                    : std::function<void(View&)>();
                if (!action)
                    return nullptr;
                // The bar owns the item and the item owns this closure, so a strong reference
                // would keep the bar alive for ever. The action receives the bar as its sender,
                // not the item, and does nothing once the bar is gone.
                std::weak_ptr<View> weak = bar.weak_from_this();
                item->setAction([weak, action](BarButtonItem&) {
                    if (auto sender = weak.lock())
                        action(*sender);
                });
            }
            return item;
        }

        // Plain properties go through the common table. "items" is handled apart because its
        // actions need the connections, which the table's setters do not receive.
        ViewClassRegistry::PropertySetter toolbarSetters()
        {
            auto common = table<Toolbar>({
                { "barStyle",
                    [](Toolbar& v, const json& x) {
                        return named(x, barStyles(), [&](auto s) { v.setBarStyle(s); });
                    } },
                { "translucent",
                    [](Toolbar& v, const json& x) { return boolean(x, [&](bool b) { v.setTranslucent(b); }); } },
                { "tintColor", [](Toolbar& v, const json& x) { return color(x, [&](auto c) { v.setTintColor(c); }); } },
                { "barTintColor",
                    [](Toolbar& v, const json& x) { return color(x, [&](auto c) { v.setBarTintColor(c); }); } },
                { "backgroundImage",
                    [](Toolbar& v, const json& x) {
                        return read(x, LayoutValues::image, [&](auto i) { v.setBackgroundImage(i); });
                    } },
            });
            return
                [common](View& view, const std::string& key, const json& value, const LayoutConnections* connections) {
                    auto* toolbar = dynamic_cast<Toolbar*>(&view);
                    if (!toolbar || key != "items")
                        return common(view, key, value, connections);
                    if (!value.is_array())
                        return false;
                    // Collected in full before the bar is touched, so one bad node returns false
                    // and leaves the present items in place. An empty array clears the bar.
                    std::vector<std::shared_ptr<BarButtonItem>> items;
                    for (const auto& node : value) {
                        auto item = barButtonItemFromLayout(node, connections, view);
                        if (!item)
                            return false;
                        items.push_back(std::move(item));
                    }
                    toolbar->setItems(std::move(items));
                    return true;
                };
        }

    } // namespace

} // namespace layout

void Toolbar::declareLayoutClass(ViewClassRegistry& registry)
{
    using namespace layout;
    registry.registerClass<Toolbar>("Toolbar", toolbarSetters());
}

} // namespace zx
