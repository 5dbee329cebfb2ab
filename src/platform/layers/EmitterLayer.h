#pragma once

#include "platform/layers/EmitterCell.h"
#include "platform/layers/Layer.h"

#include <cstdint>
#include <map>
#include <tuple>

namespace zx {

// A particle system: the cells' particles are born on the emitter's shape
// (a point, a line, a rectangle or a circle around emitterPosition), then move
// and change by their cells' settings. The simulation advances in fixed steps
// of the layer's own time from a random sequence fixed by the seed, so the same
// time renders the same particles on every run.
class EmitterLayer : public Layer {
public:
    enum class Shape { Point, Line, Rectangle, Circle, Cuboid, Sphere };
    enum class Mode { Points, Outline, Surface, Volume };
    enum class RenderMode { Unordered, OldestFirst, OldestLast, BackToFront, Additive };

    static constexpr double stepSeconds = 1.0 / 60;

    static std::shared_ptr<EmitterLayer> layer() { return std::make_shared<EmitterLayer>(); }

    const std::vector<std::shared_ptr<EmitterCell>>& emitterCells() const { return m_cells; }
    void setEmitterCells(std::vector<std::shared_ptr<EmitterCell>> cells);
    Point emitterPosition() const { return m_emitterPosition; }
    void setEmitterPosition(Point p);
    double emitterZPosition() const { return m_emitterZPosition; }
    void setEmitterZPosition(double z) { m_emitterZPosition = z; }
    Size emitterSize() const { return m_emitterSize; }
    void setEmitterSize(Size s);
    double emitterDepth() const { return m_emitterDepth; }
    void setEmitterDepth(double d) { m_emitterDepth = d; }
    Shape emitterShape() const { return m_shape; }
    void setEmitterShape(Shape s);
    Mode emitterMode() const { return m_mode; }
    void setEmitterMode(Mode m);
    RenderMode renderMode() const { return m_renderMode; }
    void setRenderMode(RenderMode m);
    bool preservesDepth() const { return m_preservesDepth; }
    void setPreservesDepth(bool p) { m_preservesDepth = p; }
    uint32_t seed() const { return m_seed; }
    void setSeed(uint32_t seed);
    // Multipliers of every cell's settings.
    double birthRate() const { return m_birthRate; }
    void setBirthRate(double r);
    double lifetime() const { return m_lifetime; }
    void setLifetime(double l) { m_lifetime = l; }
    double velocity() const { return m_velocity; }
    void setVelocity(double v) { m_velocity = v; }
    double scale() const { return m_scale; }
    void setScale(double s) { m_scale = s; }
    double spin() const { return m_spin; }
    void setSpin(double s) { m_spin = s; }

    // Layer's properties, and the emitter's place and size and its multipliers.
    static const LayerPropertyTable& classProperties();
    // "emitterCells.<name>.<property>" reaches a cell's settings.
    AnimationValue valueForKeyPath(const std::string& path) const override;
    bool movesByItself() const override;

    struct Particle {
        size_t cell { 0 };
        Point position;
        Point velocity;
        double age { 0 };
        double life { 0 };
        double scale { 1 };
        double rotation { 0 };
        double spin { 0 };
        Color color;
        Point acceleration;
        double scaleSpeed { 0 };
        double redSpeed { 0 }, greenSpeed { 0 }, blueSpeed { 0 }, alphaSpeed { 0 };
    };
    // The particles alive at the layer's current local time (advancing the simulation to it).
    const std::vector<Particle>& particlesAt(double localTime);
    // Forgets every particle; the next drawing starts afresh.
    void resetSimulation();

protected:
    const LayerPropertyTable& properties() const override { return classProperties(); }
    bool assignKeyPath(const std::string& path, const AnimationValue& value) override;
    std::string storageKeyPath(const std::string& path) const override;
    void drawDirectContent(GraphicsContext& context, double mediaTime) override;
    bool hasDirectContent() const override { return true; }
    // As far as a particle born now may fly in its life, with its picture.
    std::optional<Rect> directContentArea() const override;
    // Added light depends on what lies beneath.
    bool drawsOntoBackdrop() const override { return m_renderMode == RenderMode::Additive; }
    void superlayerChanged() override { resetSimulation(); }

private:
    EmitterCell* cellNamed(const std::string& name) const;
    double random();
    double randomSigned() { return random() * 2 - 1; }
    void step();
    // The superlayer's bounds in this layer's space, where the superlayer
    // clips to them and nothing turns this layer; none otherwise.
    std::optional<Rect> clippedArea() const;
    // Drops the particles that have left the clipped area for good.
    void dropEscapedParticles(const Rect& area);
    void emit(size_t cellIndex, double ageInStep);
    Point emissionPoint();
    ImagePtr tintedContents(size_t cellIndex, const Color& color);
    // The cell's image in the colour, shrunk for drawing at factor device
    // pixels per image pixel; spriteFactor answers the sprite's pixels per
    // image pixel.
    ImagePtr sprite(size_t cellIndex, const Color& color, double factor, double& spriteFactor);

    std::vector<std::shared_ptr<EmitterCell>> m_cells;
    Point m_emitterPosition;
    double m_emitterZPosition { 0 };
    Size m_emitterSize;
    double m_emitterDepth { 0 };
    Shape m_shape { Shape::Point };
    Mode m_mode { Mode::Volume };
    RenderMode m_renderMode { RenderMode::Unordered };
    bool m_preservesDepth { false };
    uint32_t m_seed { 0 };
    double m_birthRate { 1 };
    double m_lifetime { 1 };
    double m_velocity { 1 };
    double m_scale { 1 };
    double m_spin { 1 };

    std::optional<double> m_simulatedTime;
    std::vector<Particle> m_particles;
    std::vector<double> m_birthCredit;
    uint64_t m_random { 0 };
    std::map<std::tuple<size_t, int, int, int>, ImagePtr> m_tinted;
    std::map<std::tuple<const Image*, int>, std::pair<ImagePtr, ImagePtr>> m_sprites;
};

}
