#pragma once

#include "platform/layers/BlurEffect.h"
#include "platform/layers/VibrancyEffect.h"
#include "platform/views/View.h"

namespace zx {

class ViewClassRegistry;

// Shows a visual effect over what lies behind it: a blur frosts the backdrop;
// vibrancy lets its content blend into the blur it is placed on. Subviews go
// into the content view.
class VisualEffectView : public View {
public:
    // The class as a layout file names it, with the properties the file may set.
    static void declareLayoutClass(ViewClassRegistry& registry);
    explicit VisualEffectView(std::shared_ptr<BlurEffect> effect, const Rect& frame = {});
    explicit VisualEffectView(std::shared_ptr<VibrancyEffect> effect, const Rect& frame = {});
    static std::shared_ptr<VisualEffectView> create(std::shared_ptr<BlurEffect> effect)
    {
        return std::make_shared<VisualEffectView>(std::move(effect));
    }
    static std::shared_ptr<VisualEffectView> create(std::shared_ptr<VibrancyEffect> effect)
    {
        return std::make_shared<VisualEffectView>(std::move(effect));
    }

    const std::shared_ptr<BlurEffect>& blurEffect() const { return m_blur; }
    void setBlurEffect(std::shared_ptr<BlurEffect> effect);
    const std::shared_ptr<VibrancyEffect>& vibrancyEffect() const { return m_vibrancy; }
    View* contentView() const { return m_contentView.get(); }

protected:
    void layoutSubviews() override;

private:
    void setUp();

    std::shared_ptr<BlurEffect> m_blur;
    std::shared_ptr<VibrancyEffect> m_vibrancy;
    std::shared_ptr<View> m_contentView;
};

}
