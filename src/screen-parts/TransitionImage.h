#pragma once

#include "platform/ui/ImageView.h"

#include <memory>

// An image view that changes its picture with a cross-fade: the overlay that
// steps the sun, moon and lightning pictures over their first frame.
class TransitionImage : public zx::View {
public:
    explicit TransitionImage(const zx::Rect& frame);
    ~TransitionImage() override;

    static std::shared_ptr<TransitionImage> create(const zx::Rect& frame)
    {
        return std::make_shared<TransitionImage>(frame);
    }

    // A nil picture fades the old one out; a new picture during a cross-fade
    // first completes the running one.
    void setImage(zx::ImagePtr image, bool withTransitionAnimation);
    zx::ImagePtr image() const { return m_ImageView->image(); }
    // The picture shown once the running cross-fade (if any) ends.
    zx::ImagePtr targetImage() const
    {
        return m_blRunning && intermediateTransitionView ? intermediateTransitionView->image() : image();
    }
    bool isImage() const { return m_blIsImage; }
    bool isRunning() const { return m_blRunning; }
    void setTransitionTime(double seconds) { m_dTransitionTime = seconds; }
    void setFinalAlpha(double alpha) { m_dFinalAlpha = alpha; }
    void setScale(float scale);
    int instanceCount() const { return m_iInstanceCount; }
    const std::shared_ptr<zx::ImageView>& imageView() const { return m_ImageView; }

protected:
    void layoutSubviews() override;

private:
    std::shared_ptr<zx::ImageView> makeFadeView(zx::ImagePtr image) const;
    void finishTransition();

    std::shared_ptr<zx::ImageView> m_ImageView;
    int m_iInstanceCount { 0 };
    std::shared_ptr<zx::ImageView> originalImageViewContainerView;
    std::shared_ptr<zx::ImageView> intermediateTransitionView;
    bool m_blRunning { false };
    double m_dTransitionTime { 0.8 };
    double m_dFinalAlpha { 1.0 };
    bool m_blIsImage { false };
    bool m_blScaledOnce { false };
    float m_fScale { 1.0f };
    // Cross-fades finished by a later picture must not end the newer one.
    unsigned m_transitionSerial { 0 };
};
