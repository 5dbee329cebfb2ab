#include "tide/UIGraphFillLayer.h"

UIGraphFillLayer::UIGraphFillLayer()
{
    setZPosition(0);
    setStrokeColor(zx::Color::clear());
    setLineWidth(0);
}

void UIGraphFillLayer::initGradient(const std::vector<zx::Rect>& extremumData)
{
    if (m_band)
        m_band->removeFromSuperlayer();
    auto mask = zx::ShapeLayer::layer();
    mask->setFillColor(zx::Color::black());
    // The mask spans the whole layer: our layers clip a mask to its bounds, and
    // the path's own box would cut off the part of the area below its height.
    mask->setFrame(zx::Rect(zx::Point(), bounds().size));
    mask->setPath(path());
    m_band = UIGradientTideLayer::create(bounds(), extremumData);
    m_band->setMask(mask);
    addSublayer(m_band);
    m_band->setNeedsDisplay();
}
