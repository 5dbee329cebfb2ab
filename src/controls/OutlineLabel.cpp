#include "controls/OutlineLabel.h"

#include "settings/cfgService.h"

#include "platform/gfx/GraphicsContext.h"

using namespace zx;

OutlineLabel::OutlineLabel(const Rect& frame)
    : Label(frame)
{ }

void OutlineLabel::drawOutlined(Label& label, const Rect& rect, float outlineSize, const Color& outline,
    const std::function<void(const Rect&)>& drawText)
{
    auto* ctx = View::currentContext();
    if (!ctx)
        return;
    Size shadowOffset = label.shadowOffset();
    Color textColor = label.textColor();
    if (outlineSize > 0)
        ctx->setLineWidth(outlineSize);
    ctx->setTextDrawingMode(TextDrawingMode::Stroke);
    label.setTextColor(outline);
    bool highlighted = label.isHighlighted();
    if (highlighted)
        label.setHighlighted(false);
    drawText(rect);
    if (highlighted)
        label.setHighlighted(true);
    ctx->setTextDrawingMode(TextDrawingMode::Fill);
    label.setTextColor(textColor);
    // Only the outline pass carries the label's shadow.
    label.setShadowOffset(Size(0, 0));
    drawText(rect);
    label.setShadowOffset(shadowOffset);
}

void OutlineLabel::drawTextInRect(const Rect& rect)
{
    // The widgets draw a label with neither outline nor shadow the plain way.
    if (cfgService::isWidgetType(7) && m_outlineSize == 0 && shadowOffset() == Size(0, 0)) {
        Label::drawTextInRect(rect);
        return;
    }
    drawOutlined(
        *this, rect, m_outlineSize, effectiveOutlineColor(), [this](const Rect& r) { Label::drawTextInRect(r); });
}
