/*
 * Keeps a string with its look and draws it inside the layer's bounds. The setters store a value
 * and call markChanged(); no layout is worked out there. drawDirectContent() turns the stored
 * settings into a line-break mode and a line limit at draw time and hands them to TextLayout. The
 * property table gives keyed access to the text colour and font size, chained to the table of
 * Layer.
 */
#include "platform/layers/TextLayer.h"

#include "platform/gfx/GraphicsContext.h"

namespace zx {

void TextLayer::setString(std::string text)
{
    m_string = std::move(text);
    markChanged();
}

void TextLayer::setFont(const Font& font)
{
    m_font = font;
    markChanged();
}

void TextLayer::setFontSize(double size)
{
    m_font = m_font.withSize(size);
    markChanged();
}

void TextLayer::setForegroundColor(const Color& color)
{
    m_foregroundColor = color;
    markChanged();
}

void TextLayer::setAlignmentMode(TextAlignment alignment)
{
    m_alignment = alignment;
    markChanged();
}

void TextLayer::setWrapped(bool wrapped)
{
    m_wrapped = wrapped;
    markChanged();
}

void TextLayer::setTruncationMode(Truncation mode)
{
    m_truncation = mode;
    markChanged();
}

const LayerPropertyTable& TextLayer::classProperties()
{
    using P = LayerProperty;
    // Font size has no field of its own, so its row reads and writes through m_font, while the
    // colour row binds straight to its member.
    static const PropertyRow rows[] = {
        memberRow<&TextLayer::m_foregroundColor>(P::ForegroundColor, "foregroundColor"),
        { P::FontSize, "fontSize", PropertyKind::Number, P::FontSize,
            [](const Layer& l) -> AnimationValue { return static_cast<const TextLayer&>(l).m_font.pointSize(); },
            [](Layer& l, const AnimationValue& v) {
                auto& text = static_cast<TextLayer&>(l);
                text.m_font = text.m_font.withSize(v.toDouble());
            } },
    };
    static const LayerPropertyTable table(&Layer::classProperties(), rows);
    return table;
}

namespace {
    // Calling classProperties() from a namespace-scope initialiser builds the table during static
    // initialisation instead of at its first use.
    [[maybe_unused]] const LayerPropertyTable& textPropertiesAtStart = TextLayer::classProperties();
}

void TextLayer::drawDirectContent(GraphicsContext& context, double)
{
    if (m_string.empty() || m_foregroundColor.a <= 0)
        return;
    Rect b = bounds();
    LineBreakMode mode = LineBreakMode::Clip;
    // Truncation wins over wrapping: m_wrapped picks the mode only when no truncation is set.
    switch (m_truncation) {
    case Truncation::Start:
        mode = LineBreakMode::TruncateHead;
        break;
    case Truncation::End:
        mode = LineBreakMode::TruncateTail;
        break;
    case Truncation::Middle:
        mode = LineBreakMode::TruncateMiddle;
        break;
    case Truncation::None:
        mode = m_wrapped ? LineBreakMode::WordWrap : LineBreakMode::Clip;
        break;
    }
    // The limit follows m_wrapped alone, so a wrapped string passes 0 even when it is also
    // truncated.
    int maxLines = m_wrapped ? 0 : 1;
    context.save();
    context.clipToRect(b);
    TextLayout::drawInRect(context, m_string, b, m_font, m_foregroundColor, m_alignment, mode, maxLines);
    context.restore();
}

}
