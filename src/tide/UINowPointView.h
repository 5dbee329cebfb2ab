#pragma once

#include "platform/layers/ShapeLayer.h"
#include "platform/views/View.h"

#include <memory>

// The red point with a white outline on the tide curve at the present minute.
class UINowPointView : public zx::View {
public:
    explicit UINowPointView(const zx::Rect& frame = {});
    static std::shared_ptr<UINowPointView> create(const zx::Rect& frame = {})
    {
        return std::make_shared<UINowPointView>(frame);
    }

    // An 8-point circle centred at (6, 6) of the view, added to its layer.
    static std::shared_ptr<zx::ShapeLayer> circleFilledWithOutline(
        zx::View& view, const zx::Color& fill, const zx::Color& outline);
    // The small box of a high or low water label, added to the view's layer.
    static std::shared_ptr<zx::ShapeLayer> rectFilledWithOutline(
        zx::View& view, const zx::Color& fill, const zx::Color& outline);
    // The size of a high or low water label (and of its box's bounds, less 2 points).
    static zx::Size valueLabelSize();
};
