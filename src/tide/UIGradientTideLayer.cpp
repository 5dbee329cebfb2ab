#include "tide/UIGradientTideLayer.h"

#include "platform/gfx/Gradient.h"
#include "platform/gfx/GraphicsContext.h"

namespace {

constexpr zx::Color kHighWater = zx::Color::fromRGB8(39, 170, 225);
constexpr zx::Color kLowWater = zx::Color::fromRGB8(51, 62, 95);

}

UIGradientTideLayer::UIGradientTideLayer(const zx::Rect& frame, std::vector<zx::Rect> points)
    : m_points_(std::move(points))
{
    setFrame(frame);
}

void UIGradientTideLayer::setM_points(std::vector<zx::Rect> points)
{
    m_points_ = std::move(points);
    setNeedsDisplay();
}

void UIGradientTideLayer::drawInContext(zx::GraphicsContext& context)
{
    context.save();
    const zx::Gradient lightToDark({ kHighWater, kLowWater }, { 0.0, 1.0 });
    const zx::Gradient darkToLight({ kLowWater, kHighWater }, { 0.0, 1.0 });
    // The list says where each segment ends; whether the first one starts at a
    // high or a low water follows from its end, so the parity is fixed by it.
    int counter = (m_points_.size() >= 2 && m_points_.front().size.height == -1.0) ? 0 : -1;
    for (const auto& segment : m_points_) {
        ++counter;
        const auto& gradient = (counter % 2 != 0) ? lightToDark : darkToLight;
        double startX = segment.origin.x;
        double endX = segment.origin.y;
        if (endX == startX)
            continue;
        context.save();
        context.clipToRect(
            zx::Rect(std::min(startX, endX), bounds().minY(), std::abs(endX - startX), bounds().height()));
        context.drawLinearGradient(gradient, zx::Point(startX, 50), zx::Point(endX, 50));
        context.restore();
    }
    context.restore();
}
