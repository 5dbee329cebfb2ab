/*
 * Strokes a dashed line along the view's bottom edge, building a new shape layer from the current
 * bounds at construction and on each layout pass.
 */
#include "tide/UITideDashView.h"

UITideDashView::UITideDashView(const zx::Rect& frame)
    : zx::View(frame)
{
    updateLine();
}

void UITideDashView::layoutSubviews()
{
    zx::View::layoutSubviews();
    updateLine();
}

void UITideDashView::updateLine()
{
    // Without this, the previous line would stay on screen beside the new one after a layout.
    if (m_pLineLayer)
        m_pLineLayer->removeFromSuperlayer();
    zx::Rect b = bounds();
    m_pLineLayer = zx::ShapeLayer::layer();
    m_pLineLayer->setBounds(b);
    m_pLineLayer->setPosition(zx::Point(b.midX(), b.midY()));
    m_pLineLayer->setFillColor(zx::Color::clear());
    m_pLineLayer->setStrokeColor(zx::Color::darkGray());
    m_pLineLayer->setLineWidth(0.5);
    m_pLineLayer->setLineJoin(zx::LineJoin::Round);
    m_pLineLayer->setLineDashPattern({ 3, 4 });
    m_pLineLayer->setPath(zx::Path::line(zx::Point(0, b.maxY()), zx::Point(b.maxX(), b.maxY())));
    layer().addSublayer(m_pLineLayer);
}
