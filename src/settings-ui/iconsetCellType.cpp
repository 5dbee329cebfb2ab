/*
 * Shifts the photo row's picture and text left after the normal layout; other rows keep the base
 * layout.
 */
#include "settings-ui/iconsetCellType.h"

#include "settings/cfgService.h"
#include "settings/eIconset.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

void iconsetCellType::layoutSubviews()
{
    // Runs first, since the shifts start from the frames it leaves.
    zx::TableViewCell::layoutSubviews();
    if (m_eIconset != eisPhoto)
        return;
    zx::Rect image = imageView()->frame();
    image.origin.x -= cfgService::scaleX(10);
    imageView()->setFrame(image);
    zx::Rect text = textLabel()->frame();
    text.origin.x -= cfgService::scaleX(15);
    textLabel()->setFrame(text);
}
