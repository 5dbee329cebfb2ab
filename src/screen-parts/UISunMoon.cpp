/*
 * Plays the frames of a sun, moon or lightning icon from one timer. startAnimation creates the
 * timer, each tick calls advance, and m_iIndex decides there which picture the overlay m_pImage1
 * shows above the still first frame; lightning has no still frame. The setup methods hang a bolt,
 * rain and clouds on the view, but startAnimation leaves these alone: startParts passes a start or
 * stop on to them. The timer's callback holds a plain pointer to the view, so the view has to
 * outlive it.
 */
#include "screen-parts/UISunMoon.h"

#include "screen-parts/AnimatedIconSupport.h"
#include "screen-parts/WXCloud.h"
#include "screen-parts/WXRain.h"
#include "screen-parts/WXSlightRain.h"

#include "platform/base/Format.h"
#include "platform/layers/GradientLayer.h"
#include "platform/ui/CoveredPages.h"
#include "settings/eclColorScheme.h"

#include <algorithm>
#include <random>

namespace {

std::mt19937& lightningRandom()
{
    // One engine serves all lightning, so seedRandom fixes the pauses of every bolt at once, in
    // the order they draw.
    static std::mt19937 engine { std::random_device {}() };
    return engine;
}

zx::Rect ownBounds(const zx::Rect& frame)
{
    return { 0, 0, frame.size.width, frame.size.height };
}

}

void UISunMoon::seedRandom(uint32_t seed)
{
    lightningRandom().seed(seed);
}

UISunMoon::UISunMoon(const zx::Rect& frame, int type, const sIconCode& iconCode)
    : zx::View(frame)
    , m_ewa(type)
    , m_pCode(iconCode)
{
    auto first = framePicture(1);
    m_sizeImage = first ? first->size() : zx::Size {};
    if (m_ewa != kLightning) {
        m_pImage0 = zx::ImageView::create(first);
        m_pImage0->setContentMode(zx::ViewContentMode::ScaleAspectFit);
        addSubview(m_pImage0);
    }
    m_pImage1 = TransitionImage::create({});
    addSubview(m_pImage1);
    // A virtual call in a constructor runs this class's version, even when a subclass overrides
    // it.
    setupLayout();
}

UISunMoon::~UISunMoon()
{
    if (m_pTimer)
        m_pTimer->invalidate();
    for (zx::View* part : { static_cast<zx::View*>(m_pImage0.get()), static_cast<zx::View*>(m_pImage1.get()),
             static_cast<zx::View*>(m_bolt.get()), static_cast<zx::View*>(m_cloud.get()),
             static_cast<zx::View*>(m_rain.get()) }) {
        if (part)
            part->removeFromSuperview();
    }
}

std::optional<std::string> UISunMoon::getFileName(int frameNumber) const
{
    switch (m_ewa) {
    case kSun:
        return zx::format("sun_%d.png", frameNumber);
    case kMoon:
        return zx::format(
            animatedIconSupport::getColorScheme() == eclLight ? "wmoon_%d.png" : "moon_%d.png", frameNumber);
    case kLightning:
        return zx::format("bolt_%d.png", frameNumber);
    default:
        return std::nullopt;
    }
}

zx::ImagePtr UISunMoon::framePicture(int frameNumber) const
{
    auto name = getFileName(frameNumber);
    return name ? animatedIconSupport::imageNamed(*name) : nullptr;
}

void UISunMoon::startAnimation(bool start, const sIconCode& iconCode)
{
    // The frame index is not reset here, so a restarted cycle goes on from the frame where it
    // stopped.
    m_pCode = iconCode;
    if (m_pTimer)
        m_pTimer->invalidate();
    m_pTimer.reset();
    guessWaitBolt();
    if (!start)
        return;
    // The frames wait while nobody can see them: the application away (its
    // window hidden) or the icon out of the window it was shown in.
    m_pTimer = std::make_unique<zx::ForegroundTimer>(m_ewa == kLightning ? 0.1 : 1.0, [this] { advance(); });
    // A view that was never in a window may still tick, as m_leftWindow stays false until
    // didMoveToWindow runs.
    m_pTimer->setShown(!m_leftWindow && !zx::CoveredPages::holds(*this));
}

// A page taken off the screen keeps its icons; their frames wait with them
// until the page is shown again.
void UISunMoon::didMoveToWindow()
{
    m_leftWindow = window() == nullptr;
    if (m_pTimer)
        m_pTimer->setShown(!m_leftWindow);
}

void UISunMoon::guessWaitBolt()
{
    // Gives 15 to 70. At 0.1 seconds a tick, a cycle that starts at index 0 takes one tick more
    // than this value, so from 1.6 to 7.1 seconds.
    m_waitBolt = static_cast<int>(lightningRandom()() % 56) + 15;
}

void UISunMoon::advance()
{
    int i = m_iIndex;
    m_iIndex = i + 1;
    if (m_ewa != kLightning) {
        // Index 1 brings picture 2, index 2 brings picture 3, and index 3 fades the overlay out to
        // bare the first frame and starts over at 1: three ticks a round.
        if (i == 1 || i == 2) {
            m_pImage1->setImage(framePicture(i + 1), true);
        } else if (i >= 3) {
            m_iIndex = 1;
            m_pImage1->setImage(nullptr, true);
        }
        return;
    }
    // The index starts at 1, so the first burst shows pictures 2 and 3; after a pause it restarts
    // at 0 and shows all three.
    if (i >= 0 && i <= 2) {
        m_pImage1->setImage(framePicture(i + 1), false);
        auto flashView = zx::View::create(ownBounds(frame()));
        auto gradient = zx::GradientLayer::layer();
        gradient->setColors({ zx::Color::white(), zx::Color::black() });
        gradient->setFrame(flashView->bounds());
        flashView->layer().insertSublayer(gradient, 0);
        addSubview(flashView);
        flash(flashView);
        return;
    }
    if (i + 1 == 4)
        m_pImage1->setImage(nullptr, true);
    if (i + 1 > m_waitBolt) {
        m_pImage1->layer().removeAllAnimations();
        m_iIndex = 0;
        guessWaitBolt();
    }
}

void UISunMoon::flash(const std::shared_ptr<zx::View>& view)
{
    view->setAlpha(1.0);
    view->setBackgroundColor(zx::Color::white());
    std::weak_ptr<zx::View> weakView = view;
    zx::View::animateWithDuration(
        0.05, 0, zx::ViewAnimationOptionAutoreverse, [view] { view->setAlpha(0.0); },
        [weakView](bool) {
            if (auto flashed = weakView.lock())
                flashed->removeFromSuperview();
        });
}

void UISunMoon::addPart(const std::shared_ptr<zx::View>& part)
{
    if (part)
        addSubview(part);
}

void UISunMoon::setM_pBolt(std::shared_ptr<UISunMoon> bolt)
{
    m_bolt = std::move(bolt);
    addPart(m_bolt);
}

void UISunMoon::setM_pCloud(std::shared_ptr<WXCloud> cloud)
{
    m_cloud = std::move(cloud);
    addPart(m_cloud);
}

void UISunMoon::setM_pRain(std::shared_ptr<UIRainSnow> rain)
{
    m_rain = std::move(rain);
    addPart(m_rain);
}

void UISunMoon::setupStorm(const zx::Rect& frame)
{
    // Order matters: later subviews lie in front, so the clouds cover both bolt and rain. Parts
    // get a frame at 0, 0 since they live in this view's coordinates.
    setM_pBolt(UISunMoon::create(ownBounds(frame), kLightning, m_pCode));
    setM_pRain(WXRain::create(ownBounds(frame), kRain, m_pCode));
    setM_pCloud(WXCloud::create(ownBounds(frame), kRainClouds, m_pCode));
}

void UISunMoon::setupRain(const zx::Rect& frame)
{
    setM_pRain(WXRain::create(ownBounds(frame), kRain, m_pCode));
    setM_pCloud(WXCloud::create(ownBounds(frame), kRainClouds, m_pCode));
}

void UISunMoon::setupSlightRain(const zx::Rect& frame)
{
    setM_pRain(WXSlightRain::create(ownBounds(frame), kSlightRain, m_pCode));
    setM_pCloud(WXCloud::create(ownBounds(frame), kSunClouds, m_pCode));
}

void UISunMoon::startParts(bool start, const sIconCode& iconCode)
{
    if (m_bolt)
        m_bolt->startAnimation(start, iconCode);
    if (m_cloud)
        m_cloud->startAnimation(start, iconCode);
    if (m_rain)
        m_rain->startAnimation(start, iconCode);
}

void UISunMoon::suspendAnimations()
{
    if (m_cloud)
        m_cloud->suspendAnimations();
}

void UISunMoon::resumeAnimations()
{
    if (m_cloud)
        m_cloud->resumeAnimations();
}

void UISunMoon::setScale(float scale)
{
    m_fScale = scale;
    if (m_pImage0)
        m_pImage0->setTransform(zx::AffineTransform::makeScale(scale, scale));
    m_pImage1->setScale(scale);
}

zx::Rect UISunMoon::frameRect() const
{
    const double W = bounds().size.width;
    const double D = animatedIconSupport::defaultAreaHeight(bounds().size.height);
    const double iw = m_sizeImage.width;
    const double ih = m_sizeImage.height;
    const double r = ih > 0 ? iw / ih : 1.0;
    double w = iw;
    double h = ih;
    // A picture at least as wide as the view is shrunk to the smaller of area height and view
    // width: 400 x 200 in a view 320 wide with D = 240 becomes 240 x 120.
    if (W <= iw && m_ewa != kLightning) {
        w = std::min(D, W);
        h = w / r;
    }
    const bool pad = animatedIconSupport::isIPad();
    if (m_ewa == kLightning) {
        if (pad)
            return { W / 3 - w / 2, (D / 2 - h / 2) / 2, w, h };
        // The picture's centre lands at half the view's centre: 160, 120 gives 80, 60, the middle
        // of the upper left quarter when the view sits at its parent's origin.
        zx::Point c = center();
        return { c.x / 2 - iw / 2, c.y / 2 - ih / 2, iw, ih };
    }
    if (pad)
        return { W / 2 - w / 2, D / 2 - h / 2, w, h };
    // Here the picture shows at a third of its own size, centred across, since iw / 6 is half of
    // that width; the height fitted above only sets how far down it starts.
    return { W / 2 - iw / 6, D / 2 - h / 2 + animatedIconSupport::phoneFrameOffset(), iw / 3, ih / 3 };
}

void UISunMoon::setupLayout()
{
    // Setting a frame on a transformed view would work against the scale, so layout waits until
    // the scale is 1 again. setScale itself does no layout.
    if (m_fScale != 1.0f)
        return;
    const double ih = m_sizeImage.height;
    m_fRatio = ih > 0 ? static_cast<float>(m_sizeImage.width / ih) : 1.0f;
    zx::Rect rect = frameRect();
    if (m_pImage0 && m_pImage0->frame() != rect)
        m_pImage0->setFrame(rect);
    if (m_pImage1->frame() != rect)
        m_pImage1->setFrame(rect);
    zx::Rect own = ownBounds(frame());
    for (zx::View* part : { static_cast<zx::View*>(m_rain.get()), static_cast<zx::View*>(m_bolt.get()),
             static_cast<zx::View*>(m_cloud.get()) }) {
        if (part && part->frame() != own)
            part->setFrame(own);
    }
}

void UISunMoon::layoutSubviews()
{
    zx::View::layoutSubviews();
    setupLayout();
}
