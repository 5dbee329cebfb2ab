#pragma once

#include "platform/gfx/Rect.h"
#include "platform/layers/Layer.h"

#include <memory>
#include <vector>

// The band pattern under the tide curve: between two neighbouring high and low
// waters a horizontal gradient that is light blue at a high water and dark
// blue at a low water. Each entry of the list is one segment: origin x where
// it starts, origin y where it ends, height +1 when it ends at a high water
// and -1 at a low water.
class UIGradientTideLayer : public zx::Layer {
public:
    UIGradientTideLayer(const zx::Rect& frame, std::vector<zx::Rect> points);
    static std::shared_ptr<UIGradientTideLayer> create(const zx::Rect& frame, std::vector<zx::Rect> points)
    {
        return std::make_shared<UIGradientTideLayer>(frame, std::move(points));
    }

    const std::vector<zx::Rect>& m_points() const { return m_points_; }
    void setM_points(std::vector<zx::Rect> points);

    void drawInContext(zx::GraphicsContext& context) override;

private:
    std::vector<zx::Rect> m_points_;
};
