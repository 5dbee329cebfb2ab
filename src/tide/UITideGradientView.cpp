/*
 * Fills a view with one left-to-right gradient layer, made in the constructor and resized to the
 * bounds at each layout.
 */
#include "tide/UITideGradientView.h"

#include "settings/cfgService.h"

UITideGradientView::UITideGradientView(const zx::Rect& frame)
    : zx::View(frame)
{
    // Called once: each call adds another layer, so repeating it at layout would pile them up.
    m_pLayer = drawGradientOverContainer(*this);
}

std::shared_ptr<zx::GradientLayer> UITideGradientView::drawGradientOverContainer(zx::View& container)
{
    auto gradient = zx::GradientLayer::layer();
    gradient->setOpacity(1);
    gradient->setColors({ zx::Color::fromRGB8(51, 62, 95), zx::Color::fromRGB8(39, 170, 225) });
    // These are fractions of the layer's size; equal heights keep the colour change purely
    // horizontal.
    gradient->setStartPoint(zx::Point(0, 0.5));
    gradient->setEndPoint(zx::Point(1, 0.5));
    gradient->setLocations({ 0, 1 });
    gradient->setBorderColor(zx::Color::white());
    gradient->setBorderWidth(cfgService::isIPad() ? 1.0 : 0.5);
    gradient->setFrame(container.bounds());
    container.layer().addSublayer(gradient);
    return gradient;
}

void UITideGradientView::layoutSubviews()
{
    zx::View::layoutSubviews();
    // Our layers only animate inside animation blocks: setting the frame here is immediate.
    m_pLayer->setFrame(bounds());
}
