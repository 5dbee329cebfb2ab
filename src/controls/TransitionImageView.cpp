/*
 * Replaces the picture of a view at once or by a cross-fade. For a fade, setImage() empties the
 * permanent image view, puts the old and new pictures into two temporary views above it and
 * animates their alphas in opposite directions. animationDidStop() then hands the new picture to
 * the permanent view and removes the temporary ones. It is reached from the animation's callback
 * or directly from a newer setImage(), and the running flag and generation number keep a late
 * callback from ending the wrong fade.
 */
#include "controls/TransitionImageView.h"

#include "platform/base/Format.h"
#include "platform/gfx/GraphicsContext.h"
#include "platform/ui/Screen.h"

#include <atomic>

using namespace zx;

namespace {

std::atomic<std::int32_t> s_instanceCounter { 0 };

}

TransitionImageView::TransitionImageView(const Rect& frame)
    : View(frame)
    , m_iInstanceCount(++s_instanceCounter)
{
    m_ImageView = ImageView::create(Rect(0, 0, frame.width(), frame.height()));
    addSubview(m_ImageView);
}

TransitionImageView::~TransitionImageView()
{
    m_originalImageViewContainerView.reset();
    m_intermediateTransitionView.reset();
    m_ImageView->removeFromSuperview();
}

std::string TransitionImageView::animationName() const
{
    return zx::format("ImageViewTransitions%d", m_iInstanceCount);
}

void TransitionImageView::layoutSubviews()
{
    m_ImageView->setFrame(Rect(0, 0, bounds().width(), bounds().height()));
}

ImagePtr TransitionImageView::shadowed(const ImagePtr& image) const
{
    // The image is drawn at the view's frame origin inside a canvas of the view's size.
    Rect f = frame();
    return Image::render(f.size, Screen::mainScreen().scale(), [&](GraphicsContext& ctx) {
        ctx.save();
        ctx.setShadow(Point(3.0, 3.0), 5.0, Color::black());
        ctx.drawImage(*image, f);
        ctx.restore();
    });
}

// Copies the content mode and clipping of the permanent view, so the picture does not jump or
// change its crop when a fade starts or ends.
std::shared_ptr<ImageView> TransitionImageView::makeTransitionView(ImagePtr image) const
{
    auto view = ImageView::create(Rect(0, 0, bounds().width(), bounds().height()));
    view->setBackgroundColor(Color::clear());
    view->setContentMode(m_ImageView->contentMode());
    view->setClipsToBounds(m_ImageView->clipsToBounds());
    view->setImage(std::move(image));
    return view;
}

void TransitionImageView::setImage(ImagePtr image, bool withTransitionAnimation)
{
    setImage(std::move(image), withTransitionAnimation, false);
}

void TransitionImageView::setImage(ImagePtr image, bool withTransitionAnimation, bool applyShadow)
{
    // A null image skips the shadow, since shadowed() dereferences it.
    if (image && applyShadow)
        image = shadowed(image);
    m_blIsImage = image != nullptr;
    // Must come before the current image is read below: ending the running fade stores its new
    // picture in the permanent view, and the next fade starts from there.
    if (m_blRunning)
        animationDidStop(animationName(), false, nullptr);
    if (!withTransitionAnimation) {
        m_ImageView->setImage(std::move(image));
        return;
    }

    auto incoming = makeTransitionView(std::move(image));
    auto outgoing = makeTransitionView(m_ImageView->image());
    m_ImageView->setImage(nullptr);
    addSubview(outgoing);
    addSubview(incoming);
    incoming->setAlpha(0);
    outgoing->setAlpha(1);
    m_intermediateTransitionView = incoming;
    m_originalImageViewContainerView = outgoing;
    m_blRunning = true;

    // A fade ended early by a newer one may still report its stop; only the current one ends a transition.
    std::uint64_t generation = ++m_generation;
    // The callback may outlive the view, so it touches members only while the weak pointer locks.
    // A view not owned by a shared_ptr never locks, and its fade would not be ended by the
    // callback.
    std::weak_ptr<View> weak = weak_from_this();
    View::beginAnimations(animationName());
    View::setAnimationDuration(m_dTransitionTime);
    View::setAnimationCurve(ViewAnimationCurve::EaseOut);
    View::setAnimationDidStopSelector([this, weak, generation](const std::string& name, bool finished, void* ctx) {
        auto self = weak.lock();
        if (self && generation == m_generation)
            animationDidStop(name, finished, ctx);
    });
    incoming->setAlpha(1);
    outgoing->setAlpha(0);
    View::commitAnimations();
}

void TransitionImageView::animationDidStop(const std::string&, bool, void*)
{
    if (!m_blRunning)
        return;
    setAlpha(m_dFinalAlpha);
    // The permanent view takes the picture before the temporary views go, so there is no gap
    // between them. A null picture is passed on as well and leaves the view empty.
    if (m_intermediateTransitionView)
        m_ImageView->setImage(m_intermediateTransitionView->image());
    for (auto* view : { m_intermediateTransitionView.get(), m_originalImageViewContainerView.get() }) {
        if (view)
            view->removeFromSuperview();
    }
    m_intermediateTransitionView.reset();
    m_originalImageViewContainerView.reset();
    m_blRunning = false;
}
