#include "screen-parts/WXStatic.h"

#include "screen-parts/AnimatedIconSupport.h"

#include "feeds/iconService.h"
#include "feeds/images/iconImages.h"
#include "settings/cfgService.h"
#include "settings/screen/cfgScreen.h"

#include <algorithm>

WXStatic::WXStatic(const zx::Rect& frame, int type, const sIconCode& iconCode)
    : zx::View(frame)
    , m_ewa(type)
    , m_pCode(iconCode)
{
    m_pImage = zx::ImageView::create(zx::Rect {});
    m_pImage->setContentMode(zx::ViewContentMode::ScaleAspectFit);
    addSubview(m_pImage);
    setupLayout();
}

WXStatic::~WXStatic()
{
    m_pImage->removeFromSuperview();
}

void WXStatic::setupLayout()
{
    if (m_fScale != 1.0f)
        return;
    const double W = bounds().size.width;
    const double D = bounds().size.height;
    // Within the icon's own bounds (its frame origin is the container's, at zero).
    const double w = std::min(static_cast<double>(cfgScreen::BIGICONW()), W);
    const double h = w / 1.3333;
    m_pImage->setFrame({ W / 2 - w / 2, D / 2 - h / 2, w, h });
}

void WXStatic::startAnimation(bool start, const sIconCode& iconCode)
{
    m_pCode = iconCode;
    // A small composition (a clock sector's) shows the dial's own picture set,
    // which every device has; big ones show the large pictures.
    bool small = bounds().size.width < animatedIconSupport::kBigCompositionWidth;
    m_pImage->setImage(start ? iconImages::imageByCode(iconCode.m_iIconCode, small ? 3 : 4) : nullptr);
}

void WXStatic::setScale(float scale)
{
    m_fScale = scale;
    m_pImage->setTransform(zx::AffineTransform::makeScale(scale, scale));
}

void WXStatic::layoutSubviews()
{
    zx::View::layoutSubviews();
    setupLayout();
}
