#pragma once

#include "platform/map/AnnotationView.h"

// The pin of a forecast point when the map labels are pins: red, dropped in,
// without callout. While it lives the shared annotation observer counts it
// and hears every change of its selection.
class MyMKPinAnnotationView : public zx::PinAnnotationView {
public:
    MyMKPinAnnotationView(std::shared_ptr<zx::MapAnnotation> annotation, std::string reuseIdentifier);
    ~MyMKPinAnnotationView() override;

private:
    ObserverId m_selectedObserver { 0 };
};
