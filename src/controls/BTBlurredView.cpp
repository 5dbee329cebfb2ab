/*
 * Blurs in one of two ways, settled at construction: a system effect view inside an image view, or
 * a snapshot of a background view that is cut, blurred and set as the layer's contents. Whether
 * m_pBlurImageView exists tells the two apart, and both window entry and refreshBackground branch
 * on it. For snapshots, window entry first settles the background view and the origin the cut
 * relies on, then refreshes unless the owner does that by hand. A delegate can supply the effect
 * style, the source picture or the finished blur.
 */
#include "controls/BTBlurredView.h"

#include "controls/VisualEffectView.h"
#include "settings/cfgService.h"

#include "platform/base/DeviceProfile.h"
#include "platform/gfx/GraphicsContext.h"

#include <cmath>

using namespace zx;

BTBlurredView::BTBlurredView(const Rect& frame)
    : View(frame)
{ }

BTBlurredView::BTBlurredView(const Rect& frame, bool hardwareBlur)
    : View(frame)
{
    // Below system version 9.0 the flag has no effect and the view works with snapshots.
    if (hardwareBlur && DeviceProfile::isSystemVersionAtLeast(9.0))
        switchToSystemBlur();
}

BTBlurredView::BTBlurredView(const Rect& frame, View* backgroundView, Point relativeOrigin, bool hardwareBlur)
    : View(frame)
    , m_backgroundView(backgroundView)
    , m_relativeOrigin(relativeOrigin)
{
    if (hardwareBlur && DeviceProfile::isSystemVersionAtLeast(9.0))
        switchToSystemBlur();
}

BTBlurredView::~BTBlurredView()
{
    if (m_pvisualEffectView)
        m_pvisualEffectView->removeFromSuperview();
    if (m_pBlurImageView)
        m_pBlurImageView->removeFromSuperview();
    if (m_dynamicBackgroundScrollView)
        m_dynamicBackgroundScrollView->removeFromSuperview();
}

void BTBlurredView::switchToSystemBlur()
{
    setBackgroundColor(Color::clear());
    setTag(kSystemBlurTag);
    m_pBlurImageView = ImageView::create(Rect({}, bounds().size));
    addSubview(m_pBlurImageView);
    // Replaces the default of 2; a delegate may still change it when the view enters a window.
    m_besHardwareBlurEffectStyle = 1;
}

void BTBlurredView::didMoveToWindow()
{
    if (!window())
        return;
    if (usesSystemBlur()) {
        if (m_delegate) {
            if (auto style = m_delegate->getHardwareBlurEffectStyle())
                m_besHardwareBlurEffectStyle = *style;
        }
        // A second entry replaces the effect of the first, so the veil never doubles.
        if (m_pvisualEffectView)
            m_pvisualEffectView->removeFromSuperview();
        m_pvisualEffectView = std::make_shared<::VisualEffectView>(
            m_besHardwareBlurEffectStyle, Rect({}, m_pBlurImageView->bounds().size));
        m_pBlurImageView->addSubview(m_pvisualEffectView);
        return;
    }
    enterWindowWithSnapshot();
}

void BTBlurredView::enterWindowWithSnapshot()
{
    if (!m_backgroundView)
        m_backgroundView = superview();
    // A zero origin counts as not set and is summed up through the superviews: (10, 20) inside a
    // view at (0, 64) gives (10, 84). A non-zero origin is kept, on later entries too.
    if (m_relativeOrigin == Point {}) {
        Point origin = frame().origin;
        for (View* v = superview(); v; v = v->superview())
            origin += v->frame().origin;
        m_relativeOrigin = origin;
    }
    // A scroll view shows its content from its bounds origin (its content offset).
    m_backgroundScrollView = nullptr;
    for (View* v = superview(); v; v = v->superview()) {
        if (v->bounds().origin != Point {}) {
            m_backgroundScrollView = v;
            break;
        }
    }
    if (!m_dynamicBackgroundScrollView) {
        m_dynamicBackgroundScrollView = View::create(Rect({}, bounds().size));
        m_dynamicBackgroundScrollView->setUserInteractionEnabled(false);
        m_dynamicBackgroundScrollView->layer().setBorderColor(Color::lightGray());
        // An odd style means no border. The style is read only when this view is first made.
        if (!(m_borderStyle & 1))
            m_dynamicBackgroundScrollView->layer().setBorderWidth(1.5);
        insertSubviewAtIndex(m_dynamicBackgroundScrollView, 0);
    }
    // With origin (10, 84) and content scrolled by (0, 100) this gives (10, -16).
    m_dynamicContentOffset = m_relativeOrigin - scrolledContentOffset();
    if (!m_manualRefresh)
        refreshBackground();
}

Point BTBlurredView::scrolledContentOffset() const
{
    return m_backgroundScrollView ? m_backgroundScrollView->bounds().origin : Point {};
}

void BTBlurredView::setFrame(const Rect& frame)
{
    // Takes no new snapshot: the picture follows a new size only at the next refreshBackground.
    View::setFrame(frame);
    if (m_dynamicBackgroundScrollView) {
        m_dynamicBackgroundScrollView->setFrame(Rect(0, 0, frame.width(), frame.height()));
        m_dynamicContentOffset = m_relativeOrigin - scrolledContentOffset();
    }
}

void BTBlurredView::refreshBackground()
{
    if (usesSystemBlur()) {
        m_pBlurImageView->setFrame(bounds());
        if (m_pvisualEffectView)
            m_pvisualEffectView->setFrame(bounds());
        return;
    }
    ImagePtr source;
    if (m_delegate) {
        // An answer that holds a null picture still counts as an answer; cutAndBlur then leaves
        // the present contents alone.
        if (auto custom = m_delegate->customBackgroundForBlurredView(*this))
            source = *custom;
        else
            source = grabScreenFromBackgroundView(m_backgroundView);
    } else {
        source = grabScreenFromBackgroundView(m_backgroundView);
    }
    cutAndBlur(source);
}

void BTBlurredView::cutAndBlur(const ImagePtr& source)
{
    if (!source)
        return;
    double s = DeviceProfile::current().scale();
    // The crop is in pixels: at scale 2, origin (10, 84) and size 100 by 50 give (20, 168, 200,
    // 100).
    Rect cut(m_relativeOrigin.x * s, m_relativeOrigin.y * s, bounds().width() * s, bounds().height() * s);
    auto cutOut = source->cropped(cut);
    if (!cutOut)
        return;
    auto blurred = blurImage(cutOut->withScale(s));
    if (blurred)
        layer().setContents(blurred);
}

ImagePtr BTBlurredView::blurImage(const ImagePtr& cutOut)
{
    if (m_delegate) {
        // The delegate's answer is final, even a null one, in which case the old contents stay.
        if (auto answer = m_delegate->blurImageForBlurredView(*this, cutOut))
            return *answer;
    }
    return cutOut->blurred(22, Color::white(0.8, 0), 2.0);
}

ImagePtr BTBlurredView::grabScreenFromBackgroundView(View* view)
{
    if (!view || view->bounds().isEmpty())
        return nullptr;
    Rect b = view->bounds();
    // Settles pending layout first, so the snapshot shows the views in their final places.
    view->layoutIfNeeded();
    return Image::render(
        b.size, DeviceProfile::current().scale(),
        [&](GraphicsContext& ctx) {
            // Drawn from the bounds origin, so a scrolled table shows the rows that are visible.
            ctx.translate(-b.minX(), -b.minY());
            ctx.concat(view->layer().transformToSuperlayer().invertedOrSelf());
            view->layer().renderInContext(ctx);
        },
        true);
}

ImagePtr BTBlurredView::applyDarkEffect2(const ImagePtr& image)
{
    return image ? image->blurred(5, Color::white(0.11, 0.73), 1.8) : nullptr;
}
