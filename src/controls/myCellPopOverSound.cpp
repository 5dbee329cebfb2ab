#include "controls/myCellPopOverSound.h"

#include "settings/cfgService.h"

#include "platform/ui/LayoutLoader.h"

using namespace zx;

myCellPopOverSound::myCellPopOverSound(const std::string& reuseIdentifier)
    : TableViewCell(TableViewCellStyle::Subtitle, reuseIdentifier)
{ }

void myCellPopOverSound::layoutSubviews()
{
    if (m_playButton) {
        Rect f = m_playButton->frame();
        // The row's name stands at its reading start, the button at its end:
        // mirrored in a right-to-left language, where the name is flush right.
        bool mirrored = LayoutLoader::direction() == LayoutLoader::Direction::RightToLeft;
        double x = mirrored ? cfgService::scaleX(5) : bounds().width() - f.width() - cfgService::scaleX(5);
        m_playButton->setFrame(Rect(x, (bounds().height() - f.height()) / 2, f.width(), f.height()));
    }
    TableViewCell::layoutSubviews();
}
