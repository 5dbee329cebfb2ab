/*
 * Shows a picture in one permanent image view and changes it at once or by a cross-fade. For a
 * fade the permanent view is emptied while two temporary views, holding the old and the new
 * picture, swap their alphas; finishTransition then moves the new picture into the permanent view
 * and drops the temporary ones. A fade is ended by its stop callback or by the next setImage,
 * whichever comes first. The view must be owned by a shared_ptr, or the callback's weak pointer is
 * empty and cannot end the fade.
 */
#include "screen-parts/TransitionImage.h"

#include "platform/base/Format.h"

namespace {

// Numbers start at 1 and give each view its own animation name, such as ImageViewTransitions1.
int nextInstanceNumber()
{
    static int counter = 0;
    return ++counter;
}

}

TransitionImage::TransitionImage(const zx::Rect& frame)
    : zx::View(frame)
    , m_iInstanceCount(nextInstanceNumber())
{
    m_ImageView = zx::ImageView::create(zx::Rect { 0, 0, frame.size.width, frame.size.height });
    m_ImageView->setContentMode(zx::ViewContentMode::ScaleAspectFit);
    addSubview(m_ImageView);
}

TransitionImage::~TransitionImage()
{
    originalImageViewContainerView.reset();
    intermediateTransitionView.reset();
    m_ImageView->removeFromSuperview();
}

std::shared_ptr<zx::ImageView> TransitionImage::makeFadeView(zx::ImagePtr image) const
{
    auto view = zx::ImageView::create(zx::Rect { 0, 0, bounds().size.width, bounds().size.height });
    view->setBackgroundColor(zx::Color::clear());
    // Content mode and clipping are copied so that the picture does not jump when the views are
    // exchanged.
    view->setContentMode(m_ImageView->contentMode());
    view->setClipsToBounds(m_ImageView->clipsToBounds());
    view->setImage(std::move(image));
    return view;
}

void TransitionImage::setImage(zx::ImagePtr image, bool withTransitionAnimation)
{
    m_blIsImage = image != nullptr;
    // With a fade from A to B running, a new picture C first completes B, and the next fade then
    // runs from B to C.
    if (m_blRunning)
        finishTransition();
    if (!withTransitionAnimation) {
        m_ImageView->setImage(std::move(image));
        return;
    }
    auto newView = makeFadeView(std::move(image));
    auto oldView = makeFadeView(m_ImageView->image());
    // Otherwise the old picture would show through the half-transparent pair. Until the fade ends
    // image() is null, and targetImage() gives the coming picture.
    m_ImageView->setImage(nullptr);
    addSubview(oldView);
    insertSubviewAboveSubview(newView, oldView.get());
    newView->setAlpha(0.0);
    oldView->setAlpha(1.0);
    if (m_blScaledOnce) {
        auto t = m_ImageView->transform();
        auto scale = zx::AffineTransform::makeScale(t.a, t.d);
        newView->setTransform(scale);
        oldView->setTransform(scale);
    }
    intermediateTransitionView = newView;
    originalImageViewContainerView = oldView;
    m_blRunning = true;
    // If fade 1 is cut short by fade 2, the late callback of fade 1 finds serial 2 and leaves the
    // newer fade alone.
    unsigned serial = ++m_transitionSerial;
    std::weak_ptr<zx::View> weakSelf = weak_from_this();
    zx::View::beginAnimations(zx::format("ImageViewTransitions%d", m_iInstanceCount));
    zx::View::setAnimationDuration(m_dTransitionTime);
    zx::View::setAnimationCurve(zx::ViewAnimationCurve::Linear);
    zx::View::setAnimationDidStopSelector([weakSelf, serial](const std::string&, bool, void*) {
        auto self = std::static_pointer_cast<TransitionImage>(weakSelf.lock());
        if (self && self->m_transitionSerial == serial)
            self->finishTransition();
    });
    newView->setAlpha(1.0);
    oldView->setAlpha(0.0);
    zx::View::commitAnimations();
}

void TransitionImage::finishTransition()
{
    // Also reached by a late callback after a change without animation, which ends the fade but
    // keeps the serial.
    if (!m_blRunning)
        return;
    setAlpha(m_dFinalAlpha);
    // The picture is handed over before the temporary views go, so the view is not left empty.
    if (intermediateTransitionView)
        m_ImageView->setImage(intermediateTransitionView->image());
    if (intermediateTransitionView)
        intermediateTransitionView->removeFromSuperview();
    if (originalImageViewContainerView)
        originalImageViewContainerView->removeFromSuperview();
    intermediateTransitionView.reset();
    originalImageViewContainerView.reset();
    auto t = m_ImageView->transform();
    // The flag is cleared here, not in setScale, once a fade ends with the scale back at 1.
    if (m_blScaledOnce && t.a == 1.0 && t.d == 1.0)
        m_blScaledOnce = false;
    m_blRunning = false;
}

void TransitionImage::setScale(float scale)
{
    m_fScale = scale;
    if (scale != 1.0f)
        m_blScaledOnce = true;
    m_ImageView->setTransform(zx::AffineTransform::makeScale(scale, scale));
}

void TransitionImage::layoutSubviews()
{
    zx::View::layoutSubviews();
    // A view's frame depends on its transform, so frames are set only while the scale is 1.
    if (m_fScale != 1.0f)
        return;
    zx::Rect own { 0, 0, bounds().size.width, bounds().size.height };
    m_ImageView->setFrame(own);
    if (originalImageViewContainerView)
        originalImageViewContainerView->setFrame(own);
    if (intermediateTransitionView)
        intermediateTransitionView->setFrame(own);
}
