#pragma once

#include "platform/layers/BasicAnimation.h"
#include "platform/ui/ImageView.h"

#include <memory>
#include <string>

// One cloud picture on a layer of its own that drifts from beyond the left edge
// to beyond the right edge of the icon, forever, at a fixed speed; in a small
// composition (narrower than animatedIconSupport::kBigCompositionWidth) it
// sways to and fro about the middle by kSmallSway of the width instead. Pausing
// keeps the drift's timing, so a cloud resumes where it stood.
class UICloudImage : public zx::ImageView {
public:
    explicit UICloudImage(std::string imageName);
    ~UICloudImage() override;

    static std::shared_ptr<UICloudImage> create(std::string imageName)
    {
        return std::make_shared<UICloudImage>(std::move(imageName));
    }

    // delay: seconds before the first crossing; speed: seconds of one crossing.
    void startCloudAnimation(float delay, float speed);
    void startAnimation();
    void stopAnimation();
    void suspendAnimations();
    void resumeAnimations();

    static void pauseLayer(zx::Layer& layer);
    static void resumeLayer(zx::Layer& layer);

    const std::string& imageName() const { return m_pstrFile; }
    const std::shared_ptr<zx::Layer>& cloudLayer() const { return m_pLayer; }
    const std::shared_ptr<zx::BasicAnimation>& driftAnimation() const { return m_pAnimation; }

    static constexpr const char* kPositionKey = "position";
    static constexpr double kSmallSway = 0.04;

private:
    void buildLayer();

    std::string m_pstrFile;
    std::shared_ptr<zx::Layer> m_pLayer;
    std::shared_ptr<zx::BasicAnimation> m_pAnimation;
    std::shared_ptr<zx::Animation> animationViewPosition;
};
