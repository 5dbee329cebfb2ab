#pragma once

#include "platform/views/View.h"

namespace zx {

class ViewClassRegistry;

// Shows an image scaled by its content mode, or plays a sequence of images.
class ImageView : public View {
public:
    // The class as a layout file names it, with the properties the file may set.
    static void declareLayoutClass(ViewClassRegistry& registry);
    explicit ImageView(const Rect& frame = {});
    explicit ImageView(ImagePtr image);

    static std::shared_ptr<ImageView> create(const Rect& frame = {}) { return std::make_shared<ImageView>(frame); }
    static std::shared_ptr<ImageView> create(ImagePtr image) { return std::make_shared<ImageView>(std::move(image)); }

    const ImagePtr& image() const { return m_image; }
    void setImage(ImagePtr image);
    const ImagePtr& highlightedImage() const { return m_highlightedImage; }
    void setHighlightedImage(ImagePtr image);
    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted);

    // Image sequences: each image shows for duration / count seconds; a
    // repeat count of 0 repeats for ever.
    const std::vector<ImagePtr>& animationImages() const { return m_animationImages; }
    void setAnimationImages(std::vector<ImagePtr> images) { m_animationImages = std::move(images); }
    double animationDuration() const;
    void setAnimationDuration(double seconds) { m_animationDuration = seconds; }
    int animationRepeatCount() const { return m_animationRepeatCount; }
    void setAnimationRepeatCount(int count) { m_animationRepeatCount = count; }
    void startAnimating();
    void stopAnimating();
    bool isAnimating() const;

    Size sizeThatFits(Size size) const override;

private:
    void showCurrentImage();

    ImagePtr m_image;
    ImagePtr m_highlightedImage;
    bool m_highlighted { false };
    std::vector<ImagePtr> m_animationImages;
    double m_animationDuration { 0 };
    int m_animationRepeatCount { 0 };
};

}
