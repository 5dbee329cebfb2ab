/*
 * Builds an emitter layer with three raindrop cells at construction and puts it into the view's
 * layer tree between start and stop. Both calls set one birth rate on all three cells through key
 * paths that hold the cells' names, so a cell must be named as in kCellNames to be reached. Layout
 * refits the line the drops leave from to the view's width.
 */
#include "screen-parts/RainEmitter.h"

#include "screen-parts/AnimatedIconSupport.h"

#include "settings/cfgService.h"
#include "settings/screen/cfgScreen.h"

#include "platform/base/Format.h"

namespace {

constexpr double kDropTilt = 0.13962634; // 8 degrees
// This is pi + kDropTilt (3.1415927 + 0.1396263), so a new tilt must be entered in both constants,
// or the turned pictures no longer match the drops' path.
constexpr double kFallDirection = 3.2812190; // straight down, tilted by the same 8 degrees
constexpr const char* kCellNames[] = { "raindrop100", "raindrop50", "raindrop25" };

// The rate is per cell: with three cells, full rain adds up to 300, or 900 on an iPad.
double fullRainRate()
{
    return animatedIconSupport::isIPad() ? 300 : 100;
}

}

RainEmitter::RainEmitter(const zx::Rect& frame)
    : zx::View(frame)
{
    setBackgroundColor(zx::Color::clear());
    // Drops end at the icon's edges, however far their lives would carry them.
    setClipsToBounds(true);
    prepare();
}

RainEmitter::~RainEmitter()
{
    // snowLayer() shares ownership, so the layer can outlive this view and has to be detached
    // explicitly.
    if (m_snowLayer)
        m_snowLayer->removeFromSuperlayer();
    m_snowLayer.reset();
}

std::shared_ptr<zx::EmitterLayer> RainEmitter::makeEmitterAtPoint(zx::Point) const
{
    auto emitter = zx::EmitterLayer::layer();
    emitter->setName("rainLayer");
    emitter->setEmitterZPosition(-43);
    emitter->setEmitterDepth(0);
    emitter->setEmitterShape(zx::EmitterLayer::Shape::Line);
    emitter->setEmitterMode(zx::EmitterLayer::Mode::Surface);
    emitter->setRenderMode(zx::EmitterLayer::RenderMode::Unordered);
    emitter->setSeed(kSeed);
    return emitter;
}

std::shared_ptr<zx::EmitterCell> RainEmitter::makeRainCellWithParticle(const char* particle, int type) const
{
    auto cell = zx::EmitterCell::emitterCell();
    cell->name = particle;
    // Without a picture the cell is still made and named, so setBirthRate finds all three.
    if (auto picture = animatedIconSupport::imageNamed(particle))
        cell->contents = cfgScreen::rotateImage(picture, static_cast<float>(kDropTilt));
    double alpha = type == 100 ? 0.8 : type == 50 ? 0.4 : 0.3;
    cell->color = zx::Color { 1, 1, 1, alpha };
    cell->birthRate = fullRainRate();
    // The faintest drops fall fastest.
    cell->velocity = type == 100 ? 270 : type == 50 ? 360 : 450;
    cell->velocityRange = cell->velocity / 2;
    cell->lifetime = 1.5;
    cell->lifetimeRange = 1.5;
    cell->emissionRange = 0;
    cell->emissionLongitude = kFallDirection;
    cell->yAcceleration = 30;
    cell->scale = 1.0;
    cell->scaleRange = 0.2;
    return cell;
}

void RainEmitter::prepare()
{
    auto emitter = makeEmitterAtPoint({ bounds().size.width / 2, 5 });
    emitter->setEmitterCells({ makeRainCellWithParticle(kCellNames[0], 100),
        makeRainCellWithParticle(kCellNames[1], 50), makeRainCellWithParticle(kCellNames[2], 25) });
    m_snowLayer = emitter;
    // m_snowLayer must be set by now, since fitToBounds uses it unchecked.
    fitToBounds();
}

// The line runs along the icon's top edge, 40 points past either side, so
// the slanted drops also cover the icon's near corner.
void RainEmitter::fitToBounds()
{
    zx::Size size = bounds().size;
    // For an icon 60 wide the line is 140 long and centred at 30, so it runs from -40 to 100.
    m_snowLayer->setEmitterSize({ size.width + kLineOverhang, size.height });
    m_snowLayer->setPosition({ size.width / 2, m_snowLayer->position().y });
}

void RainEmitter::setBirthRate(double rate)
{
    for (const char* name : kCellNames)
        m_snowLayer->setValueForKeyPath(zx::format("emitterCells.%@.birthRate", std::string(name)), rate);
}

void RainEmitter::start(int intensity)
{
    if (intensity == 100)
        start();
    else
        startSlightRain();
}

void RainEmitter::start()
{
    // The rate is set on every start because stop leaves it at 0.
    setBirthRate(fullRainRate());
    layer().addSublayer(m_snowLayer);
}

void RainEmitter::startSlightRain()
{
    setBirthRate(35);
    layer().addSublayer(m_snowLayer);
}

void RainEmitter::stop()
{
    setBirthRate(0);
    m_snowLayer->removeFromSuperlayer();
}

void RainEmitter::layoutSubviews()
{
    zx::View::layoutSubviews();
    fitToBounds();
}
