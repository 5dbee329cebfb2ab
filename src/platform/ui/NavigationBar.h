#pragma once

#include "platform/ui/BarStyle.h"
#include "platform/views/View.h"

#include "platform/color/Color.h"
#include "platform/gfx/Font.h"

#include <functional>
#include <optional>

namespace zx {

class ViewClassRegistry;

class BarButtonItem;
class NavigationItem;

// The bar across the top of a navigation stack: the top screen's title (or
// title view), its items at either end (item views, or the bar button items'
// custom views and buttons, with fixed spaces between them), and a back button
// naming the screen below. A navigation controller can be made with a subclass of it.
//
// In a right-to-left interface (LayoutLoader::direction()) the bar is its own
// mirror image: the back button stands at the right with its chevron pointing
// right, the left items stand at the right end and the right items at the left.
// The title centres on the bar when it fits there clear of the back button and
// the items, else it stands as near the centre as the room between them
// allows; only a title wider than that room is shrunk (down to kMinimumTitleSize
// points) and then cut with an ellipsis.
class NavigationBar : public View {
public:
    // The class as a layout file names it, with the properties the file may set.
    static void declareLayoutClass(ViewClassRegistry& registry);
    static constexpr double kHeight = 44;
    static constexpr double kMinimumTitleSize = 13;

    explicit NavigationBar(const Rect& frame = {});

    std::optional<Color> tintColor() const { return m_tintColor; }
    void setTintColor(std::optional<Color> color);
    std::optional<Color> barTintColor() const { return m_barTintColor; }
    void setBarTintColor(std::optional<Color> color);
    bool isTranslucent() const { return m_translucent; }
    void setTranslucent(bool translucent);
    BarStyle barStyle() const { return m_barStyle; }
    void setBarStyle(BarStyle style);
    std::optional<Color> titleTextColor() const { return m_titleColor; }
    void setTitleTextColor(std::optional<Color> color);
    const Font& titleFont() const { return m_titleFont; }
    void setTitleFont(const Font& font);

    // The items shown: the top screen's and the one below it (for the back button), not owned.
    NavigationItem* topItem() const { return m_topItem; }
    NavigationItem* backItem() const { return m_backItem; }
    void setItems(NavigationItem* top, NavigationItem* back);
    // The back button's text, or empty when none shows.
    std::string backButtonTitle() const;
    Rect backButtonRect() const;
    // Whether the bar is laid out mirrored (the interface reads right to left).
    bool isRightToLeft() const;
    // Where the drawn title stands, at what size and whether it had to be cut;
    // an empty frame when the top item has no title or shows a title view.
    struct TitlePlacement {
        Rect frame;
        double fontSize { 0 };
        bool truncated { false };
    };
    TitlePlacement titlePlacement() const;
    // Run when the back button is tapped.
    void setBackHandler(std::function<void()> handler) { m_onBack = std::move(handler); }

    // Called when an item's content changes.
    void itemsChanged();
    // Where a bar button item of the top item shows, in the bar's coordinates (empty when it does not).
    Rect frameForItem(const BarButtonItem& item) const;

protected:
    void drawRect(const Rect& rect) override;
    void layoutSubviews() override;
    void touchesBegan(const TouchSet& touches, const Event* event) override;
    void touchesEnded(const TouchSet& touches, const Event* event) override;
    void touchesCancelled(const TouchSet& touches, const Event* event) override;

    Color effectiveTint() const;
    Color effectiveBarColor() const;
    Color effectiveTitleColor() const;

private:
    // One place along an end of the bar: an item's view, or a space of a width.
    struct Slot {
        std::shared_ptr<View> view;
        double width { 0 };
        const BarButtonItem* item { nullptr };
    };
    void syncItemViews();
    // Sets the title and the back button before the reader where they are drawn.
    void placeDrawnParts();
    std::vector<Slot> slotsFor(
        const std::shared_ptr<View>& itemView, const std::vector<std::shared_ptr<BarButtonItem>>& items);
    // Lays the slots out from x (right to left when leftwards); answers the far edge.
    double placeSlots(const std::vector<Slot>& slots, double x, bool leftwards);

    std::optional<Color> m_tintColor;
    std::optional<Color> m_barTintColor;
    std::optional<Color> m_titleColor;
    Font m_titleFont { Font::boldSystemFont(17) };
    bool m_translucent { true };
    BarStyle m_barStyle { BarStyle::Default };
    NavigationItem* m_topItem { nullptr };
    NavigationItem* m_backItem { nullptr };
    std::vector<std::shared_ptr<View>> m_itemViews;
    std::vector<Slot> m_leftSlots;
    std::vector<Slot> m_rightSlots;
    // The room between the back button and items at either end, as laid out.
    double m_leftEdge { 0 };
    double m_rightEdge { 0 };
    std::function<void()> m_onBack;
    std::shared_ptr<View> m_titlePart;
    std::shared_ptr<View> m_backPart;
    bool m_backPressed { false };
};

}
