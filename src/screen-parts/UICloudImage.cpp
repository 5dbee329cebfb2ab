/*
 * Moves one cloud picture by a position animation on a sublayer of the view. startCloudAnimation
 * builds the layer if there is none, composes the animation and hands it to startAnimation, which
 * attaches it under one key. Suspending freezes the layer's clock and keeps a copy of the running
 * animation, resuming puts both back, and stopping drops layer and animation, so that
 * startCloudAnimation is needed to bring the cloud back. Without a layer, suspending and resuming
 * do nothing.
 */
#include "screen-parts/UICloudImage.h"

#include "screen-parts/AnimatedIconSupport.h"

UICloudImage::UICloudImage(std::string imageName)
    : zx::ImageView(zx::Rect {})
    , m_pstrFile(std::move(imageName))
{ }

UICloudImage::~UICloudImage()
{
    animationViewPosition.reset();
    m_pAnimation.reset();
    if (m_pLayer)
        m_pLayer->removeFromSuperlayer();
}

void UICloudImage::buildLayer()
{
    auto picture = animatedIconSupport::imageNamed(m_pstrFile);
    zx::Size size = picture ? picture->size() : zx::Size {};
    double width = bounds().size.width;
    if (animatedIconSupport::isIPadRetinaLayout(width)) {
        size.width *= animatedIconSupport::screenScale();
        size.height *= animatedIconSupport::screenScale();
    } else if (animatedIconSupport::isLargePhoneLayout(width)) {
        size.width *= 2;
        size.height *= 2;
    }
    m_pLayer = zx::Layer::layer();
    m_pLayer->setContents(picture);
    m_pLayer->setBounds({ 0, 0, size.width, size.height });
    m_pLayer->setPosition({ bounds().size.width / 2, size.height / 2 });
    layer().addSublayer(m_pLayer);
}

void UICloudImage::startCloudAnimation(float delay, float speed)
{
    if (m_pLayer)
        m_pLayer->removeAllAnimations();
    m_pAnimation.reset();
    if (!m_pLayer)
        buildLayer();
    double viewWidth = bounds().size.width;
    double layerWidth = m_pLayer->bounds().size.width;
    double y = m_pLayer->position().y;
    auto drift = zx::BasicAnimation::animating(zx::LayerProperty::Position);
    if (viewWidth < animatedIconSupport::kBigCompositionWidth) {
        // A small composition is seen through a window hardly wider than a
        // cloud: one crossing it would show cut in half most of the time, so
        // the cloud sways a little to and fro instead, always whole (its
        // composition leaves it that much room).
        double room = kSmallSway * viewWidth;
        drift->setFromValue(zx::Point { viewWidth / 2 - room, y });
        drift->setToValue(zx::Point { viewWidth / 2 + room, y });
        drift->setTimingFunction(
            zx::MediaTimingFunction::functionWithName(zx::MediaTimingFunction::Name::EaseInEaseOut));
        drift->setAutoreverses(true);
        drift->setRepeatCount(zx::Animation::repeatForever);
        drift->setDuration(speed / 2);
    } else {
        // Both ends lie outside the view, so the jump back to the start goes unseen: with a view
        // of 800 and a layer of 100 the centre runs from -50 to 900.
        drift->setFromValue(zx::Point { -layerWidth / 2, y });
        drift->setToValue(zx::Point { viewWidth + layerWidth, y });
        drift->setTimingFunction(zx::MediaTimingFunction::functionWithName(zx::MediaTimingFunction::Name::Linear));
        drift->setRepeatCount(zx::Animation::repeatForever);
        drift->setDuration(speed);
    }
    // Animation times count on the layer's own clock, which pausing and resuming shift, so the
    // current time is converted before the delay is added.
    drift->setBeginTime(m_pLayer->convertTime(zx::currentMediaTime(), nullptr) + delay);
    // With almost no delay the cloud starts 9 seconds into its cycle, already under way: 30% of a
    // linear crossing of 30 seconds.
    if (delay < 0.1f)
        drift->setTimeOffset(9.0);
    // During the delay the cloud waits at the start value instead of in the middle, where
    // buildLayer put it.
    drift->setFillMode(zx::FillMode::Backwards);
    m_pAnimation = drift;
    startAnimation();
}

void UICloudImage::startAnimation()
{
    if (m_pLayer && m_pAnimation)
        m_pLayer->addAnimation(m_pAnimation, kPositionKey);
    animationViewPosition.reset();
}

void UICloudImage::stopAnimation()
{
    animationViewPosition.reset();
    if (m_pLayer) {
        m_pLayer->removeAllAnimations();
        m_pLayer->removeFromSuperlayer();
    }
    m_pAnimation.reset();
    m_pLayer.reset();
}

void UICloudImage::suspendAnimations()
{
    if (!m_pLayer)
        return;
    auto running = m_pLayer->animationForKey(kPositionKey);
    animationViewPosition = running ? running->copy() : nullptr;
    pauseLayer(*m_pLayer);
}

void UICloudImage::resumeAnimations()
{
    if (!m_pLayer)
        return;
    if (animationViewPosition) {
        m_pLayer->addAnimation(animationViewPosition, kPositionKey);
        animationViewPosition.reset();
    }
    resumeLayer(*m_pLayer);
}

void UICloudImage::pauseLayer(zx::Layer& layer)
{
    double pausedTime = layer.convertTime(zx::currentMediaTime(), nullptr);
    layer.setSpeed(0.0);
    layer.setTimeOffset(pausedTime);
}

void UICloudImage::resumeLayer(zx::Layer& layer)
{
    double pausedTime = layer.timeOffset();
    layer.setSpeed(1.0);
    layer.setTimeOffset(0.0);
    layer.setBeginTime(0.0);
    // Paused at layer time 100 and resumed at 130, the layer begins at 30, so its clock reads 100
    // again. The begin time must be 0 before the conversion, or the old shift would be counted
    // too.
    layer.setBeginTime(layer.convertTime(zx::currentMediaTime(), nullptr) - pausedTime);
}
