/*
 * Builds small outlined shapes and adds them to whichever view is passed in. The constructor draws
 * the view's own point with the circle, while the box takes its size from valueLabelSize, so label
 * and box follow the same device rule.
 */
#include "tide/UINowPointView.h"

#include "settings/cfgService.h"

UINowPointView::UINowPointView(const zx::Rect& frame)
    : zx::View(frame)
{
    // The returned layer need not be kept, as it is already a sublayer of this view's layer.
    circleFilledWithOutline(*this, zx::Color::red(), zx::Color::white());
}

std::shared_ptr<zx::ShapeLayer> UINowPointView::circleFilledWithOutline(
    zx::View& view, const zx::Color& fill, const zx::Color& outline)
{
    zx::Rect box(2, 2, 8, 8);
    auto shape = zx::ShapeLayer::layer();
    shape->setBounds(box);
    shape->setPosition(zx::Point(5, 5));
    shape->setPath(zx::Path::ellipseIn(box));
    shape->setFillColor(fill);
    shape->setStrokeColor(outline);
    shape->setLineWidth(1.0);
    view.layer().addSublayer(shape);
    return shape;
}

zx::Size UINowPointView::valueLabelSize()
{
    bool pad = cfgService::isIPad();
    // The height goes through scaleX as well, so both sides follow the horizontal scale.
    return zx::Size(cfgService::scaleX(pad ? 30 : 37), cfgService::scaleX(pad ? 13 : 16));
}

std::shared_ptr<zx::ShapeLayer> UINowPointView::rectFilledWithOutline(
    zx::View& view, const zx::Color& fill, const zx::Color& outline)
{
    zx::Size size = valueLabelSize();
    zx::Rect box(2, 2, size.width - 2, size.height - 2);
    auto shape = zx::ShapeLayer::layer();
    shape->setBounds(box);
    shape->setPosition(zx::Point(size.width * 0.5, size.height * 0.5));
    shape->setPath(zx::Path::rect(box));
    shape->setFillColor(fill);
    shape->setStrokeColor(outline);
    shape->setLineWidth(0.5);
    view.layer().addSublayer(shape);
    return shape;
}
