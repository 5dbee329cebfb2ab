/*
 * Sets the pin's look and ties it to the shared observer from construction to destruction, passing
 * on each selection change under one context string.
 */
#include "map/MyMKPinAnnotationView.h"

#include "settings/observerService.h"

MyMKPinAnnotationView::MyMKPinAnnotationView(std::shared_ptr<zx::MapAnnotation> annotation, std::string reuseIdentifier)
    : zx::PinAnnotationView(std::move(annotation), std::move(reuseIdentifier))
{
    setPinColor(zx::PinColor::Red);
    setAnimatesDrop(true);
    setEnabled(true);
    setCanShowCallout(false);
    observerService::sharedObserver()->add(this);
    m_selectedObserver = addSelectedObserver([this](bool selected) {
        observerService::sharedObserver()->observeValueForKeyPath(
            "selected", this, { { "new", zx::PlistValue(selected) } }, "gmapselected");
    });
}

MyMKPinAnnotationView::~MyMKPinAnnotationView()
{
    // The callback captures this pin, so it is removed before the pin is taken from the shared
    // observer.
    removeSelectedObserver(m_selectedObserver);
    observerService::sharedObserver()->remove(this);
}
