#pragma once

#include "screen-parts/IWeatherImage.h"
#include "screen-parts/UICloudImage.h"

#include "platform/views/View.h"

#include <memory>

// Three clouds drifting across the icon at different heights, speeds and start
// delays: the "cloud" icon and the cloud part of every composite icon. Kind 8
// draws rain clouds, kind 9 fainter night clouds, any other kind plain clouds.
class WXCloud : public zx::View, public IWeatherImage {
public:
    WXCloud(const zx::Rect& frame, int type, const sIconCode& iconCode);
    ~WXCloud() override;

    static std::shared_ptr<WXCloud> create(const zx::Rect& frame, int type, const sIconCode& iconCode)
    {
        return std::make_shared<WXCloud>(frame, type, iconCode);
    }

    void startAnimation(bool start, const sIconCode& iconCode) override;
    void suspendAnimations() override;
    void resumeAnimations() override;
    void setScale(float) override { }

    int kind() const { return m_ewa; }
    const sIconCode& iconCode() const { return m_pCode; }
    UICloudImage* middleCloud() const { return m_pImage.get(); }
    UICloudImage* backCloud() const { return m_pImage2.get(); }
    UICloudImage* farCloud() const { return m_pImage3.get(); }

protected:
    void layoutSubviews() override;

private:
    void setupClouds();
    void setupLayout();
    void setupSmallLayout();

    int m_ewa { kNone };
    sIconCode m_pCode;
    std::shared_ptr<UICloudImage> m_pImage;
    std::shared_ptr<UICloudImage> m_pImage2;
    std::shared_ptr<UICloudImage> m_pImage3;
    // A fourth slot that no kind fills; messages to it do nothing.
    std::shared_ptr<UICloudImage> m_pImage4;
};
