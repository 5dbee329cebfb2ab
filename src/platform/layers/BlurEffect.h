#pragma once

#include <memory>

namespace zx {

// The numbering callers store: 0 extra light, 1 light, 2 dark.
enum class BlurEffectStyle { ExtraLight = 0, Light = 1, Dark = 2 };

// Frosted glass: what lies behind the view, blurred and tinted by the style.
class BlurEffect {
public:
    explicit BlurEffect(BlurEffectStyle style)
        : m_style(style)
    { }
    static std::shared_ptr<BlurEffect> effectWithStyle(BlurEffectStyle style)
    {
        return std::make_shared<BlurEffect>(style);
    }

    BlurEffectStyle style() const { return m_style; }

private:
    BlurEffectStyle m_style { BlurEffectStyle::Light };
};

}
