/*
 * Shows falling snow as a view that owns an emitter layer with a single kind of flake. The cell is
 * created with a birth rate of zero, and starting raises the rate and attaches the layer, while
 * stopping undoes both. Each layout pass derives the flakes' speed and lifetime from the view's
 * current size.
 */
#include "clock/SnowEmitter.h"

#include "clock/AnimatedIconSupport.h"
#include "clock/RainEmitter.h"

#include <numbers>

namespace {

constexpr const char* kFlake = "snowflake25";
// Holds the flake's name spelled out, so it must change together with kFlake or starting and
// stopping would no longer reach the cell.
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

// The point is not used; fitToBounds sets the position.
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
    cell->scale = 0.6;
    cell->scaleRange = 0.12;
    cell->color = zx::Color { 1, 1, 1, 0.95 };
    cell->alphaRange = 0.05;
    // Opacity falls by 0.15 a second, so a flake that starts at 0.95 and lives 4 seconds ends near
    // 0.35.
    cell->alphaSpeed = -0.15;
    cell->birthRate = 0;
    cell->velocityRange = 0;
    cell->spin = 0.384;
    cell->spinRange = 0.925;
    // Straight down, spread a little to either side.
    cell->emissionLatitude = 0;
    cell->emissionLongitude = std::numbers::pi;
    cell->emissionRange = 0.5;
    return cell;
}

// Flakes leave from under the clouds, across the middle of the icon, and
// melt away before they reach its bottom edge, whatever the icon's size.
void SnowEmitter::fitToBounds()
{
    zx::Size size = bounds().size;
    double travel = size.height * (1 - kReleaseHeight) * 0.85;
    // Worked out afresh from the height each time, so repeated layouts do not compound. At height
    // 100 the speed is 14, its range 2.8 and the acceleration 1.4.
    double speed = size.height * 0.14;
    m_snowLayer->setEmitterSize({ size.width * 0.6, 0 });
    m_snowLayer->setPosition({ size.width / 2, size.height * kReleaseHeight });
    for (const auto& cell : m_snowLayer->emitterCells()) {
        cell->velocity = speed;
        cell->velocityRange = speed * 0.2;
        cell->yAcceleration = speed * 0.1;
        // The fastest flake, pulled on by its acceleration, ends within the travel.
        double longest = travel / (speed * 1.35);
        // The mean and the range add up to the longest life, so no flake is given more than that.
        cell->lifetime = longest * 0.8;
        cell->lifetimeRange = longest * 0.2;
    }
}

void SnowEmitter::prepare()
{
    auto emitter = makeEmitterAtPoint({ 20, -10 });
    // The cell has to be in the layer before fitToBounds, which sets speed and lifetime on the
    // layer's cells.
    emitter->setEmitterCells({ makeEmitterCellWithParticle(kFlake) });
    m_snowLayer = emitter;
    fitToBounds();
}

void SnowEmitter::start(int)
{
    // The intensity is ignored: snow has one rate, 5.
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
