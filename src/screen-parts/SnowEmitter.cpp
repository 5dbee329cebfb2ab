#include "screen-parts/SnowEmitter.h"

#include "screen-parts/AnimatedIconSupport.h"
#include "screen-parts/RainEmitter.h"

#include <numbers>

namespace {

constexpr const char* kFlake = "snowflake25";
constexpr const char* kBirthRatePath = "emitterCells.snowflake25.birthRate";

}

SnowEmitter::SnowEmitter(const zx::Rect& frame)
    : zx::View(frame)
{
    setBackgroundColor(zx::Color::clear());
    // Flakes end at the icon's edges, however far their lives would carry them.
    setClipsToBounds(true);
    prepare();
}

SnowEmitter::~SnowEmitter()
{
    if (m_snowLayer)
        m_snowLayer->removeFromSuperlayer();
    m_snowLayer.reset();
}

std::shared_ptr<zx::EmitterLayer> SnowEmitter::makeEmitterAtPoint(zx::Point) const
{
    auto emitter = zx::EmitterLayer::layer();
    emitter->setName("snowLayer");
    emitter->setEmitterZPosition(-43);
    emitter->setEmitterDepth(0);
    emitter->setEmitterShape(zx::EmitterLayer::Shape::Line);
    emitter->setEmitterMode(zx::EmitterLayer::Mode::Surface);
    emitter->setRenderMode(zx::EmitterLayer::RenderMode::BackToFront);
    emitter->setSeed(RainEmitter::kSeed);
    return emitter;
}

std::shared_ptr<zx::EmitterCell> SnowEmitter::makeEmitterCellWithParticle(const char* particle) const
{
    auto cell = zx::EmitterCell::emitterCell();
    cell->name = particle;
    cell->enabled = true;
    cell->contents = animatedIconSupport::imageNamed(particle);
    cell->contentsRect = { 0, 0, 1, 1 };
    cell->magnificationFilter = "trilinear";
    cell->minificationFilter = "linear";
    cell->minificationFilterBias = 0;
    // Flakes keep their size: shrinking a quarter a second, they were gone
    // before they came out from under the clouds.
    cell->scale = 0.72;
    cell->scaleRange = 0.14;
    cell->scaleSpeed = 0;
    // Grey, half seen, and whitening as they fall.
    cell->color = zx::Color { 0.77, 0.77, 0.77, 0.55 };
    cell->alphaRange = 1.0;
    cell->redSpeed = 0.1;
    cell->greenSpeed = 0.84;
    cell->blueSpeed = 0.74;
    cell->alphaSpeed = 0.1;
    cell->lifetime = animatedIconSupport::isIPad() ? 12 : 9;
    cell->lifetimeRange = 2.37;
    cell->birthRate = 0;
    // Released in every direction at a slow pace; the accelerations then
    // carry them down and a little aside.
    cell->velocity = -20;
    cell->velocityRange = 2;
    cell->emissionLatitude = 1.745;
    cell->emissionLongitude = 1.745;
    cell->emissionRange = 3.491;
    cell->xAcceleration = 1;
    cell->yAcceleration = 10;
    cell->zAcceleration = 12;
    cell->spin = 0.384;
    cell->spinRange = 0.925;
    return cell;
}

// The line runs along the icon's top edge, as wide as the icon.
void SnowEmitter::fitToBounds()
{
    zx::Size size = bounds().size;
    m_snowLayer->setEmitterSize(size);
    m_snowLayer->setPosition({ size.width / 2, m_snowLayer->position().y });
}

void SnowEmitter::prepare()
{
    auto emitter = makeEmitterAtPoint({ 20, -10 });
    emitter->setEmitterCells({ makeEmitterCellWithParticle(kFlake) });
    m_snowLayer = emitter;
    fitToBounds();
}

void SnowEmitter::start(int)
{
    m_snowLayer->setValueForKeyPath(kBirthRatePath, 5.0);
    layer().addSublayer(m_snowLayer);
}

void SnowEmitter::stop()
{
    m_snowLayer->setValueForKeyPath(kBirthRatePath, 0.0);
    m_snowLayer->removeFromSuperlayer();
}

void SnowEmitter::layoutSubviews()
{
    zx::View::layoutSubviews();
    fitToBounds();
}
