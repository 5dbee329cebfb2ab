#pragma once

#include "platform/views/View.h"

namespace zx {
class VisualEffectView;
}

// The system blur of a blurred view: what lies under it in the same drawing
// is blurred (the platform's backdrop blur) and veiled with its style's
// colour: extra light (0), light (1) or dark (2). The veil keeps the face
// legible whatever shows through.
class VisualEffectView : public zx::View {
public:
    explicit VisualEffectView(int style, const zx::Rect& frame = {});
    int style() const { return m_style; }
    static zx::Color veilColor(int style);

private:
    int m_style { 1 };
    std::shared_ptr<zx::VisualEffectView> m_blur;
    std::shared_ptr<zx::View> m_veil;
};
