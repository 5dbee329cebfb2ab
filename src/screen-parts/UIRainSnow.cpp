/*
 * Wraps a single precipitation emitter, picked once in the constructor: snow for kSnow, rain for
 * every other type. A shared pointer owns the emitter view, and m_emitter is a plain pointer to
 * the same object, used to start and stop it, so it is valid only as long as an owner holds that
 * view.
 */
#include "screen-parts/UIRainSnow.h"

#include "screen-parts/RainEmitter.h"
#include "screen-parts/SnowEmitter.h"

UIRainSnow::UIRainSnow(const zx::Rect& frame, int type, const sIconCode& iconCode)
    : zx::View(frame)
    , m_ewa(type)
    , m_pCode(iconCode)
{
    zx::Rect own { 0, 0, frame.size.width, frame.size.height };
    if (m_ewa == kSnow) {
        auto snow = SnowEmitter::create(own);
        m_emitter = snow.get();
        m_pSnow = snow;
    } else {
        auto rain = RainEmitter::create(own);
        m_emitter = rain.get();
        m_pRain = rain;
    }
    addSubview(m_pSnow ? m_pSnow : m_pRain);
}

UIRainSnow::~UIRainSnow()
{
    if (auto* view = emitterView())
        view->removeFromSuperview();
}

zx::View* UIRainSnow::emitterView() const
{
    return m_pSnow ? m_pSnow.get() : m_pRain.get();
}

void UIRainSnow::startAnimation(bool start, const sIconCode& iconCode)
{
    m_pCode = iconCode;
    if (!start) {
        m_emitter->stop();
        return;
    }
    // Slight rain runs at 50; full rain and snow share 100.
    m_emitter->start(m_ewa == kSlightRain ? 50 : 100);
}

void UIRainSnow::layoutSubviews()
{
    zx::View::layoutSubviews();
    emitterView()->setFrame({ 0, 0, bounds().size.width, bounds().size.height });
}
