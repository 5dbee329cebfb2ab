#include "events/aqInfoCtrl.h"

#include "events/ctrlAir.h"
#include "i18n/CTessalyLanguage.h"

#include "platform/views/ScrollView.h"

namespace {

// The air tab's control mode on the page, and the panel mode it is given.
constexpr int kPageControlMode = 1;
constexpr int kPageMode = 9;

} // namespace

aqInfoCtrl::aqInfoCtrl(const zx::Rect& frame, bool darkMap)
    : zx::View(frame)
{
    zx::Rect area = bounds();
    m_pScroll = zx::ScrollView::create(area);
    m_pScroll->setContentSize({ area.width(), area.height() * 3 });
    addSubview(m_pScroll);
    // A light map gets black texts, a dark one white.
    m_pAirCtrl
        = ctrlAir::create(kPageControlMode, area, CTessalyLanguage::sharedLanguage(), kPageMode, darkMap ? 0 : 1);
    m_pScroll->addSubview(m_pAirCtrl);
}

aqInfoCtrl::~aqInfoCtrl()
{
    m_pAirCtrl->removeFromSuperview();
    m_pScroll->removeFromSuperview();
}

void aqInfoCtrl::updateLayout()
{
    m_pScroll->setFrame(bounds());
    zx::Size content = m_pScroll->contentSize();
    m_pAirCtrl->setFrame({ m_pScroll->bounds().origin, content });
}

void aqInfoCtrl::layoutSubviews()
{
    updateLayout();
}

void aqInfoCtrl::Load(const cityDay* item)
{
    m_pAirCtrl->loadAir(nullptr, item, false);
}
