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

AnimationValue TextLayer::valueForKeyPath(const std::string& path) const
{
    if (path == "foregroundColor")
        return m_foregroundColor;
    if (path == "fontSize")
        return m_font.pointSize();
    return Layer::valueForKeyPath(path);
}

bool TextLayer::assignKeyPath(const std::string& path, const AnimationValue& v)
{
    if (path == "foregroundColor")
        m_foregroundColor = v.toColor();
    else if (path == "fontSize")
        m_font = m_font.withSize(v.toDouble());
    else
        return Layer::assignKeyPath(path, v);
    return true;
}

void TextLayer::drawDirectContent(GraphicsContext& context, double)
{
    if (m_string.empty() || m_foregroundColor.a <= 0)
        return;
    Rect b = bounds();
    LineBreakMode mode = LineBreakMode::Clip;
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
    int maxLines = m_wrapped ? 0 : 1;
    context.save();
    context.clipToRect(b);
    TextLayout::drawInRect(context, m_string, b, m_font, m_foregroundColor, m_alignment, mode, maxLines);
    context.restore();
}

}
