#pragma once

#include "platform/layers/Layer.h"

#include "platform/gfx/GraphicsContext.h"

namespace zx {

// Fills and strokes a path. The stroke can be cut to a part of the path's
// length (strokeStart..strokeEnd, fractions of the whole), which is how a line
// is drawn on progressively.
class ShapeLayer : public Layer {
public:
    static std::shared_ptr<ShapeLayer> layer() { return std::make_shared<ShapeLayer>(); }

    const std::optional<Path>& path() const { return m_path; }
    void setPath(std::optional<Path> path);
    Color fillColor() const { return m_fillColor; }
    void setFillColor(const Color& color);
    FillRule fillRule() const { return m_fillRule; }
    void setFillRule(FillRule rule);
    Color strokeColor() const { return m_strokeColor; }
    void setStrokeColor(const Color& color);
    double lineWidth() const { return m_lineWidth; }
    void setLineWidth(double width);
    LineCap lineCap() const { return m_lineCap; }
    void setLineCap(LineCap cap);
    LineJoin lineJoin() const { return m_lineJoin; }
    void setLineJoin(LineJoin join);
    double miterLimit() const { return m_miterLimit; }
    void setMiterLimit(double limit);
    const std::vector<double>& lineDashPattern() const { return m_lineDashPattern; }
    void setLineDashPattern(std::vector<double> pattern);
    double lineDashPhase() const { return m_lineDashPhase; }
    void setLineDashPhase(double phase);
    double strokeStart() const { return m_strokeStart; }
    void setStrokeStart(double start);
    double strokeEnd() const { return m_strokeEnd; }
    void setStrokeEnd(double end);

    // Layer's properties, and the path, its colours and how it is stroked.
    static const LayerPropertyTable& classProperties();

    // The part of a path between two fractions of its length, curves flattened.
    static Path trimmed(const Path& path, double start, double end);

protected:
    const LayerPropertyTable& properties() const override { return classProperties(); }
    void drawDirectContent(GraphicsContext& context, double mediaTime) override;
    bool hasDirectContent() const override { return true; }
    std::optional<Rect> directContentArea() const override;

private:
    std::optional<Path> m_path;
    Color m_fillColor { Color::black() };
    FillRule m_fillRule { FillRule::NonZero };
    Color m_strokeColor { Color::clear() };
    double m_lineWidth { 1 };
    LineCap m_lineCap { LineCap::Butt };
    LineJoin m_lineJoin { LineJoin::Miter };
    double m_miterLimit { 10 };
    std::vector<double> m_lineDashPattern;
    double m_lineDashPhase { 0 };
    double m_strokeStart { 0 };
    double m_strokeEnd { 1 };
};

}
