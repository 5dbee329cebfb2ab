#pragma once

#include "platform/layers/ShapeLayer.h"
#include "platform/views/View.h"

#include <memory>

// The dashed line along the bottom edge of a tide day row.
class UITideDashView : public zx::View {
public:
    explicit UITideDashView(const zx::Rect& frame = {});
    static std::shared_ptr<UITideDashView> create(const zx::Rect& frame = {})
    {
        return std::make_shared<UITideDashView>(frame);
    }
    void updateLine();
    zx::ShapeLayer* lineLayer() const { return m_pLineLayer.get(); }

protected:
    void layoutSubviews() override;

private:
    std::shared_ptr<zx::ShapeLayer> m_pLineLayer;
};
