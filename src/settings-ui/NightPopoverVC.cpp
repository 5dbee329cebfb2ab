/*
 * Shows a blurred square with a title and a dial on which the user sets when the night begins and
 * ends. The size is taken from the dial size shared by all dials, first in the constructor and
 * then again when the view is built. Until the view exists the two times come from the settings,
 * afterwards from the dial's handles. When the popover gets less room, the dial shrinks and the
 * shared size with it.
 */
#include "settings-ui/NightPopoverVC.h"

#include "settings-kit/SettingsListCells.h"

#include "settings-ui/ZNCircularSlider.h"

#include "controls/BTBlurredView.h"
#include "i18n/CTessalyLanguage.h"
#include "settings/cfgService.h"

#include "platform/ui/Label.h"
#include "settings/screen/cfgScreen.h"

#include <algorithm>

NightPopoverVC::NightPopoverVC(const std::string&)
{
    // The view is built in code: there is no layout file to load.
    updateSize();
}

NightPopoverVC::~NightPopoverVC()
{
    // Both stay null when the view was never loaded.
    if (m_slider)
        m_slider->removeFromSuperview();
    if (m_label)
        m_label->removeFromSuperview();
}

void NightPopoverVC::updateSize()
{
    double side = ZNCircularSlider::sharedDialSize();
    setPreferredContentSize(zx::Size(side, side));
}

double NightPopoverVC::getStartTime() const
{
    // The dial works in whole degrees of 240 seconds, so a stored 72030 reads back as 72240 once
    // the view is loaded.
    return m_slider ? m_slider->getTimeForHandle(2) : cfgService::sharedCfgService()->getNightTimeBegin();
}

double NightPopoverVC::getEndTime() const
{
    return m_slider ? m_slider->getTimeForHandle(1) : cfgService::sharedCfgService()->getNightTimeEnd();
}

void NightPopoverVC::loadView()
{
    zx::Size size = preferredContentSize();
    auto root = std::make_shared<BTBlurredView>(zx::Rect(0, 0, size.width, size.height), m_backgroundView, zx::Point());
    root->setM_ebsStyle(1);
    root->setDelegateBlurredView(this);
    setView(root);

    m_label = zx::Label::create(zx::Rect(0, 0, size.width, 35));
    m_label->setTextColor(zx::Color(1, 1, 1));
    m_label->setBackgroundColor(zx::Color(0, 0, 0, 0));
    m_label->setFont(cfgScreen::defaultFontOfSize(14, 9));
    m_label->setText(CTessalyLanguage::sharedLanguage()->translateFrom("Define night time"));
    m_label->setTextAlignment(zx::TextAlignment::Center);
    SettingsListCells::fitWidth(*m_label);
    root->addSubview(m_label);

    double side = ZNCircularSlider::sharedDialSize();
    m_slider = std::make_shared<ZNCircularSlider>(zx::Rect(0, 60, side, side), false);
    auto cfg = cfgService::sharedCfgService();
    // The end goes first because it belongs to handle 1; swapped arguments would exchange night
    // and day.
    m_slider->loadTimes(cfg->getNightTimeEnd(), cfg->getNightTimeBegin());
    root->addSubview(m_slider);
}

void NightPopoverVC::contentOverflow(int)
{
    zx::Size size = view()->frame().size;
    // A view of 280 by 300 gives side 280 and a dial at (0, 10). Popovers created later start at
    // 280 too.
    int side = int(std::min(size.width, size.height));
    ZNCircularSlider::setSharedDialSize(side);
    m_slider->setFrame(zx::Rect((size.width - side) / 2, (size.height - side) / 2, side, side));
    m_slider->setNeedsLayout();
    m_slider->setNeedsDisplay();
    m_label->setFrame(zx::Rect(0, 22, size.width, 22));
}

std::optional<zx::ImagePtr> NightPopoverVC::blurImageForBlurredView(BTBlurredView&, const zx::ImagePtr& image)
{
    return image ? image->darkEffect() : nullptr;
}

unsigned NightPopoverVC::supportedInterfaceOrientations()
{
    return zx::InterfaceOrientationMaskPortrait;
}
