#pragma once

#include "screen-parts/IPrecipitationEmitter.h"

#include "platform/layers/EmitterLayer.h"
#include "platform/views/View.h"

#include <memory>

// Raindrops released along the icon's top edge, in three cells of decreasing
// opacity and increasing speed, seen only inside the icon. The emitter layer
// is in the view only while it rains, so stopping clears every drop at once.
class RainEmitter : public zx::View, public IPrecipitationEmitter {
public:
    explicit RainEmitter(const zx::Rect& frame);
    ~RainEmitter() override;

    static std::shared_ptr<RainEmitter> create(const zx::Rect& frame) { return std::make_shared<RainEmitter>(frame); }

    // 100 is full rain; any other intensity is slight rain.
    void start(int intensity) override;
    void stop() override;
    void start();
    void startSlightRain();

    // The rain layer, kept under the same name as the snow emitter's.
    const std::shared_ptr<zx::EmitterLayer>& snowLayer() const { return m_snowLayer; }

    static constexpr uint32_t kSeed = 721963909;
    // How much longer than the icon is wide the line the drops leave from is.
    static constexpr double kLineOverhang = 80;

protected:
    void layoutSubviews() override;

private:
    void prepare();
    void fitToBounds();
    std::shared_ptr<zx::EmitterLayer> makeEmitterAtPoint(zx::Point point) const;
    std::shared_ptr<zx::EmitterCell> makeRainCellWithParticle(const char* particle, int type) const;
    void setBirthRate(double rate);

    std::shared_ptr<zx::EmitterLayer> m_snowLayer;
};
