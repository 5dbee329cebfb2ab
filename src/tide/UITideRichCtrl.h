#pragma once

#include "platform/gfx/GraphicsContext.h"
#include "platform/gfx/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/views/View.h"

#include <functional>
#include <memory>
#include <optional>

class UIRadialLabel;
class sTideItem;

// The drawn face of the round tide dial: a tick ring, three rings, the high
// and low water triangles, a band from the start of the current half cycle to
// the hand, the hand with its hub and four texts along the rim. The hand turns
// clockwise once per tide cycle: down at low water, up at high water.
class UITideRichCtrl : public zx::View {
public:
    // No fraction known.
    static constexpr float kNotSet = 1.17549435e-38f;

    explicit UITideRichCtrl(const zx::Rect& frame = {});
    ~UITideRichCtrl() override;
    static std::shared_ptr<UITideRichCtrl> create(const zx::Rect& frame = {})
    {
        return std::make_shared<UITideRichCtrl>(frame);
    }

    // The events before and after now; recomputes and redraws.
    void load(const sTideItem* prev, const sTideItem* next);

    // Face diameter, band thickness and rim text radius on this device.
    static float getRadSize();
    static float getThikness();
    static float getRadialTextRadius();
    // Side and inset of the marker triangles on this device.
    static float triangleSide();
    static float triangleInset();
    // The radius of the dark hub.
    static float hubRadius();
    static zx::Point pointForTrapezoidWithAngle(double angle, double radius, zx::Point center);
    // The hand's angle (0 at 3 o'clock, clockwise) for a fraction of a half cycle.
    static double handAngle(float percent, bool rising);

    // Drawing, each into the given context.
    void drawSectorsInContect(zx::GraphicsContext& context, const zx::Rect& rect);
    using RadiusFn = std::function<double(double)>;
    using ColorFn = std::function<zx::Color(double)>;
    static void drawGradientInContext(zx::GraphicsContext& context, double startAngle, double endAngle,
        const RadiusFn& inner, const RadiusFn& outer, const ColorFn& color, int subdivisions, zx::Point center,
        double scale);
    static void drawTriangle(zx::GraphicsContext& context, const zx::Rect& rect, bool top);
    void drawArrow(zx::GraphicsContext& context, const zx::Rect& rect, float percent, bool rising);
    zx::ImagePtr gradientTide(zx::Size size, bool falling) const;
    void loadImage();

    float m_dpercent() const { return m_dpercent_; }
    zx::ImageView* base() const { return m_pBase.get(); }
    zx::ImageView* gradientFalling() const { return m_pGradientFalling.get(); }
    zx::ImageView* gradientRising() const { return m_pGradientRising.get(); }
    UIRadialLabel* arcTextRight() const { return m_pArcTextRight.get(); }
    UIRadialLabel* arcTextLeft() const { return m_pArcTextLeft.get(); }
    UIRadialLabel* arcTextUp() const { return m_pArcTextUp.get(); }
    UIRadialLabel* arcTextDown() const { return m_pArcTextDown.get(); }

protected:
    void layoutSubviews() override;

private:
    std::shared_ptr<zx::ImageView> m_pBase;
    std::shared_ptr<zx::ImageView> m_pGradientFalling;
    std::shared_ptr<zx::ImageView> m_pGradientRising;
    std::shared_ptr<UIRadialLabel> m_pArcTextRight;
    std::shared_ptr<UIRadialLabel> m_pArcTextLeft;
    std::shared_ptr<UIRadialLabel> m_pArcTextUp;
    std::shared_ptr<UIRadialLabel> m_pArcTextDown;
    float m_dpercent_ { kNotSet };
};
