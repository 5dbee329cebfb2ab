#include "controls/myCellPopOverSound.h"

#include "settings/cfgService.h"

using namespace zx;

myCellPopOverSound::myCellPopOverSound(const std::string& reuseIdentifier)
    : TableViewCell(TableViewCellStyle::Subtitle, reuseIdentifier)
{ }

void myCellPopOverSound::layoutSubviews()
{
    if (m_playButton) {
        Rect f = m_playButton->frame();
        double x = bounds().width() - f.width() - cfgService::scaleX(5);
        m_playButton->setFrame(Rect(x, (bounds().height() - f.height()) / 2, f.width(), f.height()));
    }
    TableViewCell::layoutSubviews();
}
