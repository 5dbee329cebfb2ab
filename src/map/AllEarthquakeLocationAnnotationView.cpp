/*
 * Draws a quake as a circle image sized by magnitude and animates it while it is selected.
 * viewFor() takes a circle from the map's reuse queue or makes one, then updateSize() fits it to
 * its quake. Selection changes go out to the shared observer, while showSelected() changes the
 * look. A circle is registered with that observer from construction to destruction, so the two
 * calls must stay paired.
 */
#include "map/AllEarthquakeLocationAnnotationView.h"

#include "map/EarthquakeLocationAnnotation.h"

#include "settings/cfgService.h"
#include "settings/observerService.h"

#include "platform/gfx/Image.h"
#include "platform/layers/BasicAnimation.h"
#include "platform/layers/Layer.h"
#include "platform/map/MapView.h"
#include "platform/ui/ImageView.h"

#include <limits>

namespace {

// 24 points of side for each unit of magnitude, so a quake of 5 is 120 points wide.
constexpr double kSidePerMagnitude = 240.0 / 10;
// Keeps a quake with magnitude 0 visible, since the product would give it no size at all.
constexpr double kSideWithoutMagnitude = 2.4;

} // namespace

AllEarthquakeLocationAnnotationView::AllEarthquakeLocationAnnotationView(
    std::shared_ptr<zx::MapAnnotation> annotation, std::string reuseIdentifier)
    : zx::AnnotationView(std::move(annotation), std::move(reuseIdentifier))
{
    setCanShowCallout(true);
    observerService::sharedObserver()->add(this);
    // The callback captures this, so its id is kept for the destructor to remove it.
    m_selectedObserver = addSelectedObserver([this](bool selected) {
        observerService::sharedObserver()->observeValueForKeyPath(
            "selected", this, { { "new", zx::PlistValue(selected) } }, "gmapselected");
    });
    updateSize();
}

AllEarthquakeLocationAnnotationView::~AllEarthquakeLocationAnnotationView()
{
    removeSelectedObserver(m_selectedObserver);
    observerService::sharedObserver()->remove(this);
    if (m_image)
        m_image->layer().removeAllAnimations();
}

double AllEarthquakeLocationAnnotationView::sideForMagnitude(double magnitude)
{
    return magnitude == 0 ? kSideWithoutMagnitude : kSidePerMagnitude * magnitude;
}

std::string AllEarthquakeLocationAnnotationView::circleImageName(bool selected, bool pad)
{
    std::string base = selected ? "circle_s" : "circle";
    return base + (pad ? "@2x.png" : ".png");
}

void AllEarthquakeLocationAnnotationView::updateSize()
{
    auto* quake = dynamic_cast<EarthquakeLocationAnnotation*>(annotation().get());
    // An annotation of another type leaves the view without an image, which is why the other
    // methods test m_image first.
    if (!quake)
        return;
    double side = sideForMagnitude(quake->m_dM());
    setFrame({ 0, 0, side, side });
    // The image is created once and later only resized, so a reused circle keeps its image view.
    if (!m_image) {
        m_image = zx::ImageView::create(zx::Image::named(circleImageName(m_shownSelected, cfgService::isIPad())));
        addSubview(m_image);
    }
    m_image->setFrame(frame());
}

void AllEarthquakeLocationAnnotationView::showSelected(bool selected)
{
    if (!m_image)
        return;
    m_shownSelected = selected;
    zx::Layer& layer = m_image->layer();
    // Scale and running animations are cleared for both states, so selecting twice does not stack
    // animations and deselecting ends at full size.
    m_image->setTransform(zx::AffineTransform::identity());
    layer.removeAllAnimations();
    m_image->setImage(zx::Image::named(circleImageName(selected, cfgService::isIPad())));
    if (!selected)
        return;
    auto breathe = zx::BasicAnimation::animating(zx::TransformPart::Scale);
    breathe->setFromValue(1.0);
    breathe->setToValue(kBreatheScale);
    breathe->setDuration(kBreatheDuration);
    // The scale runs from 1.0 to 0.9 and back without end, so the animation stops only when it is
    // removed.
    breathe->setRepeatCount(std::numeric_limits<double>::infinity());
    breathe->setAutoreverses(true);
    breathe->setTimingFunction(zx::MediaTimingFunction::functionWithName(zx::MediaTimingFunction::Name::EaseOut));
    layer.addAnimation(breathe, kBreatheKey);
}

void AllEarthquakeLocationAnnotationView::prepareForReuse()
{
    zx::AnnotationView::prepareForReuse();
    // Without this a circle selected earlier would come back for another quake still highlighted
    // and breathing.
    showSelected(false);
}

std::shared_ptr<AllEarthquakeLocationAnnotationView> AllEarthquakeLocationAnnotationView::viewFor(
    zx::MapView& mapView, const std::shared_ptr<zx::MapAnnotation>& annotation)
{
    auto view = std::dynamic_pointer_cast<AllEarthquakeLocationAnnotationView>(
        mapView.dequeueReusableAnnotationViewWithIdentifier(kReuseIdentifier));
    // The cast gives null for an empty queue as well as for a view of another type, and both lead
    // to a new circle.
    if (view)
        view->setAnnotation(annotation);
    else
        view = std::make_shared<AllEarthquakeLocationAnnotationView>(annotation, kReuseIdentifier);
    view->setEnabled(true);
    // Overrides the constructor, which turns callouts on.
    view->setCanShowCallout(false);
    // A reused circle still has the size of its previous quake.
    view->updateSize();
    return view;
}
