#include "controls/OutlineLabel.h"

#include "settings/cfgService.h"
#include "settings/ewtWidgetType.h"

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
    if (outlineSize > 0)
        ctx->setLineWidth(outlineSize);
    // The passes change nothing the label keeps, so that drawing does not mark it for redraw.
    ctx->setTextDrawingMode(TextDrawingMode::Stroke);
    {
        Label::ScopedTextPass outlinePass(label, { .color = outline, .shadowOffset = std::nullopt });
        drawText(rect);
    }
    ctx->setTextDrawingMode(TextDrawingMode::Fill);
    // Only the outline pass carries the label's shadow.
    Label::ScopedTextPass fillPass(label, { .color = std::nullopt, .shadowOffset = Size(0, 0) });
    drawText(rect);
}

void OutlineLabel::drawTextInRect(const Rect& rect)
{
    // The widgets draw a label with neither outline nor shadow the plain way.
    if (cfgService::isWidgetType(ewtAnyWidget) && m_outlineSize == 0 && shadowOffset() == Size(0, 0)) {
        Label::drawTextInRect(rect);
        return;
    }
    drawOutlined(
        *this, rect, m_outlineSize, effectiveOutlineColor(), [this](const Rect& r) { Label::drawTextInRect(r); });
}
