#pragma once

#include "platform/ui/ImageView.h"
#include "platform/views/ViewAnimationDelegate.h"

#include <cstdint>
#include <memory>

// Shows one image and replaces it, when asked, by cross-fading from the old
// image to the new one; it can also draw a drop shadow into a new image.
class TransitionImageView : public zx::View, public zx::ViewAnimationDelegate {
public:
    explicit TransitionImageView(const zx::Rect& frame = {});
    ~TransitionImageView() override;
    static std::shared_ptr<TransitionImageView> create(const zx::Rect& frame = {})
    {
        return std::make_shared<TransitionImageView>(frame);
    }

    void setImage(zx::ImagePtr image, bool withTransitionAnimation);
    void setImage(zx::ImagePtr image, bool withTransitionAnimation, bool applyShadow);
    double transitionTime() const { return m_dTransitionTime; }
    void setTransitionTime(double seconds) { m_dTransitionTime = seconds; }
    double finalAlpha() const { return m_dFinalAlpha; }
    void setFinalAlpha(double alpha) { m_dFinalAlpha = alpha; }
    bool isImage() const { return m_blIsImage; }
    bool isRunning() const { return m_blRunning; }
    std::int32_t instanceNumber() const { return m_iInstanceCount; }
    // The name the cross-fade of this view runs under.
    std::string animationName() const;

    zx::ImageView* imageView() const { return m_ImageView.get(); }
    zx::ImageView* originalImageViewContainerView() const { return m_originalImageViewContainerView.get(); }
    zx::ImageView* intermediateTransitionView() const { return m_intermediateTransitionView.get(); }

    // The end of a cross-fade; does nothing unless one is running.
    void animationDidStop(const std::string& animationID, bool finished, void* context) override;

protected:
    void layoutSubviews() override;

private:
    zx::ImagePtr shadowed(const zx::ImagePtr& image) const;
    std::shared_ptr<zx::ImageView> makeTransitionView(zx::ImagePtr image) const;

    std::shared_ptr<zx::ImageView> m_ImageView;
    std::int32_t m_iInstanceCount { 0 };
    std::shared_ptr<zx::ImageView> m_originalImageViewContainerView;
    std::shared_ptr<zx::ImageView> m_intermediateTransitionView;
    bool m_blRunning { false };
    double m_dTransitionTime { 0.1 };
    double m_dFinalAlpha { 1.0 };
    bool m_blIsImage { false };
    std::uint64_t m_generation { 0 };
};
