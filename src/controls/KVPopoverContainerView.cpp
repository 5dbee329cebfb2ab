/*
 * Builds the frame of a popover and works out where it goes. The constructor adds the margins to
 * the content size, tries the permitted arrow directions against the display area, keeps the best
 * candidate and turns it into a view frame. Geometry is first worked out with the background at
 * the origin and a separate offset; initFrame() then shifts both rectangles into the view's own
 * coordinates. contentRect() and drawRect() read that shifted state, so the geometry must be
 * settled before the content is set or the frame is drawn.
 */
#include "controls/KVPopoverContainerView.h"

#include "platform/gfx/GraphicsContext.h"
#include "platform/gfx/Image.h"

#include <algorithm>

using namespace zx;

namespace {

// Frame images are named with a file ending and, for the pad, a density mark;
// "popoverArrowUp@2x.png" is the picture of "popoverArrowUp" at the same size in points.
ImagePtr imageNamed(const std::string& name)
{
    if (name.empty())
        return nullptr;
    if (auto image = Image::named(name))
        return image;
    // The order of the endings matters, since "@2x" ends the name only once ".png" is gone.
    std::string base = name;
    for (const std::string suffix : { ".png", "@2x" }) {
        if (base.size() > suffix.size() && base.ends_with(suffix))
            base.erase(base.size() - suffix.size());
    }
    // An unchanged name has already failed above, so it is not looked up twice.
    return base == name ? nullptr : Image::named(base);
}

} // namespace

KVPopoverContainerView::KVPopoverContainerView(Size contentSize, const Rect& anchorRect, const Rect& displayArea,
    unsigned permittedArrowDirections, const KVPopoverContainerViewProperties& properties)
    : m_properties(properties)
{
    const auto& p = m_properties;
    // With background margins of 6 and content margins of 2 on both sides, a content of 200 by 100
    // needs 216 by 116.
    m_correctedSize
        = Size(contentSize.width + p.leftBgMargin + p.rightBgMargin + p.leftContentMargin + p.rightContentMargin,
            contentSize.height + p.topBgMargin + p.bottomBgMargin + p.topContentMargin + p.bottomContentMargin);
    determineGeometry(m_correctedSize, anchorRect, displayArea, permittedArrowDirections);
    initFrame();
    setBackgroundColor(Color::clear());
    if (auto bg = imageNamed(p.bgImageName))
        m_bgImage = bg->stretchable(p.leftBgCapSize, p.topBgCapSize);
    setClipsToBounds(true);
    setUserInteractionEnabled(true);
}

// A and D must be in the same coordinates, and m_offset comes out in them too. If no direction is
// permitted, the members keep the empty values set here.
void KVPopoverContainerView::determineGeometry(Size S, const Rect& A, const Rect& D, unsigned permitted)
{
    const auto& p = m_properties;
    m_overflow = 0;
    m_offset = {};
    m_bgRect = {};
    m_arrowRect = {};
    m_arrowDirection = KVPopoverArrowDirectionUnknown;
    ImagePtr images[4] = { imageNamed(p.upArrowImageName), imageNamed(p.downArrowImageName),
        imageNamed(p.leftArrowImageName), imageNamed(p.rightArrowImageName) };
    auto sizeOf = [&](int i) { return images[i] ? images[i]->size() : Size {}; };
    double bestSurface = 0, bestMargin = 0;

    const unsigned directions[4] = { KVPopoverArrowDirectionUp, KVPopoverArrowDirectionDown,
        KVPopoverArrowDirectionLeft, KVPopoverArrowDirectionRight };
    for (int d = 0; d < 4; ++d) {
        unsigned dir = directions[d];
        if (!(permitted & dir))
            continue;
        Rect B(0, 0, S.width, S.height);
        Size a = sizeOf(d);
        double w = a.width, h = a.height;
        Point offset;
        double ax = 0, ay = 0;
        bool vertical = dir == KVPopoverArrowDirectionUp || dir == KVPopoverArrowDirectionDown;
        // The arrow's base rests on the inner edge of the top background margin, so an arrow
        // taller than that margin sticks out above the background. The offset puts the middle of
        // its tip on the middle of the anchor's lower edge.
        if (dir == KVPopoverArrowDirectionUp) {
            Point anchor(A.midX(), A.maxY());
            ax = S.width / 2 - w / 2;
            ay = p.topBgMargin - h;
            offset = Point(anchor.x - ax - w / 2, anchor.y - ay);
        } else if (dir == KVPopoverArrowDirectionDown) {
            Point anchor(A.midX(), A.minY());
            ax = S.width / 2 - w / 2;
            ay = S.height - p.bottomBgMargin;
            offset = Point(anchor.x - ax - w / 2, anchor.y - ay - h);
        } else if (dir == KVPopoverArrowDirectionLeft) {
            Point anchor(A.maxX(), A.midY());
            ax = p.leftBgMargin - w;
            ay = S.height / 2 - h / 2;
            offset = Point(anchor.x - ax, anchor.y - ay - h / 2);
        } else {
            Point anchor(A.minX(), A.midY());
            ax = S.width - p.rightBgMargin;
            ay = S.height / 2 - h / 2;
            offset = Point(anchor.x - ax - w, anchor.y - ay - h / 2);
        }
        // Keep the popover within the display area along the edge with the
        // arrow. The area is in the anchor view's coordinates, so it starts
        // where that view's screen does, not at its origin.
        if (vertical) {
            // Moving the popover sideways shifts the arrow the other way inside it, so it still
            // points at the anchor. With S.width 200, w 20 and the anchor's middle at 50, ax is 90
            // and offset.x is -50; for D.minX() 0 they become 40 and 0, and the arrow's middle
            // stays at 50.
            if (offset.x < D.minX()) {
                ax += offset.x - D.minX();
                offset.x = D.minX();
            } else if (offset.x + S.width > D.maxX()) {
                ax += offset.x + S.width - D.maxX();
                offset.x = D.maxX() - S.width;
            }
            // Keeps the arrow off the corners, even where it then misses the anchor's middle. The
            // right limit is applied last and wins if the popover is too narrow for both.
            ax = std::max<double>(ax, p.leftBgMargin + p.arrowMargin);
            ax = std::min<double>(ax, S.width - p.rightBgMargin - p.arrowMargin - w);
        } else {
            if (offset.y < D.minY()) {
                ay += offset.y - D.minY();
                offset.y = D.minY();
            } else if (offset.y + S.height > D.maxY()) {
                ay += offset.y + S.height - D.maxY();
                offset.y = D.maxY() - S.height;
            }
            ay = std::max<double>(ay, p.topBgMargin + p.arrowMargin);
            ay = std::min<double>(ay, S.height - p.bottomBgMargin - p.arrowMargin - h);
        }
        Rect arrow(ax, ay, w, h);

        Rect F = B.offsetBy(offset);
        double left = F.minX() - D.minX(), right = D.maxX() - F.maxX();
        double top = F.minY() - D.minY(), bottom = D.maxY() - F.maxY();
        // What still sticks out is cut from the background. Here the origin moves in by the
        // overhang and the width shrinks by as much, so the right edge stays put: a left of -30
        // turns a width of 200 into 170.
        if (left < 0) {
            offset.x -= left;
            B.size.width += left;
            left = 0;
            // This arrow hangs on the right edge, whose x within the background has just dropped
            // with the width.
            if (dir == KVPopoverArrowDirectionRight)
                arrow.origin.x = B.maxX() - p.rightBgMargin;
        }
        if (right < 0) {
            B.size.width += right;
            right = 0;
            if (dir == KVPopoverArrowDirectionLeft)
                arrow.origin.x = B.minX() - sizeOf(2).width + p.leftBgMargin;
        }
        if (top < 0) {
            offset.y -= top;
            B.size.height += top;
            top = 0;
            m_overflow |= KVPopoverOverflowTop;
            if (dir == KVPopoverArrowDirectionDown)
                arrow.origin.y = B.maxY() - p.bottomBgMargin;
        }
        if (bottom < 0) {
            B.size.height += bottom;
            bottom = 0;
            m_overflow |= KVPopoverOverflowBottom;
            if (dir == KVPopoverArrowDirectionUp)
                arrow.origin.y = B.minY() - sizeOf(0).height + p.topBgMargin;
        }
        double margin = std::min({ left, right, top, bottom });
        Rect visible = D.intersection(B.offsetBy(offset));
        double surface = visible.isEmpty() ? 0 : visible.width() * visible.height();
        // A later direction wins if it is no worse in both margin and visible area, so ties go to
        // the later one. After margin 0 with area 30000, margin 10 with 40000 replaces it, but
        // margin 10 with 20000 does not.
        if (margin >= bestMargin && surface >= bestSurface) {
            m_offset = offset;
            m_arrowRect = arrow;
            m_bgRect = B;
            m_arrowDirection = dir;
            bestMargin = margin;
            bestSurface = surface;
        }
    }
    int chosen = -1;
    for (int d = 0; d < 4; ++d)
        if (m_arrowDirection == directions[d])
            chosen = d;
    m_arrowImage = chosen >= 0 ? images[chosen] : nullptr;
}

void KVPopoverContainerView::initFrame()
{
    // The frame must take in the arrow as well, because the view clips to its bounds.
    Rect f = m_bgRect.unionWith(m_arrowRect).offsetBy(m_offset);
    setFrame(f);
    // An arrow at y -9 gives an offset of 9, which moves the background to y 9 and the arrow to y
    // 0.
    m_arrowOffset
        = Point(m_arrowRect.minX() > 0 ? 0 : -m_arrowRect.minX(), m_arrowRect.minY() > 0 ? 0 : -m_arrowRect.minY());
    m_bgRect = m_bgRect.offsetBy(m_arrowOffset);
    m_arrowRect = m_arrowRect.offsetBy(m_arrowOffset);
}

Rect KVPopoverContainerView::contentRect() const
{
    const auto& p = m_properties;
    // The size comes from the background after cropping, so it can be smaller than the content
    // size asked for.
    return Rect(m_arrowOffset.x + p.leftBgMargin + p.leftContentMargin,
        m_arrowOffset.y + p.topBgMargin + p.topContentMargin,
        m_bgRect.width() - p.leftBgMargin - p.rightBgMargin - p.leftContentMargin - p.rightContentMargin,
        m_bgRect.height() - p.topBgMargin - p.bottomBgMargin - p.topContentMargin - p.bottomContentMargin);
}

void KVPopoverContainerView::setContentView(std::shared_ptr<View> view)
{
    if (view == m_contentView)
        return;
    m_contentView = std::move(view);
    if (!m_contentView)
        return;
    m_contentView->setFrame(contentRect());
    addSubview(m_contentView);
}

bool KVPopoverContainerView::pointInside(Point point, const Event*) const
{
    // Points on the margins and the arrow count as outside, though they lie within the frame.
    return contentRect().contains(point);
}

void KVPopoverContainerView::drawRect(const Rect&)
{
    auto* ctx = currentContext();
    if (!ctx)
        return;
    // The arrow is drawn second so that it covers the part of the background it overlaps.
    if (m_bgImage)
        ctx->drawImage(*m_bgImage, m_bgRect);
    if (m_arrowImage)
        ctx->drawImage(*m_arrowImage, m_arrowRect);
}
