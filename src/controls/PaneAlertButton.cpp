/*
 * Centres a title and its optional image as one group and turns touches into a press. The touch
 * handlers steer a highlight flag, which drawRect() reads to fade the title to 0.3 of its alpha; a
 * touch that ends inside runs the press handler. Setters that ask for a redraw can be called at
 * any time.
 */
#include "PaneAlertButton.h"

#include "platform/gfx/GraphicsContext.h"
#include "platform/gfx/TextLayout.h"
#include "platform/ui/Touch.h"

#include <algorithm>

using namespace zx;

PaneAlertButton::PaneAlertButton(std::string title)
    : m_title(std::move(title))
{ }

void PaneAlertButton::setTitleFont(const Font& font)
{
    m_font = font;
    setNeedsDisplay();
}

void PaneAlertButton::setTitleColor(const Color& color)
{
    m_titleColor = color;
    setNeedsDisplay();
}

void PaneAlertButton::setImage(ImagePtr image)
{
    m_image = std::move(image);
    setNeedsDisplay();
}

// The offered size is ignored and the image counts at its full size, even if drawing scales it
// down. A 40 by 20 title with a 16 by 16 image asks for 68 by 32.
Size PaneAlertButton::sizeThatFits(Size) const
{
    Size text = m_title.empty() ? Size {} : TextLayout::measure(m_title, m_font);
    Size image = m_image ? m_image->size() : Size {};
    // Buttons keep a small margin around their title, as the platform's do.
    return { text.width + image.width + 12, std::max(text.height + 12, image.height) };
}

void PaneAlertButton::drawRect(const Rect&)
{
    auto* ctx = currentContext();
    if (!ctx)
        return;
    Rect b = bounds();
    Size text = m_title.empty() ? Size {} : TextLayout::measure(m_title, m_font);
    double contentWidth = text.width;
    Rect imageRect;
    if (m_image) {
        Size s = m_image->size();
        if (m_imageFits && s.width > 0 && s.height > 0) {
            // The 1.0 keeps small images from being enlarged. A 40 by 20 image in a 100 by 10
            // button gets f = 0.5 and is drawn 20 by 10.
            double f = std::min({ 1.0, b.width() / s.width, b.height() / s.height });
            s = { s.width * f, s.height * f };
        }
        contentWidth += s.width;
        // The inset moves the image but not the title. In a button 200 wide, a 20 wide image and a
        // 60 wide title start at 60 and 80; an inset of -10 puts the image at 50.
        double x = b.midX() - contentWidth / 2 + m_imageLeftInset;
        imageRect = Rect(x, b.midY() - s.height / 2, s.width, s.height);
        ctx->drawImage(*m_image, imageRect);
    }
    if (!m_title.empty()) {
        double x = b.midX() - contentWidth / 2 + (m_image ? imageRect.width() : 0);
        Color color = m_highlighted ? m_titleColor.withAlpha(m_titleColor.a * 0.3) : m_titleColor;
        TextLayout::drawAtPoint(*ctx, m_title, Point(x, b.midY() - text.height / 2), m_font, color);
    }
}

bool PaneAlertButton::touchInside(const TouchSet& touches) const
{
    if (touches.empty())
        return false;
    return bounds().contains(touches.front()->locationInView(this));
}

void PaneAlertButton::setHighlighted(bool highlighted)
{
    // Every move of the finger comes through here, so an unchanged state must not cause a redraw.
    if (m_highlighted == highlighted)
        return;
    m_highlighted = highlighted;
    setNeedsDisplay();
}

void PaneAlertButton::touchesBegan(const TouchSet&, const Event*)
{
    setHighlighted(true);
}

void PaneAlertButton::touchesMoved(const TouchSet& touches, const Event*)
{
    setHighlighted(touchInside(touches));
}

void PaneAlertButton::touchesEnded(const TouchSet& touches, const Event*)
{
    setHighlighted(false);
    if (touchInside(touches) && m_onPress) {
        // The handler may release the dialog that owns this button.
        auto keepAlive = shared_from_this();
        m_onPress();
    }
}

void PaneAlertButton::touchesCancelled(const TouchSet&, const Event*)
{
    setHighlighted(false);
}
