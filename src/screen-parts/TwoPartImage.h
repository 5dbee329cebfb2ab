#pragma once

#include "screen-parts/IWeatherImage.h"

#include "platform/ui/ImageView.h"

#include <memory>

// An icon made of two other icon views stacked on each other; it shows no
// picture of its own. Start and stop reach both parts, pausing only the upper
// one (the part that drifts).
class TwoPartImage : public zx::ImageView, public IWeatherImage {
public:
    ~TwoPartImage() override;

    void startAnimation(bool start, const sIconCode& iconCode) override;
    void suspendAnimations() override;
    void resumeAnimations() override;
    void setScale(float) override { }

    const sIconCode& iconCode() const { return m_pCode; }
    zx::View* firstPart() const { return m_first.get(); }
    zx::View* secondPart() const { return m_second.get(); }

protected:
    TwoPartImage(const zx::Rect& frame, const sIconCode& iconCode);
    // Both parts, bottom first; each must play IWeatherImage.
    void setParts(std::shared_ptr<zx::View> first, std::shared_ptr<zx::View> second);
    IWeatherImage* firstIcon() const { return dynamic_cast<IWeatherImage*>(m_first.get()); }
    IWeatherImage* secondIcon() const { return dynamic_cast<IWeatherImage*>(m_second.get()); }
    void layoutSubviews() override;

private:
    sIconCode m_pCode;
    std::shared_ptr<zx::View> m_first;
    std::shared_ptr<zx::View> m_second;
};
