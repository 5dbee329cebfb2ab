#pragma once

#include "platform/map/AnnotationView.h"

// The pin of a forecast point when the map labels are pins: red, dropped in,
// without callout. It counts itself with the shared annotation observer as
// long as it lives.
class MyMKPinAnnotationView : public zx::PinAnnotationView {
public:
    MyMKPinAnnotationView(std::shared_ptr<zx::MapAnnotation> annotation, std::string reuseIdentifier);
    ~MyMKPinAnnotationView() override;

    static int liveViews() { return s_liveViews; }

private:
    static inline int s_liveViews { 0 };
};
