#pragma once

#include "platform/ui/Label.h"

#include <optional>

// A label drawn twice: first outlined in the outline colour, then filled in
// its text colour, so that it stays legible on any background.
class OutlineLabel : public zx::Label {
public:
    explicit OutlineLabel(const zx::Rect& frame = {});
    static std::shared_ptr<OutlineLabel> create(const zx::Rect& frame = {})
    {
        return std::make_shared<OutlineLabel>(frame);
    }

    std::optional<zx::Color> outlineColor() const { return m_outlineColor; }
    void setOutlineColor(std::optional<zx::Color> color) { m_outlineColor = color; }
    float outlineSize() const { return m_outlineSize; }
    void setOutlineSize(float size) { m_outlineSize = size; }
    // Without an outline colour the outline is black at alpha 0.4.
    zx::Color effectiveOutlineColor() const { return m_outlineColor.value_or(zx::Color(0, 0, 0, 0.4)); }

    // The two passes, shared with the vertically aligned label.
    static void drawOutlined(zx::Label& label, const zx::Rect& rect, float outlineSize, const zx::Color& outline,
        const std::function<void(const zx::Rect&)>& drawText);

protected:
    void drawTextInRect(const zx::Rect& rect) override;

private:
    std::optional<zx::Color> m_outlineColor;
    float m_outlineSize { 1.0f };
};
