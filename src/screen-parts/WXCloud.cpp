#include "screen-parts/WXCloud.h"

#include "screen-parts/AnimatedIconSupport.h"

#include <algorithm>
#include <map>
#include <string>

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
    addSubview(m_pImage);
    addSubview(m_pImage3);
    addSubview(m_pImage2);
    if (m_ewa == kNightClouds) {
        m_pImage3->setAlpha(0.65);
        m_pImage2->setAlpha(0.65);
    }
    setupLayout();
}

namespace {

// Where a cloud picture has ink, in its points: the pictures leave room above
// and beside the cloud, which a small window cannot spare.
zx::Rect inkOf(const std::string& name)
{
    static std::map<std::string, zx::Rect> known;
    if (auto found = known.find(name); found != known.end())
        return found->second;
    zx::Rect ink;
    if (auto picture = animatedIconSupport::imageNamed(name)) {
        int x0 = picture->pixelWidth(), y0 = picture->pixelHeight(), x1 = -1, y1 = -1;
        for (int y = 0; y < picture->pixelHeight(); ++y)
            for (int x = 0; x < picture->pixelWidth(); ++x)
                if (picture->pixel(x, y).a > 0.02) {
                    x0 = std::min(x0, x);
                    x1 = std::max(x1, x);
                    y0 = std::min(y0, y);
                    y1 = std::max(y1, y);
                }
        double scale = picture->scale();
        if (x1 >= x0)
            ink = { x0 / scale, y0 / scale, (x1 + 1 - x0) / scale, (y1 + 1 - y0) / scale };
    }
    known[name] = ink;
    return ink;
}

} // namespace

// A small composition (a clock sector's) is seen through a round window
// hardly wider than one cloud: each cloud is shrunk and set so that it stays
// whole inside the window while it sways, the front cloud low and to the
// left, the others peeking out above and beside it.
void WXCloud::setupSmallLayout()
{
    const double w = bounds().size.width, h = bounds().size.height;
    const zx::Point centre { w / 2, h / 2 };
    // Clouds over rain or beside a sun stand higher, leaving room below.
    const double lift = m_ewa == kRainClouds || m_ewa == kSunClouds ? 0.08 * w : 0;
    struct Placement {
        UICloudImage* cloud;
        double inkWidth; // of the composition's width
        double dx, dy; // the ink's centre from the window's, in widths
    };
    const Placement placements[] = {
        { m_pImage.get(), 0.6, -0.06, 0.08 },
        { m_pImage3.get(), 0.45, 0.08, -0.07 },
        { m_pImage2.get(), 0.38, -0.12, -0.03 },
    };
    for (const Placement& p : placements) {
        p.cloud->setTransform(zx::AffineTransform::identity());
        p.cloud->setFrame({ 0, 0, w, h });
        p.cloud->setClipsToBounds(false);
        zx::Rect ink = inkOf(p.cloud->imageName());
        if (ink.isEmpty())
            continue;
        auto picture = animatedIconSupport::imageNamed(p.cloud->imageName());
        double pictureWidth = picture ? picture->size().width : ink.maxX();
        // The cloud's layer stands centred at the top of its view (see UICloudImage).
        zx::Point at { w / 2 + ink.midX() - pictureWidth / 2, ink.midY() };
        double k = p.inkWidth * w / ink.width();
        zx::Point target { centre.x + p.dx * w, centre.y + p.dy * w - lift };
        // Scaled about the view's centre, then moved so the ink's centre lands on the target.
        zx::Point scaled { centre.x + k * (at.x - centre.x), centre.y + k * (at.y - centre.y) };
        p.cloud->setTransform(zx::AffineTransform::makeScale(k, k).concat(
            zx::AffineTransform::makeTranslation(target.x - scaled.x, target.y - scaled.y)));
    }
    // The front cloud is drawn over the others.
    bringSubviewToFront(m_pImage.get());
    setClipsToBounds(false);
}

void WXCloud::setupLayout()
{
    if (bounds().size.width > 0 && bounds().size.width < animatedIconSupport::kBigCompositionWidth) {
        setupSmallLayout();
        return;
    }
    const bool pad = animatedIconSupport::isIPadLayout(bounds().size.width);
    const bool landscape = pad && bounds().size.width > bounds().size.height * 1.6;
    const double m = bounds().size.height / 2;
    auto placed = [&](double y) { return zx::Rect { 0, y, bounds().size.width, bounds().size.height }; };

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
