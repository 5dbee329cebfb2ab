/*
 * Adds an icon view to the platform's table cell and, on each layout pass, sets the icon at the
 * leading edge and fits the title into the width left over, on the side fixed at construction.
 */
#include "app/UITableViewCellFixed.h"

#include "platform/ui/Label.h"

UITableViewCellFixed::UITableViewCellFixed(zx::TableViewCellStyle style, std::string reuseIdentifier, bool rightToLeft)
    : zx::TableViewCell(style, std::move(reuseIdentifier))
    , m_rightToLeft(rightToLeft)
{
    m_icon = zx::ImageView::create({ kIconInset, 0, kIconSize, kIconSize });
    m_icon->setContentMode(zx::ViewContentMode::ScaleAspectFit);
    contentView()->addSubview(m_icon);
    textLabel()->setTextAlignment(rightToLeft ? zx::TextAlignment::Right : zx::TextAlignment::Left);
}

void UITableViewCellFixed::layoutSubviews()
{
    // Runs first, because the title below keeps the vertical position and height that this pass
    // gives it.
    zx::TableViewCell::layoutSubviews();
    zx::Rect content = contentView()->bounds();
    double iconX = m_rightToLeft ? content.maxX() - kIconInset - kIconSize : kIconInset;
    m_icon->setFrame({ iconX, content.height() / 2 - kIconSize / 2, kIconSize, kIconSize });
    // The title takes the rest of the row beside the icon.
    double gap = kIconInset + kIconSize + 10;
    zx::Rect title = textLabel()->frame();
    // For a content width of 320 the title spans 45 to 310 left-to-right and 10 to 275
    // right-to-left: 265 wide both ways.
    double right = content.maxX() - (m_rightToLeft ? gap : 10);
    double left = m_rightToLeft ? 10 : gap;
    textLabel()->setFrame({ left, title.minY(), std::max(0.0, right - left), title.height() });
}
