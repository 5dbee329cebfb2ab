#include "platform/ui/ImageView.h"

#include "platform/ui/LayoutSetters.h"

#include "platform/layers/KeyframeAnimation.h"

namespace zx {

namespace {
    const char* kSequenceKey = "zx.imageSequence";
}

ImageView::ImageView(const Rect& frame)
    : View(frame)
{
    setUserInteractionEnabled(false);
}

ImageView::ImageView(ImagePtr image)
    : ImageView(image ? Rect(Point(), image->size()) : Rect())
{
    setImage(std::move(image));
}

void ImageView::setImage(ImagePtr image)
{
    m_image = std::move(image);
    showCurrentImage();
}

void ImageView::setHighlightedImage(ImagePtr image)
{
    m_highlightedImage = std::move(image);
    showCurrentImage();
}

void ImageView::setHighlighted(bool highlighted)
{
    m_highlighted = highlighted;
    showCurrentImage();
}

void ImageView::showCurrentImage()
{
    layer().setContents(m_highlighted && m_highlightedImage ? m_highlightedImage : m_image);
}

double ImageView::animationDuration() const
{
    if (m_animationDuration > 0)
        return m_animationDuration;
    return double(m_animationImages.size()) / 30.0;
}

void ImageView::startAnimating()
{
    if (m_animationImages.empty())
        return;
    auto sequence = KeyframeAnimation::animating(LayerProperty::Contents);
    std::vector<AnimationValue> values;
    for (const auto& image : m_animationImages)
        values.emplace_back(image);
    sequence->setValues(std::move(values));
    sequence->setCalculationMode(KeyframeAnimation::CalculationMode::Discrete);
    sequence->setDuration(animationDuration());
    sequence->setRepeatCount(m_animationRepeatCount > 0 ? double(m_animationRepeatCount) : Animation::repeatForever);
    layer().addAnimation(sequence, kSequenceKey);
}

void ImageView::stopAnimating()
{
    layer().removeAnimationForKey(kSequenceKey);
}

bool ImageView::isAnimating() const
{
    return layer().animationForKey(kSequenceKey) != nullptr;
}

Size ImageView::sizeThatFits(Size) const
{
    return m_image ? m_image->size() : Size();
}

}

namespace zx {

namespace layout {

    namespace {

        ViewClassRegistry::PropertySetter imageViewSetters()
        {
            using namespace layout;
            auto images = [](ImageView& v, const json& x) {
                if (!x.is_array())
                    return false;
                std::vector<ImagePtr> list;
                for (const auto& name : x) {
                    auto image = LayoutValues::image(name);
                    if (!image || !*image)
                        return false;
                    list.push_back(*image);
                }
                v.setAnimationImages(std::move(list));
                return true;
            };
            return table<ImageView>({
                { "image",
                    [](ImageView& v, const json& x) {
                        return read(x, LayoutValues::image, [&](auto i) { v.setImage(i); });
                    } },
                { "highlightedImage",
                    [](ImageView& v, const json& x) {
                        return read(x, LayoutValues::image, [&](auto i) { v.setHighlightedImage(i); });
                    } },
                { "highlighted",
                    [](ImageView& v, const json& x) { return boolean(x, [&](bool b) { v.setHighlighted(b); }); } },
                { "animationImages", images },
                { "animationDuration",
                    [](ImageView& v, const json& x) {
                        return number(x, [&](double d) { v.setAnimationDuration(d); });
                    } },
                { "animationRepeatCount",
                    [](ImageView& v, const json& x) {
                        return integer(x, [&](int n) { v.setAnimationRepeatCount(n); });
                    } },
                { "animating",
                    [](ImageView& v, const json& x) {
                        return boolean(x, [&](bool b) { b ? v.startAnimating() : v.stopAnimating(); });
                    } },
            });
        }

    } // namespace

} // namespace layout

void ImageView::declareLayoutClass(ViewClassRegistry& registry)
{
    using namespace layout;
    registry.registerClass<ImageView>("ImageView", imageViewSetters());
}

} // namespace zx
