#pragma once

#include "platform/ui/View.h"

#include <memory>
#include <optional>
#include <string>

namespace zx {
class Label;
class Timer;
} // namespace zx

// The strip over the map that shows the animated layer's frame: its class,
// the frame on show out of how many, and a status text (the frame's time,
// or why the layer cannot be shown). While the layer is not available for
// the area shown the strip slides out. Main thread.
class eqRadarFrame : public zx::View {
public:
    using Text = std::optional<std::string>;
    static constexpr int kNotAvailableTag = 121;

    explicit eqRadarFrame(const zx::Rect& frame);
    ~eqRadarFrame() override;

    const Text& m_sClass() const { return m_sClass_; }
    void setClass(Text imageClass) { m_sClass_ = std::move(imageClass); }
    void advance(int index, int total) { advance(index, total, -1); }
    void advance(int index, int total, int future);
    int m_iStep() const { return m_iStep_; }
    int m_iTotalSteps() const { return m_iTotalSteps_; }
    void setStatus(const Text& text);
    Text status() const;
    void setPlayState(int state) { m_ePlayState = state; }
    int playState() const { return m_ePlayState; }
    // Slides the strip out a second later; setAvailable brings it back.
    void setNotAvailable();
    void setAvailable();
    bool isAvailable() const { return !m_blNotAvailable; }

protected:
    void layoutSubviews() override;
    void drawRect(const zx::Rect& rect) override;

private:
    std::shared_ptr<zx::Label> m_pRadarStatus;
    std::shared_ptr<zx::Timer> m_pHideStatusTimer;
    Text m_sClass_;
    int m_iStep_ { 0 };
    int m_iTotalSteps_ { 0 };
    int m_iFutureStep { -1 };
    int m_ePlayState { 0 };
    bool m_blNotAvailable { false };
};
