#pragma once

#include "platform/color/Color.h"
#include "platform/gfx/Point.h"
#include "platform/layers/Layer.h"

#include <functional>

namespace zx {
class GraphicsContext;
}

// A layer of dial decoration, built on one routine that draws an annular arc
// as many small trapezoids whose radii and colour are given per position. Its
// own drawing (sector lines, hour ticks, the hour arc and a bezel) is the
// decoration of the widget clock; the application's ring only uses the routine.
class GradientView : public zx::Layer {
public:
    using RadiusFunction = std::function<double(double t)>;
    using ColorFunction = std::function<zx::Color(double t)>;

    GradientView();

    void setAngle(double degrees);
    double m_dAngle() const { return m_dAngle_; }

    static zx::Point pointForTrapezoidWithAngle(double radians, double radius, zx::Point center);
    static void drawGradientInContext(zx::GraphicsContext& context, double startAngle, double endAngle,
        const RadiusFunction& inner, const RadiusFunction& outer, const ColorFunction& color, int subdivisions,
        zx::Point center, double scale);
    void drawSectorsInContect(zx::GraphicsContext& context, const zx::Rect& rect) const;
    // The widget clock's decoration.
    void drawDecorationInContext(zx::GraphicsContext& context);

private:
    double m_dAngle_ { 0 };
};
