#pragma once

#include "MapAnnotation.h"

#include <platform/ui/View.h>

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
    bool canShowCallout() const { return m_canShowCallout; }
    void setCanShowCallout(bool shows) { m_canShowCallout = shows; }

    bool isSelected() const { return m_selected; }
    virtual void setSelected(bool selected, bool animated);
    void setSelected(bool selected) { setSelected(selected, false); }
    // Observers hear every change of "selected", with the new value.
    ObserverId addSelectedObserver(std::function<void(bool)> observer);
    void removeSelectedObserver(ObserverId id);

    virtual void prepareForReuse();

private:
    std::shared_ptr<MapAnnotation> m_annotation;
    std::string m_reuseIdentifier;
    Point m_centerOffset;
    bool m_enabled { true };
    bool m_canShowCallout { false };
    bool m_selected { false };
    std::map<ObserverId, std::function<void(bool)>> m_selectedObservers;
    ObserverId m_nextObserver { 1 };
};

enum class PinColor { Red, Green, Purple };

// The default annotation view: a pin whose point is the coordinate.
class PinAnnotationView : public AnnotationView {
public:
    PinAnnotationView(std::shared_ptr<MapAnnotation> annotation, std::string reuseIdentifier);

    PinColor pinColor() const { return m_pinColor; }
    void setPinColor(PinColor color);
    bool animatesDrop() const { return m_animatesDrop; }
    void setAnimatesDrop(bool animates) { m_animatesDrop = animates; }

protected:
    void drawRect(const Rect& rect) override;

private:
    PinColor m_pinColor { PinColor::Red };
    bool m_animatesDrop { false };
};

} // namespace zx
