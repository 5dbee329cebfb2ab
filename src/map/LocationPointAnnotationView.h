#pragma once

#include "platform/layers/AnimationDelegate.h"
#include "platform/map/AnnotationView.h"

namespace zx {
class ImageView;
}

// The ring of a location point. Placed, it pulses for two seconds (out past
// its size and back, ending at the member's last scale) and then fades to
// half opacity; a reused ring is only dimmed. The radar page's ring ends at
// half size, the earthquake page's (EQLocationPointAnnotationView) at full.
class LocationPointAnnotationView : public zx::AnnotationView, private zx::AnimationDelegate {
public:
    LocationPointAnnotationView(std::shared_ptr<zx::MapAnnotation> annotation, std::string reuseIdentifier);
    ~LocationPointAnnotationView() override;

    // true starts the pulse; false only dims the ring.
    void updateControls(bool animate);
    void prepareForReuse() override;
    zx::ImageView* ring() const { return m_pImage.get(); }
    int m_mapType() const { return m_mapType_; }

    static constexpr double kPulseDuration = 2.0;
    static constexpr double kFadeDuration = 0.4;
    static constexpr double kRestingAlpha = 0.5;

protected:
    LocationPointAnnotationView(
        std::shared_ptr<zx::MapAnnotation> annotation, std::string reuseIdentifier, double lastScale);

private:
    void animationDidStop(zx::Animation& animation, bool finished) override;

    std::shared_ptr<zx::ImageView> m_pImage;
    int m_mapType_ { 0 };
    double m_lastScale { 0.5 };
};

// The earthquake map page's ring, which ends its pulse at full size.
class EQLocationPointAnnotationView : public LocationPointAnnotationView {
public:
    EQLocationPointAnnotationView(std::shared_ptr<zx::MapAnnotation> annotation, std::string reuseIdentifier)
        : LocationPointAnnotationView(std::move(annotation), std::move(reuseIdentifier), 1.0)
    { }
};
