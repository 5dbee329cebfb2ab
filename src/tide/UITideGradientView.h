#pragma once

#include "platform/layers/GradientLayer.h"
#include "platform/views/View.h"

#include <memory>

// The bar of a tide day row: navy at the day's lowest level to blue at its highest.
class UITideGradientView : public zx::View {
public:
    explicit UITideGradientView(const zx::Rect& frame = {});
    static std::shared_ptr<UITideGradientView> create(const zx::Rect& frame = {})
    {
        return std::make_shared<UITideGradientView>(frame);
    }
    // A new gradient layer over the view's bounds, added to its layer.
    static std::shared_ptr<zx::GradientLayer> drawGradientOverContainer(zx::View& container);
    zx::GradientLayer* gradientLayer() const { return m_pLayer.get(); }

protected:
    void layoutSubviews() override;

private:
    std::shared_ptr<zx::GradientLayer> m_pLayer;
};
