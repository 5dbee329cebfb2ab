/*
 * Places a row's picture at a fixed spot and moves the text after it.
 */
#include "settings-ui/iconCell.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

void iconCell::layoutSubviews()
{
    zx::TableViewCell::layoutSubviews();
    auto* label = textLabel();
    auto* image = imageView();
    if (!label || !image)
        return;
    zx::Rect text = label->frame();
    double middle = text.origin.y + text.size.height / 2;
    image->setFrame(zx::Rect(0, middle - 18, 50, 37));
    double right = image->frame().origin.x + image->frame().size.width;
    double shift = right + 40 - text.origin.x;
    text.origin.x += shift;
    // Text at x 65 and 200 wide gives shift 25 and width 175, so the right edge stays at 265; the
    // clamp stops a negative width.
    text.size.width = std::max(0.0, text.size.width - shift);
    label->setFrame(text);
}
