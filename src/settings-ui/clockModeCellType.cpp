/*
 * Adjusts the standard cell layout after the base class has placed the icon and texts. It shrinks
 * icons on the pad, lays the toggle button, if the row has one, exactly over the icon's frame, and
 * then corrects the text frame. The mode must be set before layout, since it is used to find the
 * button by tag.
 */
#include "settings-ui/clockModeCellType.h"

#include "settings/cfgService.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

clockModeCellType::clockModeCellType(std::string reuseIdentifier)
    : zx::TableViewCell(zx::TableViewCellStyle::Subtitle, std::move(reuseIdentifier))
{ }

void clockModeCellType::layoutSubviews()
{
    // Runs first: the shifts below are relative to the frames it sets, and without that reset they
    // would add up on each pass.
    zx::TableViewCell::layoutSubviews();
    zx::View* toggle = contentView()->viewWithTag(kToggleTagBase + m_mode);
    auto* image = imageView();
    bool pad = cfgService::isIPad();
    if (image && pad) {
        // The pad's icons are drawn larger than its rows: shrink them about their centre.
        double factor = toggle ? 1.0 : 1.3;
        if (cfgService::isIPadRetina())
            factor = toggle ? 1.2 : 1.8;
        zx::Rect frame = image->frame();
        zx::Point centre = frame.center();
        frame.size.width /= factor;
        frame.size.height /= factor;
        frame.origin = zx::Point(centre.x - frame.size.width / 2, centre.y - frame.size.height / 2);
        image->setFrame(frame);
    }
    auto* text = textLabel();
    if (toggle && image) {
        zx::Rect frame = image->frame();
        if (!pad)
            frame.origin.x -= 6;
        image->setFrame(frame);
        // The button gets the icon's final frame, so the tap area matches what is seen.
        toggle->setFrame(frame);
        if (text && !pad) {
            zx::Rect textFrame = text->frame();
            textFrame.origin.x -= 8;
            text->setFrame(textFrame);
        }
    }
    if (text && text->numberOfLines() != 1) {
        // A two-line text takes the row's whole height.
        zx::Rect textFrame = text->frame();
        textFrame.origin.y = 0;
        textFrame.size.height = contentView()->bounds().size.height;
        text->setFrame(textFrame);
    }
    if (m_mode == 6 && text) {
        zx::Rect textFrame = text->frame();
        double shift = cfgService::scaleMap(5);
        // Moving the left edge and widening by the same amount keeps the right edge in place.
        textFrame.origin.x -= shift;
        textFrame.size.width += shift;
        text->setFrame(textFrame);
    }
}
