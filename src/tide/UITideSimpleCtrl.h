#pragma once

#include "platform/ui/Label.h"
#include "platform/views/View.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class sTideItem;

// The text readout of the round tide dial: the bracketing high and low water
// with time and level, the countdown to the next event and the present level.
class UITideSimpleCtrl : public zx::View {
public:
    static constexpr float kNotSet = 1.17549435e-38f;

    explicit UITideSimpleCtrl(const zx::Rect& frame = {});
    static std::shared_ptr<UITideSimpleCtrl> create(const zx::Rect& frame = {})
    {
        return std::make_shared<UITideSimpleCtrl>(frame);
    }

    // The last event before now, the first after it, the level series (whole
    // centimetres, one every minutesPerItem minutes) and the time of its first value.
    void load(const sTideItem* prev, const sTideItem* next, const std::vector<int32_t>* levels, double levelsOrigin,
        int32_t minutesPerItem = 1);

    // "%ld:%02d:%02d" of whole seconds (hours unlimited).
    static std::string countdownText(long seconds);

    float m_dPercent() const { return m_dPercent_; }
    zx::Label* central() const { return m_pCentral.get(); }
    zx::Label* centralLevel() const { return m_pCentralLevel.get(); }
    zx::Label* hi() const { return m_pHi.get(); }
    zx::Label* lo() const { return m_pLo.get(); }

protected:
    void layoutSubviews() override;

private:
    std::shared_ptr<zx::Label> m_pCentral;
    std::shared_ptr<zx::Label> m_pCentralLevel;
    std::shared_ptr<zx::Label> m_pHi;
    std::shared_ptr<zx::Label> m_pLo;
    float m_dPercent_ { kNotSet };
};
