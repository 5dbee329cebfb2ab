/*
 * Declares a layer whose content is one styled string. Changes come in through the setters or the
 * property table, and both end in the same members, which drawDirectContent() reads on each draw.
 * Nothing derived from them is cached here.
 */
#pragma once

#include "platform/layers/Layer.h"

#include "platform/gfx/Font.h"
#include "platform/gfx/TextLayout.h"

namespace zx {

// Draws a string in its bounds from the top, in one font and colour, aligned,
// wrapped or truncated as asked.
class TextLayer : public Layer {
public:
    // Names the part of the text that gives way: Start cuts the head, End the tail, Middle the
    // centre.
    enum class Truncation { None, Start, End, Middle };

    static std::shared_ptr<TextLayer> layer() { return std::make_shared<TextLayer>(); }

    const std::string& string() const { return m_string; }
    void setString(std::string text);
    const Font& font() const { return m_font; }
    void setFont(const Font& font);
    // Read from the font, so setFont() changes the size as well.
    double fontSize() const { return m_font.pointSize(); }
    void setFontSize(double size);
    Color foregroundColor() const { return m_foregroundColor; }
    void setForegroundColor(const Color& color);
    TextAlignment alignmentMode() const { return m_alignment; }
    void setAlignmentMode(TextAlignment alignment);
    bool isWrapped() const { return m_wrapped; }
    void setWrapped(bool wrapped);
    Truncation truncationMode() const { return m_truncation; }
    void setTruncationMode(Truncation mode);

    // Layer's properties, and the text's colour and font size.
    static const LayerPropertyTable& classProperties();

protected:
    const LayerPropertyTable& properties() const override { return classProperties(); }
    void drawDirectContent(GraphicsContext& context, double mediaTime) override;
    // True even for an empty string; drawDirectContent() then returns without drawing.
    bool hasDirectContent() const override { return true; }
    // The whole bounds, matching the clip that drawDirectContent() sets.
    std::optional<Rect> directContentArea() const override { return bounds(); }

private:
    std::string m_string;
    Font m_font { Font::systemFont(36) };
    Color m_foregroundColor { Color::white() };
    TextAlignment m_alignment { TextAlignment::Natural };
    bool m_wrapped { false };
    Truncation m_truncation { Truncation::None };
};

}
