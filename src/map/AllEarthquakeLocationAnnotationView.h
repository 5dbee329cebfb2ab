#pragma once

#include "platform/map/AnnotationView.h"

#include <memory>
#include <string>

namespace zx {
class ImageView;
class MapView;
}

// A quake's circle on a map, its side growing with the magnitude. A selected
// circle shows the highlighted image and breathes (shrinks a little and comes
// back) until it is deselected. Every circle is counted by the shared
// annotation observer, which hears of its selection changes.
class AllEarthquakeLocationAnnotationView : public zx::AnnotationView {
public:
    static constexpr const char* kReuseIdentifier = "EQAnnotationView";
    static constexpr const char* kBreatheKey = "animateIn";
    static constexpr double kBreatheDuration = 2.0;
    static constexpr double kBreatheScale = 0.9;

    AllEarthquakeLocationAnnotationView(std::shared_ptr<zx::MapAnnotation> annotation, std::string reuseIdentifier);
    ~AllEarthquakeLocationAnnotationView() override;

    // The side of a circle for a magnitude, in points.
    static double sideForMagnitude(double magnitude);
    // The circle's image: the tablet takes the larger drawing, selected or not.
    static std::string circleImageName(bool selected, bool pad);

    void updateSize();
    // The map's view for a quake: a reused one of this kind or a new one,
    // enabled, without a callout, sized for the quake's magnitude.
    static std::shared_ptr<AllEarthquakeLocationAnnotationView> viewFor(
        zx::MapView& mapView, const std::shared_ptr<zx::MapAnnotation>& annotation);
    void showSelected(bool selected);
    void prepareForReuse() override;

    zx::ImageView* m_pImage() const { return m_image.get(); }
    bool isShownSelected() const { return m_shownSelected; }

private:
    std::shared_ptr<zx::ImageView> m_image;
    ObserverId m_selectedObserver { 0 };
    bool m_shownSelected { false };
};
