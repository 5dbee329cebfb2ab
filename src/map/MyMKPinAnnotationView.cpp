#include "map/MyMKPinAnnotationView.h"

MyMKPinAnnotationView::MyMKPinAnnotationView(std::shared_ptr<zx::MapAnnotation> annotation, std::string reuseIdentifier)
    : zx::PinAnnotationView(std::move(annotation), std::move(reuseIdentifier))
{
    setPinColor(zx::PinColor::Red);
    setAnimatesDrop(true);
    setEnabled(true);
    setCanShowCallout(false);
    ++s_liveViews;
}

MyMKPinAnnotationView::~MyMKPinAnnotationView()
{
    --s_liveViews;
}
