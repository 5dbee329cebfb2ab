/*
 * Lays out and paints the bar above a stack of screens, and turns a tap on its back button into a
 * call of the handler. New items, a new tint or a new style rebuild the slots and item views; the
 * layout pass then places them and stores how far they reach in m_leftEdge and m_rightEdge.
 * titlePlacement fits the title between those edges, for drawing and for screen readers alike, so
 * it answers correctly only after a layout. The title and back button are painted by drawRect,
 * with two blank child views standing in for them before assistive tools. The end maps layout-file
 * properties to the setters.
 */
#include "platform/ui/NavigationBar.h"

#include "platform/ui/LayoutSetters.h"

#include "platform/runtime/SystemText.h"

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/LayoutLoader.h"
#include "platform/ui/NavigationItem.h"

#include "platform/gfx/GraphicsContext.h"
#include "platform/gfx/TextLayout.h"

namespace zx {

namespace {

    constexpr double kSideMargin = 8;
    constexpr double kBackButtonMaxWidth = 120;
    constexpr double kItemGap = 6;
    constexpr Color kSystemTint { 0, 122.0 / 255, 1, 1 };
    constexpr double kBackFontSize = 17;

    // Stands for a part the bar draws itself (the title, the back button)
    // before a screen reader and the keyboard. It draws nothing and takes no
    // touches: a click made for it lands on the bar, as a tap there would.
    class DrawnPart : public View {
    public:
        explicit DrawnPart(AccessibilityRole role)
            : m_role(role)
        {
            // With interaction off, a touch passes through to the bar, whose own touch methods
            // handle the back button.
            setUserInteractionEnabled(false);
        }
        AccessibilityRole accessibilityRole() const override { return m_role; }
        // Only the back button takes keyboard focus; the title is a heading, which is read but has
        // nothing to press.
        bool isAccessibilityFocusable() const override { return m_role == AccessibilityRole::PushButton; }
        bool isAccessibilityEnabled() const override { return true; }

    private:
        AccessibilityRole m_role;
    };

    // Where a width stands nearest the centre of [0, barWidth] while keeping
    // within [left, right]; a width too big for the room starts at left.
    double nearestCentre(double width, double barWidth, double left, double right)
    {
        // The left limit is applied last so that it wins. In a bar 320 wide with room from 100 to
        // 312, a width of 160 would centre at 80 and is moved to 100; a width of 250 is first
        // pulled back to 62, then also starts at 100 and runs past the right limit.
        double x = (barWidth - width) / 2;
        x = std::min(x, right - width);
        return std::max(x, left);
    }

}

NavigationBar::NavigationBar(const Rect& frame)
    : View(frame)
{
    setAutoresizingMask(AutoresizingFlexibleWidth);
}

void NavigationBar::setTintColor(std::optional<Color> color)
{
    m_tintColor = color;
    // A redraw recolours only what the bar paints itself. The button items get their tint in
    // slotsFor, so the slots are built again.
    syncItemViews();
    setNeedsDisplay();
}

void NavigationBar::setBarTintColor(std::optional<Color> color)
{
    m_barTintColor = color;
    setNeedsDisplay();
}

void NavigationBar::setTranslucent(bool translucent)
{
    m_translucent = translucent;
    setNeedsDisplay();
    // An opaque bar pushes the content below it while a translucent one lets it run underneath, so
    // the container has to lay out again.
    if (superview())
        superview()->setNeedsLayout();
}

void NavigationBar::setBarStyle(BarStyle style)
{
    m_barStyle = style;
    // With no tint set, effectiveTint follows the style, so the items must be handed the new
    // colour too.
    syncItemViews();
    setNeedsDisplay();
}

void NavigationBar::setTitleTextColor(std::optional<Color> color)
{
    m_titleColor = color;
    setNeedsDisplay();
}

void NavigationBar::setTitleFont(const Font& font)
{
    m_titleFont = font;
    setNeedsDisplay();
}

void NavigationBar::setItems(NavigationItem* top, NavigationItem* back)
{
    // Both pointers are kept without ownership and read again at each layout and drawing, so the
    // owner must call this again, with nulls if need be, before either item goes away.
    m_topItem = top;
    m_backItem = back;
    itemsChanged();
}

void NavigationBar::itemsChanged()
{
    syncItemViews();
    setNeedsLayout();
    setNeedsDisplay();
}

std::string NavigationBar::backButtonTitle() const
{
    // An empty answer means that no back button shows; drawing, layout and hit testing all rely on
    // this.
    if (!m_backItem || !m_topItem || m_topItem->hidesBackButton())
        return {};
    // The screen's own left items take the back button's place unless the item says that they
    // stand beside it.
    bool leftItems = m_topItem->leftItemView() || !m_topItem->leftBarButtonItems().empty();
    if (leftItems && !m_topItem->leftItemsSupplementBackButton())
        return {};
    if (!m_backItem->backButtonTitle().empty())
        return m_backItem->backButtonTitle();
    // A screen below without any title still needs a way back, so the system's word is used rather
    // than an empty string, which would hide the button.
    return m_backItem->title().empty() ? SystemText::text("Back") : m_backItem->title();
}

bool NavigationBar::isRightToLeft() const
{
    return LayoutLoader::direction() == LayoutLoader::Direction::RightToLeft;
}

Rect NavigationBar::backButtonRect() const
{
    std::string title = backButtonTitle();
    if (title.empty())
        return {};
    // The text is measured with its chevron and a space, capped, and then given a margin on both
    // sides: 60 points of text make a button 76 wide, and 200 points make one 136 wide.
    double width = TextLayout::measure("‹ " + title, Font::systemFont(kBackFontSize)).width;
    width = std::min(width, kBackButtonMaxWidth) + kSideMargin * 2;
    double x = isRightToLeft() ? bounds().width() - width : 0;
    return Rect(x, 0, width, bounds().height());
}

NavigationBar::TitlePlacement NavigationBar::titlePlacement() const
{
    TitlePlacement placement;
    if (!m_topItem || m_topItem->titleView() || m_topItem->title().empty())
        return placement;
    Rect b = bounds();
    double left = m_leftEdge + kSideMargin;
    // A right edge of zero means that no layout has run yet, and the bar's full width stands in
    // for it. With edges at 80 and 270 the title may use 88 to 262, a room of 174.
    double right = (m_rightEdge > 0 ? m_rightEdge : b.width()) - kSideMargin;
    double room = std::max(0.0, right - left);
    const std::string& title = m_topItem->title();
    Font font = m_titleFont;
    double width = TextLayout::measure(title, font).width;
    if (width > room) {
        // The lower limit is the smaller of kMinimumTitleSize and the font's own size, so a title
        // font that is already below the minimum is not enlarged.
        font = font.withSize(
            TextLayout::fittingFontSize(title, font, room, std::min(kMinimumTitleSize, font.pointSize())));
        width = TextLayout::measure(title, font).width;
        // Still too wide at the smallest size: the frame takes the whole room and drawRect cuts
        // the text with an ellipsis.
        placement.truncated = width > room;
        width = std::min(width, room);
    }
    // Measured after any shrinking, so that a smaller title is still centred from top to bottom.
    double height = TextLayout::measure(title, font).height;
    placement.fontSize = font.pointSize();
    placement.frame = Rect(nearestCentre(width, b.width(), left, right), (b.height() - height) / 2, width, height);
    return placement;
}

Color NavigationBar::effectiveTint() const
{
    if (m_tintColor)
        return *m_tintColor;
    return m_barStyle != BarStyle::Default ? Color::white() : kSystemTint;
}

Color NavigationBar::effectiveBarColor() const
{
    Color base
        = m_barTintColor.value_or(m_barStyle != BarStyle::Default ? Color::white(0.1, 1) : Color::white(0.97, 1));
    if (m_translucent)
        base.a *= 0.92;
    return base;
}

Color NavigationBar::effectiveTitleColor() const
{
    if (m_titleColor)
        return *m_titleColor;
    return m_barStyle != BarStyle::Default ? Color::white() : Color::black();
}

std::vector<NavigationBar::Slot> NavigationBar::slotsFor(
    const std::shared_ptr<View>& itemView, const std::vector<std::shared_ptr<BarButtonItem>>& items)
{
    // A custom item view replaces the whole list of button items. Its slot names no item, so
    // frameForItem cannot find it.
    if (itemView)
        return { Slot { itemView, itemView->frame().width(), nullptr } };
    std::vector<Slot> slots;
    for (const auto& item : items) {
        // Flexible spaces get no slot; items are packed from their end of the bar and the title
        // takes what is left.
        if (item->isFlexibleSpace())
            continue;
        // The tint is set before the view is asked for, so that the view's width and look are read
        // with the colour already in place.
        item->setInheritedTintColor(effectiveTint());
        auto view = item->view();
        // A space uses its width even when that is zero. For other items zero means that no width
        // was set, and the view's own width counts.
        double width = item->isSpace() ? item->width() : (item->width() > 0 ? item->width() : view->frame().width());
        slots.push_back({ view, width, item.get() });
    }
    return slots;
}

void NavigationBar::syncItemViews()
{
    for (auto& view : m_itemViews) {
        // An item view may have been moved to another parent since the last sync; it is then left
        // where it is.
        if (view->superview() == this)
            view->removeFromSuperview();
    }
    m_itemViews.clear();
    m_leftSlots.clear();
    m_rightSlots.clear();
    if (!m_topItem)
        return;
    m_leftSlots = slotsFor(m_topItem->leftItemView(), m_topItem->leftBarButtonItems());
    m_rightSlots = slotsFor(m_topItem->rightItemView(), m_topItem->rightBarButtonItems());
    std::vector<std::shared_ptr<View>> views { m_topItem->titleView() };
    for (const auto* slots : { &m_leftSlots, &m_rightSlots })
        for (const auto& slot : *slots)
            views.push_back(slot.view);
    for (const auto& view : views) {
        // Null entries come from an item without a title view and from slots that hold no view.
        if (!view)
            continue;
        addSubview(view);
        m_itemViews.push_back(view);
    }
}

double NavigationBar::placeSlots(const std::vector<Slot>& slots, double x, bool leftwards)
{
    double height = bounds().height();
    // x is the near edge of the next slot. From 8 going right, widths 40 and 30 take 8 to 48 and
    // 54 to 84; x ends at 90. Going left from 312 they take 272 to 312 and 236 to 266.
    for (const auto& slot : slots) {
        if (slot.view) {
            Rect f = slot.view->frame();
            f.size.width = slot.width;
            f.size.height = std::min(f.height(), height);
            f.origin = Point(leftwards ? x - slot.width : x, (height - f.height()) / 2);
            slot.view->setFrame(f);
        }
        x += leftwards ? -(slot.width + kItemGap) : slot.width + kItemGap;
    }
    // Takes back the gap added after the last slot, giving 84 and 236 in those examples. Without
    // slots the starting x comes back unchanged.
    return slots.empty() ? x : x + (leftwards ? kItemGap : -kItemGap);
}

void NavigationBar::placeDrawnParts()
{
    // Made once, at the first layout, and afterwards only hidden or moved, so testing one of the
    // two parts is enough.
    if (!m_titlePart) {
        m_titlePart = std::make_shared<DrawnPart>(AccessibilityRole::Heading);
        m_backPart = std::make_shared<DrawnPart>(AccessibilityRole::PushButton);
        addSubview(m_titlePart);
        addSubview(m_backPart);
    }
    TitlePlacement title = titlePlacement();
    m_titlePart->setHidden(title.frame.isEmpty());
    m_titlePart->setFrame(title.frame);
    // A frame that is not empty implies a top item, because titlePlacement answers an empty one
    // without it; that is why m_topItem can be used here.
    m_titlePart->setAccessibilityLabel(title.frame.isEmpty() ? std::string() : m_topItem->title());
    std::string back = backButtonTitle();
    m_backPart->setHidden(back.empty());
    m_backPart->setFrame(backButtonRect());
    m_backPart->setAccessibilityLabel(back);
}

void NavigationBar::layoutSubviews()
{
    Rect b = bounds();
    // Runs before the early return so that both parts are hidden once the bar has no top item.
    placeDrawnParts();
    if (!m_topItem)
        return;
    // The leading end (left, or right when mirrored) holds the back button and
    // the left items; the trailing end the right items.
    bool mirrored = isRightToLeft();
    // The back button's width already includes its margins, so the items start right at its edge.
    // Without a button they start one margin in.
    double back = backButtonTitle().empty() ? kSideMargin : backButtonRect().width();
    double left, right;
    if (mirrored) {
        // left and right stay physical sides in both branches; only which list of slots produces
        // which edge is swapped.
        right = placeSlots(m_leftSlots, b.width() - back, true);
        left = placeSlots(m_rightSlots, kSideMargin, false);
    } else {
        left = placeSlots(m_leftSlots, back, false);
        right = placeSlots(m_rightSlots, b.width() - kSideMargin, true);
    }
    // The title keeps clear of the items, so it is drawn again when they move.
    if (left != m_leftEdge || right != m_rightEdge)
        setNeedsDisplay();
    m_leftEdge = left;
    m_rightEdge = right;
    // A title view keeps its own size and is only moved. It is never shrunk, so one wider than the
    // room starts at the left edge.
    if (auto& title = m_topItem->titleView()) {
        Rect f = title->frame();
        f.origin = Point(nearestCentre(f.width(), b.width(), left, right), (b.height() - f.height()) / 2);
        title->setFrame(f);
    }
    // The title's place depends on the edges just found.
    placeDrawnParts();
}

Rect NavigationBar::frameForItem(const BarButtonItem& item) const
{
    // Items are matched by address, so an equal but separate item is not found, nor is a space
    // without a view.
    for (const auto* slots : { &m_leftSlots, &m_rightSlots })
        for (const auto& slot : *slots)
            if (slot.item == &item && slot.view)
                return slot.view->frame();
    return {};
}

void NavigationBar::drawRect(const Rect&)
{
    auto* ctx = currentContext();
    Rect b = bounds();
    // The background and the thin line at the bottom are painted even when there is no item to
    // show.
    ctx->fillRect(b, effectiveBarColor());
    ctx->fillRect(Rect(0, b.height() - 0.5, b.width(), 0.5), Color::white(0, 0.3));
    if (!m_topItem)
        return;

    std::string back = backButtonTitle();
    if (!back.empty()) {
        Color tint = effectiveTint();
        if (m_backPressed)
            tint.a *= 0.4;
        Font font = Font::systemFont(kBackFontSize);
        bool mirrored = isRightToLeft();
        // The chevron is laid out apart from the title so that it stays at the
        // bar's edge and points outwards whichever way the title reads.
        TextLayout chevron(mirrored ? "›" : "‹", font);
        // Includes the width of a space, to match the chevron and space that backButtonRect
        // measures.
        double chevronWidth = chevron.size().width + TextLayout::measure(" ", font).width;
        TextLayout layout(back, font);
        double room = std::max(0.0, kBackButtonMaxWidth - chevronWidth);
        double width = layout.size().width;
        if (width > room) {
            layout.setWidth(room);
            layout.setMaxLines(1);
            layout.setLineBreakMode(LineBreakMode::TruncateTail);
            // The cut title is aligned towards the chevron, so any slack left by the cut falls on
            // the far side.
            layout.setAlignment(mirrored ? TextAlignment::Right : TextAlignment::Left);
            width = room;
        }
        Rect r = backButtonRect();
        double y = (b.height() - layout.size().height) / 2;
        if (mirrored) {
            chevron.draw(*ctx, Point(r.maxX() - kSideMargin - chevron.size().width, y), tint);
            // Counted back from the right end: with the button ending at 320, a chevron width of
            // 12 and a title of 50, the title starts at 250 and ends at 300, where the chevron's
            // share begins.
            layout.draw(*ctx, Point(r.maxX() - kSideMargin - chevronWidth - width, y), tint);
        } else {
            chevron.draw(*ctx, Point(kSideMargin, y), tint);
            layout.draw(*ctx, Point(kSideMargin + chevronWidth, y), tint);
        }
    }
    TitlePlacement placement = titlePlacement();
    if (placement.frame.isEmpty())
        return;
    TextLayout title(m_topItem->title(), m_titleFont.withSize(placement.fontSize));
    // One point of slack keeps a title that was measured to fit exactly from being cut by
    // rounding. Starting half a point further left below keeps its centre in place.
    title.setWidth(placement.frame.width() + 1);
    title.setMaxLines(1);
    title.setLineBreakMode(LineBreakMode::TruncateTail);
    title.setAlignment(TextAlignment::Center);
    title.draw(*ctx, Point(placement.frame.minX() - 0.5, placement.frame.minY()), effectiveTitleColor());
}

void NavigationBar::touchesBegan(const TouchSet& touches, const Event*)
{
    Point p = touches.front()->locationInView(this);
    m_backPressed = backButtonRect().contains(p);
    setNeedsDisplay();
}

void NavigationBar::touchesEnded(const TouchSet& touches, const Event*)
{
    Point p = touches.front()->locationInView(this);
    // Only the two ends of the touch count: a finger may slide off the button and come back, and
    // the tap still holds.
    bool tapped = m_backPressed && backButtonRect().contains(p);
    // Cleared before the handler runs, since the handler may give the bar new items, and their
    // back button must not appear pressed.
    m_backPressed = false;
    setNeedsDisplay();
    if (tapped && m_onBack)
        m_onBack();
}

void NavigationBar::touchesCancelled(const TouchSet&, const Event*)
{
    m_backPressed = false;
    setNeedsDisplay();
}

}

namespace zx {

namespace layout {

    namespace {

        // Each entry reads a JSON value in the form its property needs and passes it to the public
        // setter, so values from a layout file cause the same redraws and layouts as calls from
        // code.
        SetterTable<NavigationBar> navigationBarSetters()
        {
            return {
                { "barStyle",
                    [](NavigationBar& v, const json& x) {
                        return named(x, barStyles(), [&](auto s) { v.setBarStyle(s); });
                    } },
                { "translucent",
                    [](NavigationBar& v, const json& x) { return boolean(x, [&](bool b) { v.setTranslucent(b); }); } },
                { "tintColor",
                    [](NavigationBar& v, const json& x) { return color(x, [&](auto c) { v.setTintColor(c); }); } },
                { "barTintColor",
                    [](NavigationBar& v, const json& x) { return color(x, [&](auto c) { v.setBarTintColor(c); }); } },
                { "titleTextColor",
                    [](NavigationBar& v, const json& x) { return color(x, [&](auto c) { v.setTitleTextColor(c); }); } },
                { "titleFont",
                    [](NavigationBar& v, const json& x) {
                        return read(x, LayoutValues::font, [&](const Font& f) { v.setTitleFont(f); });
                    } },
            };
        }

    } // namespace

} // namespace layout

void NavigationBar::declareLayoutClass(ViewClassRegistry& registry)
{
    using namespace layout;
    registry.registerClass<NavigationBar>("NavigationBar", table<NavigationBar>(navigationBarSetters()));
}

} // namespace zx
