#pragma once

#include "screen-parts/IWeatherImage.h"
#include "screen-parts/TransitionImage.h"

#include "platform/runtime/ForegroundTimer.h"
#include "platform/ui/ImageView.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class UIRainSnow;
class WXCloud;

// The building block of every icon with a sun, a moon or lightning: a static
// first frame with an overlay that cross-fades through the next frames once a
// second, or for lightning three quick frames with white flashes and then a
// random pause. Composite icons hang lightning, rain and clouds on it.
class UISunMoon : public zx::View, public IWeatherImage {
public:
    UISunMoon(const zx::Rect& frame, int type, const sIconCode& iconCode);
    ~UISunMoon() override;

    static std::shared_ptr<UISunMoon> create(const zx::Rect& frame, int type, const sIconCode& iconCode)
    {
        return std::make_shared<UISunMoon>(frame, type, iconCode);
    }

    // The picture file of a frame (1, 2 or 3) of this kind; nothing for kinds without pictures.
    std::optional<std::string> getFileName(int frameNumber) const;

    void startAnimation(bool start, const sIconCode& iconCode) override;
    void suspendAnimations() override;
    void resumeAnimations() override;
    void setScale(float scale) override;

    void guessWaitBolt();
    // One tick of the frame timer.
    void advance();
    void flash(const std::shared_ptr<zx::View>& view);

    void setupStorm(const zx::Rect& frame);
    void setupRain(const zx::Rect& frame);
    void setupSlightRain(const zx::Rect& frame);

    const std::shared_ptr<UISunMoon>& m_pBolt() const { return m_bolt; }
    void setM_pBolt(std::shared_ptr<UISunMoon> bolt);
    const std::shared_ptr<WXCloud>& m_pCloud() const { return m_cloud; }
    void setM_pCloud(std::shared_ptr<WXCloud> cloud);
    const std::shared_ptr<UIRainSnow>& m_pRain() const { return m_rain; }
    void setM_pRain(std::shared_ptr<UIRainSnow> rain);

    int kind() const { return m_ewa; }
    int frameIndex() const { return m_iIndex; }
    int waitBolt() const { return m_waitBolt; }
    // Started, whether or not its frames tick now: they wait while the
    // application is in the background or the icon out of its window.
    bool isRunning() const { return m_pTimer != nullptr; }
    bool isTicking() const { return m_pTimer && m_pTimer->isRunning(); }
    const sIconCode& iconCode() const { return m_pCode; }
    zx::ImageView* firstFrame() const { return m_pImage0.get(); }
    TransitionImage* overlay() const { return m_pImage1.get(); }

    // The random source of the lightning pauses; tests fix it.
    static void seedRandom(uint32_t seed);

protected:
    void layoutSubviews() override;
    void didMoveToWindow() override;
    virtual void setupLayout();
    void setIconCodeField(const sIconCode& iconCode) { m_pCode = iconCode; }
    // Starts the parts hung on this view, in their stacking order.
    void startParts(bool start, const sIconCode& iconCode);
    float scaleFactor() const { return m_fScale; }

private:
    zx::ImagePtr framePicture(int frameNumber) const;
    void addPart(const std::shared_ptr<zx::View>& part);
    zx::Rect frameRect() const;

    float m_fRatio { 1.0f };
    int m_iIndex { 1 };
    std::shared_ptr<zx::ImageView> m_pImage0;
    std::shared_ptr<TransitionImage> m_pImage1;
    std::unique_ptr<zx::ForegroundTimer> m_pTimer;
    bool m_leftWindow { false };
    int m_ewa { kSun };
    sIconCode m_pCode;
    int m_waitBolt { 15 };
    zx::Size m_sizeImage;
    float m_fScale { 1.0f };
    std::shared_ptr<UISunMoon> m_bolt;
    std::shared_ptr<WXCloud> m_cloud;
    std::shared_ptr<UIRainSnow> m_rain;
};
