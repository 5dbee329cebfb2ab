#pragma once

#include "platform/map/AnnotationView.h"
#include "platform/map/MapOverlay.h"
#include "platform/map/OverlayRenderer.h"
#include "platform/map/OverlayView.h"

#include <memory>
#include <vector>

namespace zx {

class Control;
class MapView;
class UserLocation;

// What a map view asks and tells, on the main thread.
class MapViewDelegate {
public:
    virtual ~MapViewDelegate() = default;
    virtual void mapViewRegionWillChangeAnimated(MapView&, bool animated) { }
    virtual void mapViewRegionDidChangeAnimated(MapView&, bool animated) { }
    // nullptr: the map shows a default pin.
    virtual std::shared_ptr<AnnotationView> mapViewViewForAnnotation(MapView&, const std::shared_ptr<MapAnnotation>&)
    {
        return nullptr;
    }
    virtual void mapViewDidAddAnnotationViews(MapView&, const std::vector<std::shared_ptr<AnnotationView>>&) { }
    // Asked first for each overlay; nullptr: the map asks for a renderer instead.
    virtual std::shared_ptr<OverlayView> mapViewViewForOverlay(MapView&, const std::shared_ptr<MapOverlay>&)
    {
        return nullptr;
    }
    // nullptr: the overlay is not drawn.
    virtual std::shared_ptr<OverlayRenderer> mapViewRendererForOverlay(MapView&, const std::shared_ptr<MapOverlay>&)
    {
        return nullptr;
    }
    virtual void mapViewDidSelectAnnotationView(MapView&, AnnotationView&) { }
    virtual void mapViewDidDeselectAnnotationView(MapView&, AnnotationView&) { }
    // A control among the callout's accessory views was tapped (touch up inside).
    virtual void mapViewAnnotationViewCalloutAccessoryControlTapped(MapView&, AnnotationView&, Control&) { }
    virtual void mapViewDidUpdateUserLocation(MapView&, UserLocation&) { }
};

} // namespace zx
