#include "clock/SnowEmitter.h"

#include "clock/AnimatedIconSupport.h"
#include "clock/RainEmitter.h"

namespace {

constexpr const char* kFlake = "snowflake25";
constexpr const char* kBirthRatePath = "emitterCells.snowflake25.birthRate";

}

SnowEmitter::SnowEmitter(const zx::Rect& frame)
    : zx::View(frame)
{
    setBackgroundColor(zx::Color::clear());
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
    cell->scale = 0.72;
    cell->scaleRange = 0.14;
    cell->scaleSpeed = -0.25;
    cell->color = zx::Color { 0.77, 0.77, 0.77, 0.55 };
    cell->redRange = cell->greenRange = cell->blueRange = 0;
    cell->alphaRange = 1.0;
    cell->redSpeed = 0.1;
    cell->greenSpeed = 0.84;
    cell->blueSpeed = 0.74;
    cell->alphaSpeed = 0.1;
    cell->lifetime = animatedIconSupport::isIPad() ? 12 : 9;
    cell->lifetimeRange = 2.37;
    cell->birthRate = 0;
    cell->velocity = -20;
    cell->velocityRange = 2;
    cell->xAcceleration = 1;
    cell->yAcceleration = 10;
    cell->zAcceleration = 12;
    cell->spin = 0.384;
    cell->spinRange = 0.925;
    cell->emissionLatitude = 1.745;
    cell->emissionLongitude = 1.745;
    cell->emissionRange = 3.491;
    return cell;
}

void SnowEmitter::prepare()
{
    auto emitter = makeEmitterAtPoint({ 20, -10 });
    emitter->setEmitterCells({ makeEmitterCellWithParticle(kFlake) });
    m_snowLayer = emitter;
    m_snowLayer->setEmitterSize(bounds().size);
    m_snowLayer->setPosition({ bounds().size.width / 2, 0 });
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
    m_snowLayer->setEmitterSize(bounds().size);
    m_snowLayer->setPosition({ bounds().size.width / 2, m_snowLayer->position().y });
}
