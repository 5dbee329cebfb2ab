#pragma once

#include "platform/ui/Label.h"

#include <cstdint>
#include <optional>

// A label that places its text at the top, in the middle or at the bottom of
// its area, can fill a translucent box behind the text, can outline the text,
// and can colour a bracketed part or shrink a trailing part of its text.
class VerticallyAlignedLabel : public zx::Label {
public:
    enum VerticalAlignment : std::int32_t { Top = 0, Middle = 1, Bottom = 2 };

    explicit VerticallyAlignedLabel(const zx::Rect& frame = {});
    static std::shared_ptr<VerticallyAlignedLabel> create(const zx::Rect& frame = {})
    {
        return std::make_shared<VerticallyAlignedLabel>(frame);
    }

    // Any value other than top and bottom places the text in the middle.
    std::int32_t verticalAlignment() const { return m_verticalAlignment; }
    void setVerticalAlignment(std::int32_t alignment);
    bool IsDrawBack() const { return m_IsDrawBack; }
    void setIsDrawBack(bool draw) { m_IsDrawBack = draw; }
    std::int32_t OffsetTop() const { return m_OffsetTop; }
    void setOffsetTop(std::int32_t offset) { m_OffsetTop = offset; }
    std::int32_t OffsetBottom() const { return m_OffsetBottom; }
    void setOffsetBottom(std::int32_t offset) { m_OffsetBottom = offset; }
    const std::optional<zx::Color>& backColor() const { return m_backColor; }
    void setBackColor(std::optional<zx::Color> color) { m_backColor = color; }
    const std::optional<zx::Color>& outlineColor() const { return m_outlineColor; }
    void setOutlineColor(std::optional<zx::Color> color) { m_outlineColor = color; }
    float outlineSize() const { return m_outlineSize; }
    void setOutlineSize(float size) { m_outlineSize = size; }

    // The text with the part between the first "(" and the first ")" in the
    // colour (and bold); no text or no colour clears the label.
    void setTextHighlightBrackets(
        const std::optional<std::string>& text, const std::optional<zx::Color>& highlightColor, bool bold);
    // The text with the first occurrence of the small string in the system font of that size.
    void setTextTwoFonts(
        const std::optional<std::string>& text, const std::optional<std::string>& smallString, double smallSize);

    zx::Rect textRectForBounds(const zx::Rect& bounds, int numberOfLines) const override;

protected:
    void drawTextInRect(const zx::Rect& rect) override;
    void drawBack(const zx::Rect& rect);

private:
    std::int32_t m_verticalAlignment { Middle };
    bool m_IsDrawBack { true };
    std::int32_t m_OffsetTop { 0 };
    std::int32_t m_OffsetBottom { 0 };
    std::optional<zx::Color> m_backColor;
    std::optional<zx::Color> m_outlineColor;
    float m_outlineSize { 0 };
};
