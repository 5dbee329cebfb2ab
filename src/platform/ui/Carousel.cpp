/*
 * Lays out item views in a row around the middle of the view, by one fractional offset counted in
 * items. Drags, taps and calls from outside end up in moveTo, which limits the offset, has
 * placeItems position the views, and tells the delegate. The items come from the data source in
 * reloadData, which runs by itself once both data source and delegate are set. Spacing, tilt and
 * wrapping are asked of the delegate afresh at each use, so no copy of them has to be kept up to
 * date.
 */
#include "platform/ui/Carousel.h"

#include "platform/ui/LayoutSetters.h"

#include "platform/views/PanGestureRecognizer.h"

#include <algorithm>
#include <cmath>

namespace zx {

namespace {

    // Fractions of the item width. At these defaults the first neighbour stands 0.9 * 0.5 + 0.25 =
    // 0.7 of a width from the middle, and each one beyond it adds 0.25.
    constexpr double kCoverFlowTilt = 0.9;
    constexpr double kCoverFlowSpacing = 0.25;
    // How much a fully turned item narrows and shrinks.
    constexpr double kTurnedWidth = 0.45;
    constexpr double kTurnedScale = 0.85;

}

Carousel::Carousel(const Rect& frame)
    : View(frame)
{
    // Items are placed well beyond the edges when there are many, so what lies outside has to be
    // cut off.
    setClipsToBounds(true);
    m_content = View::create(bounds());
    m_content->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    addSubview(m_content);
    m_pan = std::make_shared<PanGestureRecognizer>(
        [this](GestureRecognizer& g) { handlePan(static_cast<PanGestureRecognizer&>(g)); });
    addGestureRecognizer(m_pan);
}

Carousel::~Carousel() = default;

void Carousel::setType(CarouselType type)
{
    m_type = type;
    placeItems();
}

// Loading waits for the delegate too, since the layout asks it for item width and options. The
// pointer is not owned, and setting nullptr leaves the items already loaded in place.
void Carousel::setDataSource(CarouselDataSource* dataSource)
{
    m_dataSource = dataSource;
    if (m_dataSource && m_delegate)
        reloadData();
}

void Carousel::setDelegate(CarouselDelegate* delegate)
{
    m_delegate = delegate;
    if (m_dataSource && m_delegate)
        reloadData();
}

void Carousel::setFrame(const Rect& frame)
{
    View::setFrame(frame);
    placeItems();
}

// Without a delegate the default stands. The const_cast is there because the delegate interface
// takes a non-const carousel, while the layout helpers that ask are const.
double Carousel::option(CarouselOption which, double defaultValue) const
{
    if (!m_delegate)
        return defaultValue;
    return m_delegate->carouselValueForOption(const_cast<Carousel&>(*this), which, defaultValue);
}

bool Carousel::wraps() const
{
    // A single item never wraps, whatever the delegate answers.
    return option(CarouselOption::Wrap, 0) != 0 && numberOfItems() > 1;
}

void Carousel::reloadData()
{
    // Views handed back for reuse are those the carousel showed before, index by index.
    auto old = std::move(m_items);
    // A moved-from vector has no promised content, so it is emptied explicitly before new items
    // are added.
    m_items.clear();
    for (auto& view : old)
        view->removeFromSuperview();
    int count = m_dataSource ? std::max(0, m_dataSource->numberOfItemsInCarousel(*this)) : 0;
    for (int i = 0; i < count; ++i) {
        std::shared_ptr<View> reuse = size_t(i) < old.size() ? old[size_t(i)] : nullptr;
        auto view = m_dataSource->carouselViewForItemAtIndex(*this, i, reuse);
        // An empty view stands in for a missing one, so that indexes in m_items match those of the
        // data source and placeItems can dereference every entry.
        if (!view)
            view = View::create();
        m_items.push_back(view);
        m_content->addSubview(view);
    }
    if (count == 0) {
        m_currentIndex = -1;
        m_scrollOffset = 0;
        return;
    }
    // Has to come after m_items is filled, as the limit depends on the new count: without
    // wrapping, offset 6 becomes 2 when only 3 items are left. A changed index is not announced to
    // the delegate here.
    m_scrollOffset = clampOffset(m_scrollOffset);
    m_currentIndex = std::clamp(int(std::lround(m_scrollOffset)), 0, count - 1);
    placeItems();
}

View* Carousel::itemViewAtIndex(int index) const
{
    return index >= 0 && index < numberOfItems() ? m_items[size_t(index)].get() : nullptr;
}

int Carousel::indexOfItemView(const View* view) const
{
    for (size_t i = 0; i < m_items.size(); ++i) {
        if (m_items[i].get() == view)
            return int(i);
    }
    return -1;
}

double Carousel::itemWidth() const
{
    // A width of 0 or less from the delegate falls back to the first item, then to the carousel
    // itself. The item's bounds are used because its frame is narrowed while it stands turned.
    double width = m_delegate ? m_delegate->carouselItemWidth(const_cast<Carousel&>(*this)) : 0;
    if (width <= 0 && !m_items.empty())
        width = m_items.front()->bounds().width();
    return width > 0 ? width : bounds().width();
}

double Carousel::clampOffset(double offset) const
{
    int count = numberOfItems();
    if (count == 0)
        return 0;
    // fmod keeps the sign of its first argument, hence the second round. With 7 items, -1 gives -1
    // + 7 = 6, and 7 gives 0 + 7, which the outer fmod brings back to 0.
    if (wraps())
        return std::fmod(std::fmod(offset, count) + count, count);
    return std::clamp(offset, 0.0, double(count - 1));
}

double Carousel::offsetOfItem(int index) const
{
    double offset = index - m_scrollOffset;
    // With 7 items and the carousel at 6, item 0 is -6 away. That is below -3.5, so it becomes 1
    // and the item stands just right of the middle.
    if (wraps()) {
        double count = numberOfItems();
        if (offset > count / 2)
            offset -= count;
        else if (offset < -count / 2)
            offset += count;
    }
    return offset;
}

void Carousel::placeItems()
{
    if (m_items.empty())
        return;
    double width = itemWidth();
    Point middle(bounds().midX(), bounds().midY());
    std::vector<std::pair<double, View*>> byDistance;
    for (size_t i = 0; i < m_items.size(); ++i) {
        View& item = *m_items[i];
        double offset = offsetOfItem(int(i));
        AffineTransform transform;
        double x = offset * width;
        if (m_type == CarouselType::CoverFlow) {
            double tilt = option(CarouselOption::Tilt, kCoverFlowTilt);
            double spacing = option(CarouselOption::Spacing, kCoverFlowSpacing);
            // The turn is complete one item away from the middle; farther items keep it and only
            // move out by the spacing. At offset 2 with the defaults, x is (0.45 + 0.5) = 0.95 of
            // the width.
            double turned = std::clamp(offset, -1.0, 1.0);
            x = (turned * 0.5 * tilt + offset * spacing) * width;
            double turn = std::fabs(turned);
            // At the middle both factors are 1, which leaves the item untransformed. One item away
            // the height scales to 0.85 and the width to 0.85 * 0.45 = 0.3825.
            double scale = 1 - (1 - kTurnedScale) * turn;
            transform = AffineTransform::makeScale(scale * (1 - (1 - kTurnedWidth) * turn), scale);
        } else {
            x = offset * width * option(CarouselOption::Spacing, 1);
        }
        item.setCenter(Point(middle.x + x, middle.y));
        item.setTransform(transform);
        byDistance.emplace_back(std::fabs(offset), &item);
    }
    // The middle item lies in front, the farthest at the back.
    std::stable_sort(
        byDistance.begin(), byDistance.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    // Each call puts its view above the previous ones, so the nearest, sorted last, ends on top.
    // touchesEnded relies on this order.
    for (auto& [distance, view] : byDistance)
        m_content->bringSubviewToFront(view);
}

void Carousel::layoutSubviews()
{
    placeItems();
}

void Carousel::moveTo(double offset)
{
    // Limiting before comparing means that pulling further at an end counts as no move, and the
    // delegate hears nothing. With no items both offsets are 0, so the index clamp below is not
    // reached with an empty range.
    offset = clampOffset(offset);
    if (offset == m_scrollOffset)
        return;
    m_scrollOffset = offset;
    placeItems();
    if (m_delegate)
        m_delegate->carouselDidScroll(*this);
    // When wrapping, an offset of 6.6 among 7 items rounds to 7, which the remainder turns into
    // item 0. The index is updated after carouselDidScroll, so inside that call currentItemIndex
    // still gives the old one.
    int index = std::clamp(int(std::lround(m_scrollOffset)) % std::max(1, numberOfItems()), 0, numberOfItems() - 1);
    if (index != m_currentIndex) {
        m_currentIndex = index;
        if (m_delegate)
            m_delegate->carouselCurrentItemIndexDidChange(*this);
    }
}

void Carousel::setScrollOffset(double offset)
{
    moveTo(offset);
}

void Carousel::scrollToItemAtIndex(int index, bool animated)
{
    int count = numberOfItems();
    if (count == 0)
        return;
    // Among 7 items, -1 means item 6 when wrapping and item 0 otherwise.
    index = wraps() ? ((index % count) + count) % count : std::clamp(index, 0, count - 1);
    // This path sends no carouselDidEndScrollingAnimation.
    if (!animated || !View::areAnimationsEnabled()) {
        moveTo(index);
        return;
    }
    std::weak_ptr<View> weak = weak_from_this();
    View::animateWithDuration(
        kScrollDuration, 0, ViewAnimationOptionCurveEaseOut, [this, index] { moveTo(index); },
        [this, weak](bool) {
            // The completion may run after the carousel is gone, so the weak pointer is tested
            // before any member is touched.
            if (weak.lock() && m_delegate)
                m_delegate->carouselDidEndScrollingAnimation(*this);
        });
}

void Carousel::handlePan(PanGestureRecognizer& pan)
{
    switch (pan.state()) {
    case GestureRecognizerState::Began:
        m_dragging = true;
        // The translation is applied to the offset at the start of the drag, not to the current
        // one, so moves do not add up twice.
        m_dragStartOffset = m_scrollOffset;
        if (m_delegate)
            m_delegate->carouselWillBeginDragging(*this);
        break;
    case GestureRecognizerState::Changed: {
        // One item of drag has to equal the distance to the first neighbour, so that the item
        // follows the finger. In cover flow that is 0.7 of the width by default: at width 100,
        // dragging 70 points left advances one item.
        double width = itemWidth();
        if (m_type == CarouselType::CoverFlow)
            width *= option(CarouselOption::Spacing, kCoverFlowSpacing)
                + 0.5 * option(CarouselOption::Tilt, kCoverFlowTilt);
        moveTo(m_dragStartOffset - pan.translationInView(this).x / std::max(1.0, width));
        break;
    }
    default:
        // Every other state lands here, and only a drag that began may end. The flag is cleared
        // first, so the delegate sees isDragging as false, and then the carousel settles on the
        // nearest item.
        if (!m_dragging)
            break;
        m_dragging = false;
        if (m_delegate)
            m_delegate->carouselDidEndDragging(*this, true);
        scrollToItemAtIndex(int(std::lround(m_scrollOffset)), true);
        break;
    }
}

void Carousel::touchesEnded(const TouchSet& touches, const Event*)
{
    // A tap on an item brings it to the middle and selects it.
    Point p = touches.front()->locationInView(m_content.get());
    // Goes from the front view backwards, so where items overlap the visible one gets the tap.
    for (auto it = m_content->subviews().rbegin(); it != m_content->subviews().rend(); ++it) {
        View* item = it->get();
        if (!item->frame().contains(p))
            continue;
        int index = indexOfItemView(item);
        if (index < 0)
            continue;
        if (index != m_currentIndex)
            scrollToItemAtIndex(index, true);
        if (m_delegate)
            m_delegate->carouselDidSelectItemAtIndex(*this, index);
        // Leaving at once matters: scrolling reorders the subviews this loop walks, so the
        // iterator must not be used again.
        return;
    }
}

}

namespace zx {

void Carousel::declareLayoutClass(ViewClassRegistry& registry)
{
    using namespace layout;
    registry.registerClass<Carousel>("Carousel",
        table<Carousel>({ { "type", [](Carousel& v, const json& x) {
                               static const std::map<std::string, CarouselType> types {
                                   { "linear", CarouselType::Linear }, { "coverFlow", CarouselType::CoverFlow }
                               };
                               return named(x, types, [&](auto t) { v.setType(t); });
                           } } }));
}

} // namespace zx
