/*
 * Simulates and draws particles. Drawing converts the media time to the layer's own, and
 * particlesAt runs as many fixed steps as fit; each step ages and moves the living, removes the
 * dead and the escaped, then lets every active cell give birth through emit. Particles refer to
 * their cell by index, and birth credit and tinted pictures are kept by that index too, so
 * replacing the cells clears them all. Each particle is drawn from a cached tinted, and where
 * useful shrunk, copy of its cell's picture, by a sprite blitter where possible and by cairo
 * otherwise.
 */
#include "platform/layers/EmitterLayer.h"

#include "platform/layers/SpriteBlitter.h"

#include "platform/gfx/CairoHandles.h"
#include "platform/gfx/GraphicsContext.h"

#include <algorithm>
#include <cairo.h>
#include <cmath>
#include <optional>

namespace zx {

namespace {

    // Particles of a badly configured emitter are capped so that a frame stays bounded.
    constexpr size_t kMaxParticles = 20000;
    // Time not simulated beyond this (a layer off screen for long) is skipped over.
    constexpr double kMaxCatchUpSeconds = 30;

    // The state moves on by a fixed odd step and the answer is a scrambled copy of it, so even a
    // seed of 0 gives a varied sequence.
    uint64_t splitmix(uint64_t& state)
    {
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

    double clamp01(double v)
    {
        return std::clamp(v, 0.0, 1.0);
    }

}

void EmitterLayer::setEmitterCells(std::vector<std::shared_ptr<EmitterCell>> cells)
{
    // Old particles, credits and tints would be taken for those of the new cell at the same index.
    // The clock and the random sequence run on; only resetSimulation restarts them.
    m_cells = std::move(cells);
    m_birthCredit.assign(m_cells.size(), 0);
    m_particles.clear();
    m_tinted.clear();
    m_sprites.clear();
    markChanged();
}

void EmitterLayer::setEmitterPosition(Point p)
{
    // Moves the birthplace only: particles already flying hold their own positions in the layer's
    // space and stay on course.
    m_emitterPosition = p;
    markChanged();
}

void EmitterLayer::setEmitterSize(Size s)
{
    m_emitterSize = s;
    markChanged();
}

void EmitterLayer::setEmitterShape(Shape s)
{
    m_shape = s;
    markChanged();
}

void EmitterLayer::setEmitterMode(Mode m)
{
    m_mode = m;
    markChanged();
}

void EmitterLayer::setRenderMode(RenderMode m)
{
    m_renderMode = m;
    markChanged();
}

void EmitterLayer::setSeed(uint32_t seed)
{
    m_seed = seed;
    resetSimulation();
}

void EmitterLayer::setBirthRate(double r)
{
    m_birthRate = r;
    markChanged();
}

void EmitterLayer::resetSimulation()
{
    // With no simulated time, the next particlesAt call takes its own time as the start and
    // simulates nothing before it. The tinted pictures stay, as the cells are the same.
    m_simulatedTime.reset();
    m_particles.clear();
    m_birthCredit.assign(m_cells.size(), 0);
    m_random = m_seed;
    markChanged();
}

EmitterCell* EmitterLayer::cellNamed(const std::string& name) const
{
    // The first cell of that name wins, and empty slots are passed over. The pointer is borrowed
    // from m_cells.
    for (const auto& cell : m_cells)
        if (cell && cell->name == name)
            return cell.get();
    return nullptr;
}

const LayerPropertyTable& EmitterLayer::classProperties()
{
    using P = LayerProperty;
    static const PropertyRow rows[] = {
        memberRow<&EmitterLayer::m_emitterPosition>(P::EmitterPosition, "emitterPosition"),
        memberRow<&EmitterLayer::m_emitterSize>(P::EmitterSize, "emitterSize"),
        memberRow<&EmitterLayer::m_birthRate>(P::EmitterBirthRate, "birthRate"),
        memberRow<&EmitterLayer::m_lifetime>(P::EmitterLifetime, "lifetime"),
        memberRow<&EmitterLayer::m_velocity>(P::EmitterVelocity, "velocity"),
        memberRow<&EmitterLayer::m_scale>(P::EmitterScale, "scale"),
        memberRow<&EmitterLayer::m_spin>(P::EmitterSpin, "spin"),
    };
    static const LayerPropertyTable table(&Layer::classProperties(), rows);
    return table;
}

namespace {
    // Builds the table during static initialization instead of at the first lookup.
    [[maybe_unused]] const LayerPropertyTable& emitterPropertiesAtStart = EmitterLayer::classProperties();
}

// A cell's settings go by name: the cells are named by their users.
AnimationValue EmitterLayer::valueForKeyPath(const std::string& path) const
{
    if (path.rfind("emitterCells.", 0) != 0)
        return Layer::valueForKeyPath(path);
    // 13 is the length of "emitterCells.". From "emitterCells.spark.birthRate" the rest is
    // "spark.birthRate", split at its first dot into the cell "spark" and the key "birthRate"; a
    // cell name therefore cannot hold a dot. Without a second dot, or without such a cell, the
    // answer is an empty value.
    auto rest = path.substr(13);
    auto dot = rest.find('.');
    auto* cell = dot == std::string::npos ? nullptr : cellNamed(rest.substr(0, dot));
    return cell ? cell->valueForKey(rest.substr(dot + 1)) : AnimationValue();
}

bool EmitterLayer::assignKeyPath(const std::string& path, const AnimationValue& v)
{
    if (path.rfind("emitterCells.", 0) != 0)
        return Layer::assignKeyPath(path, v);
    auto rest = path.substr(13);
    auto dot = rest.find('.');
    auto* cell = dot == std::string::npos ? nullptr : cellNamed(rest.substr(0, dot));
    return cell && cell->setValueForKey(rest.substr(dot + 1), v);
}

std::string EmitterLayer::storageKeyPath(const std::string& path) const
{
    if (path.rfind("emitterCells.", 0) == 0)
        return path;
    return Layer::storageKeyPath(path);
}

bool EmitterLayer::movesByItself() const
{
    // Living particles go on moving after births have stopped; with none alive, only a cell able
    // to give birth keeps the layer in motion.
    if (!m_particles.empty())
        return true;
    if (m_birthRate <= 0)
        return false;
    return std::any_of(
        m_cells.begin(), m_cells.end(), [](const auto& c) { return c && c->enabled && c->birthRate > 0; });
}

double EmitterLayer::random()
{
    // Keeps the top 53 bits, as many as a double holds exactly, and divides by 2 to the 53rd, so
    // the result can be 0 but never reaches 1.
    return double(splitmix(m_random) >> 11) * (1.0 / 9007199254740992.0);
}

std::optional<Rect> EmitterLayer::directContentArea() const
{
    // Every emitter shape lies within a circle or box the emitter's size
    // across, centred on its position.
    double spread = std::max(m_emitterSize.width, m_emitterSize.height) / 2;
    // The furthest single cell decides, since all cells start from the same shape. With speed 100,
    // life 2, acceleration 10 and half a picture of 8, the reach is 200 + 20 + 8 = 228; an emitter
    // 40 across adds 20, which gives a square 496 on a side.
    double reach = 0;
    for (const auto& cell : m_cells) {
        if (!cell || !cell->enabled)
            continue;
        double life = (cell->lifetime + std::fabs(cell->lifetimeRange)) * std::fabs(m_lifetime);
        double speed = (std::fabs(cell->velocity) + std::fabs(cell->velocityRange)) * std::fabs(m_velocity);
        double acceleration = std::hypot(cell->xAcceleration, cell->yAcceleration);
        double size = 0;
        if (cell->contents && cell->contentsScale > 0) {
            double grown = (std::fabs(cell->scale) + std::fabs(cell->scaleRange) + std::fabs(cell->scaleSpeed) * life)
                * std::fabs(m_scale);
            // Turning, a picture reaches as far as its diagonal.
            size = std::hypot(cell->contents->pixelWidth(), cell->contents->pixelHeight()) / cell->contentsScale * grown
                / 2;
        }
        reach = std::max(reach, speed * life + acceleration * life * life / 2 + size);
    }
    // An infinite reach, as from an infinite velocity, fits no rectangle, so no area is given.
    if (!std::isfinite(reach))
        return std::nullopt;
    double r = spread + reach;
    return Rect(m_emitterPosition.x - r, m_emitterPosition.y - r, 2 * r, 2 * r);
}

Point EmitterLayer::emissionPoint()
{
    Point c = m_emitterPosition;
    double w = m_emitterSize.width, h = m_emitterSize.height;
    // Only Outline is told apart, and only for the rectangular and round shapes; the other modes
    // fill the shape.
    bool outline = m_mode == Mode::Outline;
    switch (m_shape) {
    case Shape::Point:
        return c;
    case Shape::Line:
        return Point(c.x + (random() - 0.5) * w, c.y);
    case Shape::Rectangle:
    case Shape::Cuboid:
        if (outline) {
            // Walks the edge clockwise from the top left corner, so longer sides get more
            // particles. With w 100 and h 50, a distance of 170 loses 100 for the top and 50 for
            // the right side, and the remaining 20 is measured leftwards from the bottom right
            // corner.
            double perimeter = 2 * (w + h);
            double d = random() * perimeter;
            if (d < w)
                return Point(c.x - w / 2 + d, c.y - h / 2);
            d -= w;
            if (d < h)
                return Point(c.x + w / 2, c.y - h / 2 + d);
            d -= h;
            if (d < w)
                return Point(c.x + w / 2 - d, c.y + h / 2);
            return Point(c.x - w / 2, c.y + h / 2 - (d - w));
        }
        return Point(c.x + (random() - 0.5) * w, c.y + (random() - 0.5) * h);
    case Shape::Circle:
    case Shape::Sphere: {
        // Only the width counts, as the diameter.
        double radius = w / 2;
        double angle = random() * 2 * M_PI;
        // The square root spreads particles evenly by area: a draw of 0.25 gives half the radius,
        // and the circle within that holds a quarter of the area. Without it they would crowd the
        // centre.
        double r = outline ? radius : radius * std::sqrt(random());
        return Point(c.x + r * std::cos(angle), c.y + r * std::sin(angle));
    }
    }
    return c;
}

void EmitterLayer::emit(size_t index, double age)
{
    // The index must name a cell that is not null; step checks this before calling.
    const EmitterCell& cell = *m_cells[index];
    Particle p;
    p.cell = index;
    p.life = (cell.lifetime + cell.lifetimeRange * randomSigned()) * m_lifetime;
    p.position = emissionPoint();
    double speed = (cell.velocity + cell.velocityRange * randomSigned()) * m_velocity;
    // The range here is the full width of the spread, half to either side, while the signed draws
    // elsewhere reach the whole range both ways: an emissionRange of π strays at most π/2 from the
    // longitude.
    double longitude = cell.emissionLongitude + cell.emissionRange * (random() - 0.5);
    double planar = std::cos(cell.emissionLatitude);
    // With y growing downwards, longitude 0 gives (0, -speed), which is up the screen. Latitude
    // only shortens the flight in the plane.
    p.velocity = Point(std::sin(longitude) * planar * speed, -std::cos(longitude) * planar * speed);
    p.acceleration = Point(cell.xAcceleration, cell.yAcceleration);
    p.scale = (cell.scale + cell.scaleRange * randomSigned()) * m_scale;
    p.scaleSpeed = cell.scaleSpeed * m_scale;
    p.spin = (cell.spin + cell.spinRange * randomSigned()) * m_spin;
    p.rotation = 0;
    p.color = Color(clamp01(cell.color.r + cell.redRange * randomSigned()),
        clamp01(cell.color.g + cell.greenRange * randomSigned()),
        clamp01(cell.color.b + cell.blueRange * randomSigned()),
        clamp01(cell.color.a + cell.alphaRange * randomSigned()));
    p.redSpeed = cell.redSpeed;
    p.greenSpeed = cell.greenSpeed;
    p.blueSpeed = cell.blueSpeed;
    p.alphaSpeed = cell.alphaSpeed;
    // The random draws are already taken, so a particle refused for its life or for the cap uses
    // up as much of the sequence as one that is kept.
    if (p.life <= 0 || m_particles.size() >= kMaxParticles)
        return;
    // Spread the births of one step over the step, so particles do not come in clumps.
    p.age = age;
    // Velocity before position, the same order as in step, so that a late birth follows the same
    // rule of motion.
    p.velocity += p.acceleration * age;
    p.position += p.velocity * age;
    m_particles.push_back(p);
}

void EmitterLayer::step()
{
    const double dt = stepSeconds;
    for (auto& p : m_particles) {
        p.age += dt;
        p.velocity += p.acceleration * dt;
        p.position += p.velocity * dt;
        p.scale += p.scaleSpeed * dt;
        p.rotation += p.spin * dt;
        p.color = Color(clamp01(p.color.r + p.redSpeed * dt), clamp01(p.color.g + p.greenSpeed * dt),
            clamp01(p.color.b + p.blueSpeed * dt), clamp01(p.color.a + p.alphaSpeed * dt));
    }
    // The dead go before the births below, which frees room under the particle cap for this step's
    // newcomers.
    std::erase_if(m_particles, [](const Particle& p) { return p.age >= p.life; });
    if (auto area = clippedArea())
        dropEscapedParticles(*area);
    m_birthCredit.resize(m_cells.size(), 0);
    for (size_t i = 0; i < m_cells.size(); ++i) {
        const auto& cell = m_cells[i];
        if (!cell || !cell->enabled || cell->birthRate <= 0 || m_birthRate <= 0) {
            // A cell that is switched off loses its fraction, so it starts from nothing when it
            // comes back.
            m_birthCredit[i] = 0;
            continue;
        }
        // Fractions of a particle carry over between steps: 90 births a second earn about 1.5 a
        // step, so one and two are born in turn.
        m_birthCredit[i] += cell->birthRate * m_birthRate * dt;
        while (m_birthCredit[i] >= 1) {
            m_birthCredit[i] -= 1;
            emit(i, random() * dt);
        }
    }
}

std::optional<Rect> EmitterLayer::clippedArea() const
{
    const Layer* parent = superlayer();
    // Any transform on this layer would make the plain shift below wrong, so then nothing is
    // dropped early.
    if (!parent || !parent->masksToBounds() || !transform().isIdentity())
        return std::nullopt;
    // Identity transform: a point q of this layer stands at
    // position + q - (bounds origin + anchor point across the bounds) in the superlayer.
    Point shift = bounds().origin + Point(anchorPoint().x * bounds().size.width, anchorPoint().y * bounds().size.height)
        - position();
    // Example: a parent of 100 by 100 at origin 0, and this layer of 20 by 20 centred at (50, 50),
    // give a shift of (10 - 50) = -40 each way, so the visible area runs from -40 to 60.
    Rect area = parent->bounds();
    area.origin = area.origin + shift;
    return area;
}

// A particle beyond an edge of the clipped area whose speed and pull both
// point away from it never comes back into sight: with small clipped icons
// most particles would otherwise fly on unseen for most of their lives.
void EmitterLayer::dropEscapedParticles(const Rect& area)
{
    // -1 marks cells whose picture size is unknown; their particles are left to die of age.
    std::vector<double> reach(m_cells.size(), -1);
    for (size_t i = 0; i < m_cells.size(); ++i) {
        const auto& cell = m_cells[i];
        if (!cell || !cell->contents || cell->contentsScale <= 0)
            continue;
        // A picture that turns reaches as far as half its diagonal.
        reach[i] = std::hypot(cell->contents->pixelWidth(), cell->contents->pixelHeight()) / cell->contentsScale / 2;
    }
    auto gone = [&](double at, double speed, double pull, double low, double high, double margin) {
        return (at + margin < low && speed <= 0 && pull <= 0) || (at - margin > high && speed >= 0 && pull >= 0);
    };
    std::erase_if(m_particles, [&](const Particle& p) {
        // A growing picture could reach back into sight even while its centre moves away, so it is
        // kept.
        if (p.cell >= reach.size() || reach[p.cell] < 0 || p.scaleSpeed > 0)
            return false;
        double margin = reach[p.cell] * std::fabs(p.scale);
        // Leaving for good along one axis is enough, whatever happens on the other.
        return gone(p.position.x, p.velocity.x, p.acceleration.x, area.minX(), area.maxX(), margin)
            || gone(p.position.y, p.velocity.y, p.acceleration.y, area.minY(), area.maxY(), margin);
    });
}

const std::vector<EmitterLayer::Particle>& EmitterLayer::particlesAt(double localTime)
{
    if (!m_simulatedTime) {
        m_simulatedTime = localTime;
        m_random = m_seed;
    }
    // After a gap of 100 seconds the old particles go and only the last 30 seconds are simulated,
    // 1800 steps instead of 6000.
    if (localTime - *m_simulatedTime > kMaxCatchUpSeconds) {
        m_particles.clear();
        m_simulatedTime = localTime - kMaxCatchUpSeconds;
    }
    // Runs whole steps only and leaves the rest for a later call: from 10 to 10.04 there are two
    // steps, and the clock stands at about 10.033. The tiny allowance keeps rounding in the summed
    // steps from delaying one that is just due.
    while (*m_simulatedTime + stepSeconds <= localTime + 1e-9) {
        step();
        *m_simulatedTime += stepSeconds;
    }
    return m_particles;
}

ImagePtr EmitterLayer::tintedContents(size_t index, const Color& color)
{
    const auto& image = m_cells[index]->contents;
    if (!image)
        return nullptr;
    // Rounds each channel to 33 levels so that slowly changing colours share a few cached copies:
    // 0.5 and 0.51 both become 16. Alpha is left out because it is applied when drawing.
    int r = int(std::lround(color.r * 32)), g = int(std::lround(color.g * 32)), b = int(std::lround(color.b * 32));
    if (r == 32 && g == 32 && b == 32)
        return image;
    auto key = std::make_tuple(index, r, g, b);
    auto it = m_tinted.find(key);
    if (it != m_tinted.end())
        return it->second;
    // Multiply the (premultiplied) pixels by the colour, as particle colours do.
    int w = image->pixelWidth(), h = image->pixelHeight();
    CairoSurface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h));
    {
        CairoContext cr(cairo_create(surface.get()));
        cairo_set_source_surface(cr.get(), image->surface(), 0, 0);
        cairo_paint(cr.get());
    }
    // Cairo must finish its own drawing before the pixels are touched directly, and be told of the
    // change afterwards by the mark_dirty call below.
    cairo_surface_flush(surface.get());
    unsigned char* data = cairo_image_surface_get_data(surface.get());
    int stride = cairo_image_surface_get_stride(surface.get());
    double f[3] = { b / 32.0, g / 32.0, r / 32.0 }; // byte order of ARGB32 on little-endian: B, G, R, A
    for (int y = 0; y < h; ++y) {
        auto* px = reinterpret_cast<uint32_t*>(data + y * stride);
        for (int x = 0; x < w; ++x) {
            uint32_t v = px[x];
            uint32_t a = v >> 24;
            uint32_t c0 = uint32_t((v & 0xff) * f[0]);
            uint32_t c1 = uint32_t(((v >> 8) & 0xff) * f[1]);
            uint32_t c2 = uint32_t(((v >> 16) & 0xff) * f[2]);
            // Alpha stays as it was, and no factor exceeds 1, so each channel remains within its
            // alpha as premultiplied pixels require.
            px[x] = (a << 24) | (c2 << 16) | (c1 << 8) | c0;
        }
    }
    cairo_surface_mark_dirty(surface.get());
    auto tinted = Image::adopt(surface.release(), image->scale());
    m_tinted[key] = tinted;
    return tinted;
}

ImagePtr EmitterLayer::sprite(size_t index, const Color& color, double factor, double& spriteFactor)
{
    spriteFactor = 1;
    auto tinted = tintedContents(index, color);
    if (!tinted || factor >= Image::kReduceBelow)
        return tinted;
    // Sizes eight to the octave: close enough to draw with the plain filter.
    int step = int(std::lround(std::log2(factor) * 8));
    // A factor of 0.3 gives step -14 and a reduced size of about 0.297, so a picture 64 pixels
    // wide becomes 19. Nearby factors share that sprite. The factor must be above zero for the
    // logarithm, which the drawing code checks first.
    double reduced = std::exp2(step / 8.0);
    if (reduced >= Image::kReduceBelow)
        return tinted;
    auto key = std::make_tuple(tinted.get(), step);
    auto it = m_sprites.find(key);
    if (it == m_sprites.end()) {
        int w = std::max(1, int(std::lround(tinted->pixelWidth() * reduced)));
        int h = std::max(1, int(std::lround(tinted->pixelHeight() * reduced)));
        // Keeps the tinted image alive with its sprite, so the key's address is not reused.
        it = m_sprites.emplace(key, std::make_pair(tinted, tinted->reducedTo(w, h))).first;
    }
    const auto& shrunk = it->second.second;
    if (!shrunk)
        return tinted;
    // Taken from the real width, here 19 / 64, not from the size asked for, so that rounding to
    // whole pixels does not change the size on screen.
    spriteFactor = double(shrunk->pixelWidth()) / tinted->pixelWidth();
    return shrunk;
}

void EmitterLayer::drawDirectContent(GraphicsContext& context, double mediaTime)
{
    const auto& particles = particlesAt(convertTime(mediaTime, nullptr));
    if (particles.empty())
        return;
    cairo_t* cr = context.cairo();
    cairo_save(cr);
    // Hundreds of particles a few pixels each: set up through cairo one by
    // one, they cost far more than their pixels.
    std::optional<SpriteBlitter> blitter;
    // The blitter is given whole pictures only, so a single cell showing part of its picture sends
    // all particles through cairo.
    if (std::all_of(
            m_cells.begin(), m_cells.end(), [](const auto& c) { return !c || c->contentsRect == Rect(0, 0, 1, 1); }))
        blitter.emplace(cr, m_renderMode == RenderMode::Additive);
    if (m_renderMode == RenderMode::Additive)
        cairo_set_operator(cr, CAIRO_OPERATOR_ADD);
    cairo_matrix_t ctm;
    cairo_get_matrix(cr, &ctm);
    // Device pixels per point, along the smaller axis.
    double device = std::min(std::hypot(ctm.xx, ctm.yx), std::hypot(ctm.xy, ctm.yy));
    auto draw = [&](const Particle& p) {
        // A shrinking particle can reach scale 0 while still alive; it must stop here, before
        // sprite takes the logarithm of its size.
        if (p.cell >= m_cells.size() || !m_cells[p.cell] || p.color.a <= 0 || p.scale <= 0)
            return;
        const EmitterCell& cell = *m_cells[p.cell];
        const auto& original = cell.contents;
        if (!original)
            return;
        Rect unit = cell.contentsRect;
        double pointScale = p.scale / original->scale();
        // Drawn from a copy shrunk once to about the size shown, with the
        // plain bilinear filter: shrinking every particle on every frame is slow.
        double spriteFactor = 1;
        auto image = sprite(p.cell, p.color, pointScale * device, spriteFactor);
        if (!image)
            return;
        double pw = image->pixelWidth() * unit.width(), ph = image->pixelHeight() * unit.height();
        if (pw <= 0 || ph <= 0)
            return;
        // Makes up for the shrinking: at a point scale of 0.25, a sprite of half size is drawn at
        // 0.5.
        double drawScale = pointScale / spriteFactor;
        if (blitter && blitter->isOpen()) {
            // Builds the same placement as the cairo calls further down, so a change to one must
            // be made to both. Read from the last call back: the picture's centre goes to the
            // origin, then it is scaled, turned and moved to the particle.
            cairo_matrix_t placement;
            cairo_matrix_init_translate(&placement, p.position.x, p.position.y);
            if (p.rotation != 0)
                cairo_matrix_rotate(&placement, p.rotation);
            cairo_matrix_scale(&placement, drawScale, drawScale);
            cairo_matrix_translate(&placement, -pw / 2, -ph / 2);
            if (blitter->draw(image->surface(), placement, p.color.a))
                return;
            // Drawn through cairo from here on.
            blitter.reset();
        }
        cairo_save(cr);
        cairo_translate(cr, p.position.x, p.position.y);
        if (p.rotation != 0)
            cairo_rotate(cr, p.rotation);
        cairo_scale(cr, drawScale, drawScale);
        cairo_translate(cr, -pw / 2, -ph / 2);
        // A whole image needs no clip: nothing is drawn outside it.
        if (unit != Rect(0, 0, 1, 1)) {
            cairo_rectangle(cr, 0, 0, pw, ph);
            cairo_clip(cr);
        }
        // The offset brings the top left corner of the chosen part to the origin, where the clip
        // begins.
        cairo_set_source_surface(
            cr, image->surface(), -unit.x() * image->pixelWidth(), -unit.y() * image->pixelHeight());
        // The filter belongs to the current source pattern, so it has to be set after each new
        // source.
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
        cairo_paint_with_alpha(cr, p.color.a);
        cairo_restore(cr);
    };
    // Births are appended and removals keep the order, so later steps' particles stand further
    // back in the list; going through it in reverse paints the oldest on top.
    if (m_renderMode == RenderMode::OldestLast || m_renderMode == RenderMode::BackToFront)
        std::for_each(particles.rbegin(), particles.rend(), draw);
    else
        std::for_each(particles.begin(), particles.end(), draw);
    cairo_restore(cr);
}

}
