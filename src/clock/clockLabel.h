#pragma once

#include "platform/gfx/Color.h"
#include "platform/gfx/Font.h"
#include "platform/gfx/TextLayout.h"
#include "platform/ui/View.h"

#include <memory>
#include <optional>
#include <string>

// The text views of the clock face: a centred line (or a few lines) of text that
// shrinks to its width down to a minimum size, optionally outlined, aligned to
// the top, middle or bottom of its frame with insets, and without a back.
class clockLabel : public zx::View {
public:
    enum class VerticalAlignment { Top = 0, Middle = 1, Bottom = 2 };

    explicit clockLabel(const zx::Rect& frame = {});
    static std::shared_ptr<clockLabel> create(const zx::Rect& frame) { return std::make_shared<clockLabel>(frame); }

    const std::string& text() const { return m_text; }
    void setText(std::string text);
    const zx::Font& font() const { return m_font; }
    void setFont(const zx::Font& font);
    zx::Color textColor() const { return m_textColor; }
    void setTextColor(const zx::Color& color);
    void setTextAlignment(zx::TextAlignment alignment);
    void setNumberOfLines(int lines);
    int numberOfLines() const { return m_numberOfLines; }
    void setMinimumFontSize(double size);
    void setAdjustsFontSizeToFitWidth(bool adjusts);
    void setOutline(double width, std::optional<zx::Color> color);
    void setVerticalAlignment(VerticalAlignment alignment);
    void setOffsets(double top, double bottom);

    // The font size the text is drawn with after shrinking to the width.
    double fittedFontSize() const;

protected:
    void drawRect(const zx::Rect& rect) override;

private:
    std::string m_text;
    zx::Font m_font { zx::Font::systemFont(17) };
    zx::Color m_textColor { zx::Color::black() };
    zx::TextAlignment m_alignment { zx::TextAlignment::Center };
    int m_numberOfLines { 1 };
    double m_minimumFontSize { 0 };
    bool m_adjustsToWidth { false };
    double m_outlineWidth { 0 };
    std::optional<zx::Color> m_outlineColor;
    VerticalAlignment m_verticalAlignment { VerticalAlignment::Middle };
    double m_offsetTop { 0 };
    double m_offsetBottom { 0 };
};
