#pragma once

#include "platform/layers/ShapeLayer.h"

#include <cstdint>
#include <memory>

// The stroke of one chart line, found again by its tag (the line index).
// Style 0 is solid, 1 dashed (3 points drawn, 2 left out, from 1 point into
// the pattern); other styles are only kept.
class UILineLayer : public zx::ShapeLayer {
public:
    UILineLayer();
    static std::shared_ptr<UILineLayer> create() { return std::make_shared<UILineLayer>(); }

    uint32_t tag() const { return m_tag; }
    void setTag(uint32_t tag) { m_tag = tag; }
    int32_t lineStyle() const { return m_lineStyle; }
    void setLineStyle(int32_t style);

private:
    uint32_t m_tag { 0 };
    int32_t m_lineStyle { 0 };
};
