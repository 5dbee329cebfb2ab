/*
 * Lays a phase picture over the base class's moon and keeps the two aligned through layout and
 * scaling.
 */
#include "screen-parts/WXMoon.h"

#include "feeds/iconService.h"
#include "feeds/images/iconImages.h"

WXMoon::WXMoon(const zx::Rect& frame, int, const sIconCode& iconCode)
    : UISunMoon(frame, kMoon, iconCode)
{
    m_pMask = zx::ImageView::create(zx::Rect { 0, 0, frame.size.width, frame.size.height });
    m_pMask->setContentMode(zx::ViewContentMode::ScaleAspectFit);
    m_pMask->setAlpha(0.85);
    addSubview(m_pMask);
    m_pMask->setFrame(overlay()->frame());
}

WXMoon::~WXMoon()
{
    m_pMask->removeFromSuperview();
}

int WXMoon::phaseIconSet(const sIconCode& iconCode)
{
    // Latitude -34 gives set 7, while latitude 0 or an invalid position gives set 6.
    const auto& where = iconCode.m_sLocationCoordinate;
    return where.isValid() && where.latitude < 0 ? 7 : 6;
}

void WXMoon::startAnimation(bool start, const sIconCode& iconCode)
{
    UISunMoon::startAnimation(start, iconCode);
    // Picture indexes start one below the moon day, so day 1 asks for index 0; a stop leaves the
    // last picture in place.
    if (start)
        m_pMask->setImage(iconImages::imageByCode(iconCode.m_iMoonDay - 1, phaseIconSet(iconCode)));
}

void WXMoon::setScale(float scale)
{
    m_pMask->setTransform(zx::AffineTransform::makeScale(scale, scale));
    UISunMoon::setScale(scale);
}

void WXMoon::layoutSubviews()
{
    UISunMoon::layoutSubviews();
    // At another scale the mask keeps its frame, because its transform already carries the size.
    if (scaleFactor() == 1.0f)
        m_pMask->setFrame(overlay()->frame());
}
