/*
 * Sets up an unfilled stroke raised slightly above its siblings; styles other than 0 and 1 leave
 * the previous dash in place.
 */
#include "tide/UILineLayer.h"

UILineLayer::UILineLayer()
{
    setZPosition(0.1);
    setFillColor(zx::Color::clear());
}

void UILineLayer::setLineStyle(int32_t style)
{
    m_lineStyle = style;
    if (style == 0) {
        setLineDashPhase(0);
        setLineDashPattern({});
    } else if (style == 1) {
        setLineDashPhase(1.0);
        setLineDashPattern({ 3, 2 });
    }
}
