/*
 * Draws a bank of drifting clouds from three overlapping pictures. The type given at construction
 * picks the picture of two of them and whether they are dimmed. Each layout pass places the clouds
 * again from the view's size, while their motion is started, stopped, suspended and resumed
 * separately by calls passed on to each cloud.
 */
#include "clock/WXCloud.h"

#include "clock/AnimatedIconSupport.h"

WXCloud::WXCloud(const zx::Rect& frame, int type, const sIconCode& iconCode)
    : zx::View(frame)
    , m_ewa(type)
    , m_pCode(iconCode)
{
    setClipsToBounds(true);
    setupClouds();
}

WXCloud::~WXCloud()
{
    // Pointers to the members, not copies, so that the reset clears the members themselves.
    for (auto* cloud : { &m_pImage, &m_pImage2, &m_pImage3, &m_pImage4 }) {
        if (*cloud) {
            (*cloud)->stopAnimation();
            (*cloud)->removeFromSuperview();
        }
        cloud->reset();
    }
}

void WXCloud::setupClouds()
{
    const char* backPicture = m_ewa == kRainClouds ? "cloud-rain-1" : "cloud_1a";
    m_pImage = UICloudImage::create("cloud-middle");
    m_pImage2 = UICloudImage::create(backPicture);
    m_pImage3 = UICloudImage::create(backPicture);
    // The order sets the stacking: the middle cloud lies at the back and m_pImage2 in front.
    addSubview(m_pImage);
    addSubview(m_pImage3);
    addSubview(m_pImage2);
    // Set once here, since setupLayout rewrites only the middle cloud's opacity.
    if (m_ewa == kNightClouds) {
        m_pImage3->setAlpha(0.65);
        m_pImage2->setAlpha(0.65);
    }
    setupLayout();
}

void WXCloud::setupLayout()
{
    const bool pad = animatedIconSupport::isIPadLayout(bounds().size.width);
    const bool landscape = pad && bounds().size.width > bounds().size.height * 1.6;
    const double m = bounds().size.height / 2;
    auto placed = [&](double y) { return zx::Rect { 0, y, bounds().size.width, bounds().size.height }; };

    // At height 300, m is 150. The middle, near and far clouds then start at -12.5, 50 and -165 on
    // a wide pad, at 0, 50 and -75 on another pad, and at -30, 50 and -50 elsewhere.
    double middleY = pad ? (landscape ? -m / 12 : 0) : m / 3 - 80;
    m_pImage->setFrame(placed(middleY));
    m_pImage->setAlpha(pad && landscape ? 0.65 : 0.75);
    m_pImage2->setFrame(placed(m / 3));
    double farY = -m / 2;
    if (pad && landscape)
        farY = -1.1 * m;
    else if (!pad)
        farY = -m / 3;
    m_pImage3->setFrame(placed(farY));
    for (auto* cloud : { m_pImage.get(), m_pImage2.get(), m_pImage3.get() })
        cloud->setClipsToBounds(false);
    setClipsToBounds(false);
}

void WXCloud::layoutSubviews()
{
    zx::View::layoutSubviews();
    setupLayout();
}

void WXCloud::startAnimation(bool start, const sIconCode& iconCode)
{
    m_pCode = iconCode;
    if (!start) {
        m_pImage->stopAnimation();
        m_pImage2->stopAnimation();
        m_pImage3->stopAnimation();
        return;
    }
    // Chosen from the width at the time of the call; a later layout moves the clouds but does not
    // start them again with new values.
    const bool pad = animatedIconSupport::isIPadLayout(bounds().size.width);
    const float base = pad ? 60.0f : 40.0f;
    m_pImage->startCloudAnimation(0, pad ? base / 1.8f : base / 2);
    m_pImage2->startCloudAnimation(pad ? 25.0f : 14.0f, base);
    m_pImage3->startCloudAnimation(0, base);
}

void WXCloud::suspendAnimations()
{
    for (auto* cloud : { m_pImage.get(), m_pImage2.get(), m_pImage3.get(), m_pImage4.get() }) {
        if (cloud)
            cloud->suspendAnimations();
    }
}

void WXCloud::resumeAnimations()
{
    for (auto* cloud : { m_pImage.get(), m_pImage2.get(), m_pImage3.get(), m_pImage4.get() }) {
        if (cloud)
            cloud->resumeAnimations();
    }
}
