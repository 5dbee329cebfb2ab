#pragma once

#include "platform/gfx/AttributedString.h"
#include "platform/layers/Layer.h"
#include "platform/views/View.h"

#include <memory>
#include <string>

// A high or low water mark: a dot on the extreme and a small box with its
// time, below the dot at a high water and above it at a low water. The AM/PM
// part of the time is written small.
class UITideValueLabel : public zx::View {
public:
    // The label's text: an attributed string centred in the layer's bounds.
    class TextLayer : public zx::Layer {
    public:
        const zx::AttributedString& string() const { return m_string; }
        void setString(zx::AttributedString text);
        void drawInContext(zx::GraphicsContext& context) override;

    private:
        zx::AttributedString m_string;
    };

    UITideValueLabel(const zx::Rect& frame, bool highLevel, const std::string& text);
    static std::shared_ptr<UITideValueLabel> create(const zx::Rect& frame, bool highLevel, const std::string& text)
    {
        return std::make_shared<UITideValueLabel>(frame, highLevel, text);
    }

    TextLayer& m_label() const { return *m_label_; }
    zx::Layer& box() const { return *m_box; }

    // The text in the label font, from the first "a" (any case), else the
    // first "p", to the end in the small font.
    static zx::AttributedString attributedText(const std::string& text, bool highLevel);

private:
    std::shared_ptr<TextLayer> m_label_;
    std::shared_ptr<zx::Layer> m_box;
};
