#pragma once

#include "screen-parts/IPrecipitationEmitter.h"

#include "platform/layers/EmitterLayer.h"
#include "platform/views/View.h"

#include <memory>

// Snowflakes released along the icon's top edge that tumble, drift, whiten
// and shrink as they fall, seen only inside the icon; one gentle rate
// whatever the intensity asked for.
class SnowEmitter : public zx::View, public IPrecipitationEmitter {
public:
    explicit SnowEmitter(const zx::Rect& frame);
    ~SnowEmitter() override;

    static std::shared_ptr<SnowEmitter> create(const zx::Rect& frame) { return std::make_shared<SnowEmitter>(frame); }

    void start(int intensity) override;
    void stop() override;

    const std::shared_ptr<zx::EmitterLayer>& snowLayer() const { return m_snowLayer; }

protected:
    void layoutSubviews() override;

private:
    void prepare();
    void fitToBounds();
    std::shared_ptr<zx::EmitterLayer> makeEmitterAtPoint(zx::Point point) const;
    std::shared_ptr<zx::EmitterCell> makeEmitterCellWithParticle(const char* particle) const;

    std::shared_ptr<zx::EmitterLayer> m_snowLayer;
};
