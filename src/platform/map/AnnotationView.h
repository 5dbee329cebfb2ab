#pragma once

#include "platform/map/MapAnnotation.h"

#include <platform/views/View.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace zx {

// The view that shows one annotation on a map, centred on its coordinate
// (plus centerOffset). Views with a reuse identifier go back to the map's
// pool when their annotation is removed.
class AnnotationView : public View {
public:
    using ObserverId = std::uint64_t;

    AnnotationView(std::shared_ptr<MapAnnotation> annotation, std::string reuseIdentifier);

    const std::shared_ptr<MapAnnotation>& annotation() const { return m_annotation; }
    void setAnnotation(std::shared_ptr<MapAnnotation> annotation) { m_annotation = std::move(annotation); }
    const std::string& reuseIdentifier() const { return m_reuseIdentifier; }
    Point centerOffset() const { return m_centerOffset; }
    void setCenterOffset(Point offset) { m_centerOffset = offset; }
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled) { m_enabled = enabled; }
    // A marker that the map moves aside when others stand on it (see
    // MapView::setSpreadsCrowdedAnnotations); areas drawn to scale keep their
    // place. Off by default.
    bool spreadsWhenCrowded() const { return m_spreadsWhenCrowded; }
    void setSpreadsWhenCrowded(bool spreads) { m_spreadsWhenCrowded = spreads; }
    // With the flag, selecting the view shows a callout bubble with the
    // annotation's title and subtitle and the accessory views (a control there
    // tells the map's delegate when it is tapped).
    bool canShowCallout() const { return m_canShowCallout; }
    void setCanShowCallout(bool shows) { m_canShowCallout = shows; }
    const std::shared_ptr<View>& leftCalloutAccessoryView() const { return m_leftAccessory; }
    void setLeftCalloutAccessoryView(std::shared_ptr<View> view) { m_leftAccessory = std::move(view); }
    const std::shared_ptr<View>& rightCalloutAccessoryView() const { return m_rightAccessory; }
    void setRightCalloutAccessoryView(std::shared_ptr<View> view) { m_rightAccessory = std::move(view); }
    // Moves the callout's pointer from the middle of the view's top edge.
    Point calloutOffset() const { return m_calloutOffset; }
    void setCalloutOffset(Point offset) { m_calloutOffset = offset; }

    bool isSelected() const { return m_selected; }
    virtual void setSelected(bool selected, bool animated);
    void setSelected(bool selected) { setSelected(selected, false); }
    // Observers hear every change of "selected", with the new value.
    ObserverId addSelectedObserver(std::function<void(bool)> observer);
    void removeSelectedObserver(ObserverId id);

    virtual void prepareForReuse();

    // A marker reads as its annotation's title and subtitle, and Enter
    // selects it as a tap does.
    AccessibilityRole accessibilityRole() const override { return AccessibilityRole::PushButton; }
    std::string accessibilityText() const override;
    bool isAccessibilityFocusable() const override { return m_enabled && isUserInteractionEnabled(); }
    bool isAccessibilitySelected() const override { return m_selected; }

private:
    std::shared_ptr<MapAnnotation> m_annotation;
    std::string m_reuseIdentifier;
    Point m_centerOffset;
    bool m_enabled { true };
    bool m_spreadsWhenCrowded { false };
    bool m_canShowCallout { false };
    std::shared_ptr<View> m_leftAccessory;
    std::shared_ptr<View> m_rightAccessory;
    Point m_calloutOffset;
    bool m_selected { false };
    std::map<ObserverId, std::function<void(bool)>> m_selectedObservers;
    ObserverId m_nextObserver { 1 };
};

enum class PinColor { Red, Green, Purple };

// The default annotation view: a pin whose point is the coordinate. With
// animatesDrop the map drops it in from above when it adds it.
class PinAnnotationView : public AnnotationView {
public:
    PinAnnotationView(std::shared_ptr<MapAnnotation> annotation, std::string reuseIdentifier);

    PinColor pinColor() const { return m_pinColor; }
    void setPinColor(PinColor color);
    bool animatesDrop() const { return m_animatesDrop; }
    void setAnimatesDrop(bool animates) { m_animatesDrop = animates; }
    static constexpr double kDropDuration = 0.3;
    // Pins added together land one after another, this far apart.
    static constexpr double kDropStagger = 0.04;

protected:
    void drawRect(const Rect& rect) override;

private:
    PinColor m_pinColor { PinColor::Red };
    bool m_animatesDrop { false };
};

} // namespace zx
