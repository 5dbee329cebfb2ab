/*
 * Shows the saved location as a ring that pulses once and then fades to a resting opacity. The
 * constructor builds the ring and starts the pulse through updateControls(true). When the pulse
 * stops, animationDidStop() recognises it by its id and adds the fade. Both animations hold their
 * last value, so the ring stays small and faint after they end.
 */
#include "map/LocationPointAnnotationView.h"

#include "settings/cfgService.h"

#include "platform/layers/BasicAnimation.h"
#include "platform/layers/KeyframeAnimation.h"
#include "platform/layers/Layer.h"
#include "platform/ui/ImageView.h"
#include "settings/screen/cfgScreen.h"

namespace {

const char* const kPulseId = "key1id";
const char* const kPulseKey = "key1s";
const char* const kFadeKey = "key1a";
constexpr double kRingSize = 90;
// The ring sits this far above the view's origin.
constexpr double kRingLift = 3;

} // namespace

// The default last scale of 0.5 leaves the 90-point ring 45 points wide after the pulse.
LocationPointAnnotationView::LocationPointAnnotationView(
    std::shared_ptr<zx::MapAnnotation> annotation, std::string reuseIdentifier)
    : LocationPointAnnotationView(std::move(annotation), std::move(reuseIdentifier), 0.5)
{ }

LocationPointAnnotationView::LocationPointAnnotationView(
    std::shared_ptr<zx::MapAnnotation> annotation, std::string reuseIdentifier, double lastScale)
    : zx::AnnotationView(std::move(annotation), std::move(reuseIdentifier))
    , m_lastScale(lastScale)
{
    setCanShowCallout(false);
    zx::Rect frame(0, -kRingLift, kRingSize, kRingSize);
    setFrame(frame);
    m_pImage = zx::ImageView::create(frame);
    m_pImage->setClipsToBounds(false);
    m_pImage->setImage(cfgScreen::imageNamedForDevice(std::string("mapcirclethin")));
    addSubview(m_pImage);
    // Comes last because updateControls() works on the image view created above.
    updateControls(true);
}

LocationPointAnnotationView::~LocationPointAnnotationView()
{
    // The ring's animations may still name this view as their delegate.
    m_pImage->layer().removeAllAnimations();
}

void LocationPointAnnotationView::updateControls(bool animate)
{
    if (!annotation())
        return;
    zx::Layer& layer = m_pImage->layer();
    // Goes straight to the opacity that the fade would end at.
    if (!animate) {
        m_pImage->setAlpha(kRestingAlpha);
        return;
    }
    // A finished pulse or fade stays on the layer, so the old ones must go before a new pulse
    // starts.
    layer.removeAllAnimations();
    auto pulse = zx::KeyframeAnimation::animating(zx::TransformPart::Scale);
    pulse->setDuration(kPulseDuration);
    pulse->setRepeatCount(1);
    pulse->setCumulative(false);
    // The ring swings from 2.5 times its size (225 points) down to 0.65, out to 1.5, back to 0.65,
    // and settles at the last scale.
    pulse->setValues({ 2.5, 0.65, 1.5, 0.65, m_lastScale });
    pulse->setTimingFunction(zx::MediaTimingFunction::functionWithName(zx::MediaTimingFunction::Name::EaseInEaseOut));
    pulse->setFillMode(zx::FillMode::Forwards);
    // Together with the forward fill this keeps the last scale; otherwise the ring would jump back
    // to full size.
    pulse->setRemovedOnCompletion(false);
    pulse->setDelegate(this);
    // Must be set before the animation is added, as animationDidStop() knows the pulse by this
    // value.
    pulse->setValue("id", std::string(kPulseId));
    layer.addAnimation(pulse, kPulseKey);
}

void LocationPointAnnotationView::animationDidStop(zx::Animation& animation, bool)
{
    auto id = animation.valueForKeyAs<std::string>("id");
    // Only the pulse leads to a fade; an animation with no id or another one is ignored.
    if (!id || *id != kPulseId)
        return;
    // The fade gets no delegate, so the sequence ends with it.
    auto fade = zx::BasicAnimation::animating(zx::LayerProperty::Opacity);
    fade->setFromValue(1.0);
    fade->setToValue(kRestingAlpha);
    fade->setDuration(kFadeDuration);
    fade->setRepeatCount(1);
    fade->setTimingFunction(zx::MediaTimingFunction::functionWithName(zx::MediaTimingFunction::Name::EaseOut));
    fade->setFillMode(zx::FillMode::Forwards);
    fade->setRemovedOnCompletion(false);
    m_pImage->layer().addAnimation(fade, kFadeKey);
}

void LocationPointAnnotationView::prepareForReuse()
{
    zx::AnnotationView::prepareForReuse();
    // A view waiting for reuse rests without a new pulse.
    updateControls(false);
}
