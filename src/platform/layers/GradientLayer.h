#pragma once

#include "platform/layers/Layer.h"

namespace zx {

// Fills its bounds with a gradient: along the line from startPoint to endPoint
// (axial), or in ellipses around startPoint reaching endPoint (radial). Points
// are in unit coordinates of the bounds.
class GradientLayer : public Layer {
public:
    enum class Type { Axial, Radial };

    static std::shared_ptr<GradientLayer> layer() { return std::make_shared<GradientLayer>(); }

    const std::vector<Color>& colors() const { return m_colors; }
    void setColors(std::vector<Color> colors);
    // Empty: the colours are spread evenly.
    const std::vector<double>& locations() const { return m_locations; }
    void setLocations(std::vector<double> locations);
    Point startPoint() const { return m_startPoint; }
    void setStartPoint(Point p);
    Point endPoint() const { return m_endPoint; }
    void setEndPoint(Point p);
    Type type() const { return m_type; }
    void setType(Type type);

    // Layer's properties, and the colours, their locations and the end points.
    static const LayerPropertyTable& classProperties();

protected:
    const LayerPropertyTable& properties() const override { return classProperties(); }
    void drawDirectContent(GraphicsContext& context, double mediaTime) override;
    bool hasDirectContent() const override { return true; }
    // A gradient fills only its bounds.
    std::optional<Rect> directContentArea() const override { return bounds(); }
    // A shading from top to bottom has one colour along each row of pixels.
    bool directContentCutsCleanly() const override { return m_type == Type::Axial && m_startPoint.x == m_endPoint.x; }

private:
    std::vector<Color> m_colors;
    std::vector<double> m_locations;
    Point m_startPoint { 0.5, 0 };
    Point m_endPoint { 0.5, 1 };
    Type m_type { Type::Axial };
};

}
