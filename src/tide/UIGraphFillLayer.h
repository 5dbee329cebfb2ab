#pragma once

#include "tide/UIGradientTideLayer.h"

#include "platform/layers/ShapeLayer.h"

#include <cstdint>
#include <memory>
#include <vector>

// The area under one chart line, found again by its tag (the line index). With
// an extremum list it shows the high and low water band pattern, masked by its
// own path.
class UIGraphFillLayer : public zx::ShapeLayer {
public:
    UIGraphFillLayer();
    static std::shared_ptr<UIGraphFillLayer> create() { return std::make_shared<UIGraphFillLayer>(); }

    uint32_t tag() const { return m_tag; }
    void setTag(uint32_t tag) { m_tag = tag; }

    // Puts the band pattern for the list under the current path. A layer drawn
    // again replaces its band rather than laying another over it.
    void initGradient(const std::vector<zx::Rect>& extremumData);
    UIGradientTideLayer* bandLayer() const { return m_band.get(); }

private:
    uint32_t m_tag { 0 };
    std::shared_ptr<UIGradientTideLayer> m_band;
};
