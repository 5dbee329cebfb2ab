/*
 * Shows falling rain as a view that owns one emitter layer with three kinds of drop. The layer and
 * its cells are built with the view, but the layer joins the view's layer tree only when the rain
 * starts and leaves it when the rain stops. Every layout pass recomputes speeds and lifetimes from
 * the view's height, starting from speeds saved at construction.
 */
#include "clock/RainEmitter.h"

#include "clock/AnimatedIconSupport.h"

#include "settings/cfgService.h"
#include "settings/screen/cfgScreen.h"

#include "platform/base/Format.h"

namespace {

constexpr double kDropTilt = 0.13962634; // 8 degrees
constexpr double kFallDirection = 3.2812190; // straight down, tilted by the same 8 degrees
constexpr const char* kCellNames[] = { "raindrop100", "raindrop50", "raindrop25" };

double fullRainRate()
{
    return animatedIconSupport::isIPad() ? 300 : 100;
}

}

RainEmitter::RainEmitter(const zx::Rect& frame)
    : zx::View(frame)
{
    setBackgroundColor(zx::Color::clear());
    prepare();
}

RainEmitter::~RainEmitter()
{
    if (m_snowLayer)
        m_snowLayer->removeFromSuperlayer();
    m_snowLayer.reset();
}

// The point is not used; fitToBounds sets the emitter's position.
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
    // The picture is turned by the same angle as the fall, so a drop points along its path.
    // Without a picture the cell still gets its name, which setBirthRate needs.
    if (auto picture = animatedIconSupport::imageNamed(particle))
        cell->contents = cfgScreen::rotateImage(picture, static_cast<float>(kDropTilt));
    // The fainter the drop, the faster it falls: 0.8, 1.05 and 1.3 heights a second for opacities
    // 0.8, 0.4 and 0.3.
    double alpha = type == 100 ? 0.8 : type == 50 ? 0.4 : 0.3;
    cell->color = zx::Color { 1, 1, 1, alpha };
    cell->birthRate = fullRainRate();
    // Speeds in icon heights a second; fitToBounds turns them into points.
    cell->velocity = type == 100 ? 0.8 : type == 50 ? 1.05 : 1.3;
    cell->emissionRange = 0;
    cell->emissionLongitude = kFallDirection;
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
    // Saved before the first fitToBounds, which overwrites the velocities with scaled ones.
    // Scaling the cells' own values again would compound at each layout: at height 100, 0.8
    // becomes 80, and would next become 8000. The order must match the cells', as they are paired
    // by index.
    for (const auto& cell : m_snowLayer->emitterCells())
        m_heightsPerSecond.push_back(cell->velocity);
    fitToBounds();
}

// Drops leave from under the icon's clouds, across the middle of the icon,
// and end before its bottom edge, whatever the icon's size.
void RainEmitter::fitToBounds()
{
    zx::Size size = bounds().size;
    double travel = size.height * (1 - kReleaseHeight) * 0.85;
    m_snowLayer->setEmitterSize({ size.width * 0.6, 0 });
    m_snowLayer->setPosition({ size.width / 2, size.height * kReleaseHeight });
    const auto& cells = m_snowLayer->emitterCells();
    for (size_t i = 0; i < cells.size() && i < m_heightsPerSecond.size(); ++i) {
        auto& cell = *cells[i];
        cell.velocity = m_heightsPerSecond[i] * size.height;
        cell.velocityRange = cell.velocity / 5;
        cell.yAcceleration = size.height * 0.15;
        // The fastest drop, pulled on by its acceleration, ends within the travel.
        double longest = travel / (cell.velocity * 1.2 + cell.yAcceleration);
        // Mean plus range equals the longest life allowed. Travel, speed and acceleration all grow
        // with the height, so the lifetimes come out the same for any icon size.
        cell.lifetime = longest * 0.75;
        cell.lifetimeRange = longest * 0.25;
    }
}

void RainEmitter::setBirthRate(double rate)
{
    // The path finds a cell by its name, so these names must stay the ones the cells were made
    // with.
    for (const char* name : kCellNames)
        m_snowLayer->setValueForKeyPath(zx::format("emitterCells.%@.birthRate", std::string(name)), rate);
}

void RainEmitter::start(int intensity)
{
    // Only exactly 100 gives full rain; any other value gives the slight one, 35 for each of the
    // three cells.
    if (intensity == 100)
        start();
    else
        startSlightRain();
}

void RainEmitter::start()
{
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
    // The rate stays at zero until one of the start methods sets it again.
    setBirthRate(0);
    m_snowLayer->removeFromSuperlayer();
}

void RainEmitter::layoutSubviews()
{
    zx::View::layoutSubviews();
    fitToBounds();
}
