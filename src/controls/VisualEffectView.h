#pragma once

#include "platform/ui/View.h"

// The system blur of a blurred view. The windows underneath are not read back
// here, so the effect is a translucent veil of its style's colour: extra light
// (0), light (1) or dark (2).
class VisualEffectView : public zx::View {
public:
    explicit VisualEffectView(int style, const zx::Rect& frame = {});
    int style() const { return m_style; }
    static zx::Color veilColor(int style);

private:
    int m_style { 1 };
};
