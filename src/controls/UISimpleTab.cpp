/*
 * Draws a tab as a button whose background appears only while it is selected. The constructor
 * loads the icon for both states, deriving the selected one's file name from the normal one,
 * layoutSubviews() centres whichever icon is showing, and drawRect() paints behind it.
 */
#include "controls/UISimpleTab.h"

#include "settings/cfgService.h"
#include "settings/screen/cfgScreen.h"

#include "platform/base/Format.h"
#include "platform/gfx/GraphicsContext.h"

#include <cmath>

using namespace zx;

UISimpleTab::UISimpleTab(const std::string& iconImageName)
    : Button(Rect(), ButtonType::Custom)
{
    setAdjustsImageWhenHighlighted(false);
    setBackgroundColor(Color::clear());
    m_background = Image::named("tab-background.png");
    m_rightBorder = Image::named("tab-right-border.png");
    setImage(cfgScreen::imageNamedForDevice(iconImageName), ControlStateNormal);
    setImage(cfgScreen::imageNamedForDevice(selectedImageName(iconImageName)), ControlStateSelected);
}

// The suffix goes before the last dot: "sun.png" becomes "sun-selected.png", and "sun" becomes
// "sun-selected".
std::string UISimpleTab::selectedImageName(const std::string& iconImageName)
{
    size_t dot = iconImageName.rfind('.');
    if (dot == std::string::npos)
        return iconImageName + "-selected";
    return zx::format("%@-selected.%@", iconImageName.substr(0, dot), iconImageName.substr(dot + 1));
}

// Left empty so that a press does not change the tab's look.
void UISimpleTab::setHighlighted(bool)
{ }

void UISimpleTab::setFrame(const Rect& frame)
{
    Button::setFrame(frame);
    // The right border and the lower half are placed from the bounds, so a new size needs a new
    // drawing.
    setNeedsDisplay();
}

void UISimpleTab::layoutSubviews()
{
    Button::layoutSubviews();
    ImageView* icon = imageView();
    const ImagePtr& image = icon ? icon->image() : nullptr;
    if (!image)
        return;
    double w = bounds().width();
    double h = bounds().height();
    // Rounding down keeps the icon on whole points, and the frame takes up the remainder: a 30
    // wide icon in a width of 65 gets left 17 and width 31.
    double top = std::floor((h - image->size().height) / 2);
    double left = std::floor((w - image->size().width) / 2);
    icon->setFrame(Rect(left, top, w - 2 * left, h - 2 * top));
}

void UISimpleTab::drawRect(const Rect&)
{
    if (!isSelected())
        return;
    auto* ctx = currentContext();
    if (!ctx)
        return;
    double w = bounds().width();
    double h = bounds().height();
    if (m_background)
        ctx->drawImage(*m_background, Point(0, 2));
    if (m_rightBorder)
        ctx->drawImage(*m_rightBorder, Point(w - m_rightBorder->size().width, 2));
    // Painted after the images, so it covers their lower half; the half point lines then edge both
    // sides.
    ctx->fillRect(Rect(0, h / 2, w, h / 2), Color::fromRGB8(24, 24, 24));
    ctx->fillRect(Rect(0, h / 2, 0.5, h / 2), Color::fromRGB8(14, 14, 14));
    ctx->fillRect(Rect(w - 0.5, h / 2, 0.5, h / 2), Color::fromRGB8(14, 14, 14));
}
