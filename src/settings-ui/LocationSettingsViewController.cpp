/*
 * Runs the notification panel of one saved location. Loading decides which rows show and how large
 * the panel is, and appearing copies the saved settings into the switches. A switch change is
 * saved first, then marked with its activity tag, then passed to updateServer, which starts a
 * request whose callbacks show and hide that switch's spinner. Those callbacks and updateServer
 * end in updateControls, which works out texts and enabled states afresh from the switches and
 * spinners, so these must be changed before it is called.
 */
#include "settings-ui/LocationSettingsViewController.h"

#include "settings-kit/SettingsListCells.h"
#include "settings-kit/settingsUICommon.h"
#include "settings-ui/LocationSettingsView.h"
#include "settings-ui/PushSettingsUpdate.h"
#include "settings-ui/i7Rotate360.h"

#include "i18n/CTessalyLanguage.h"
#include "settings/cfgService.h"
#include "settings/sLocation.h"

#include "platform/base/Format.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Switch.h"
#include "platform/ui/ViewClassRegistry.h"

using namespace settings_ui;

namespace {

// A spinner the layout does not provide counts as idle.
bool spinning(zx::ActivityIndicatorView* activity)
{
    return activity && activity->isAnimating();
}

void setEnabled(zx::Control* control, bool enabled)
{
    if (control)
        control->setEnabled(enabled);
}

} // namespace

LocationSettingsViewController::LocationSettingsViewController(int locationIndex)
    : commonView("LocationSettingsViewController")
    , m_locationIndex(locationIndex)
{
    outlet("m_plblIconBadge", &m_badgeLabel);
    outlet("m_pswIconBadge", &m_badgeSwitch);
    outlet("m_pActivity", &m_badgeActivity);
    outlet("m_plblNegative", &m_negativeLabel);
    outlet("m_plblNegativeInfo", &m_negativeInfo);
    outlet("m_pswNegative", &m_negativeSwitch);
    outlet("m_pactivityNegative", &m_negativeActivity);
    outlet("m_pLabelPush", &m_pushLabel);
    outlet("m_pSwitchPush", &m_pushSwitch);
    outlet("m_pActivityPush", &m_pushActivity);
    outlet("m_pInfoButton", &m_infoButton);
    outlet("m_pInfoButtonPush", &m_infoButtonPush);
    outlet("m_pInfoButtonPushShort", &m_infoButtonPushShort);
    action("switchValueChanged", [this] { switchValueChanged(); });
    action("switchNegativeValueChanged", [this] { switchNegativeValueChanged(); });
    action("switchPushChanged", [this] { switchPushChanged(); });
    action("infoClick", [this] { infoClick(); });
    // The class must be known by name before the view loads below. The check keeps a second panel
    // from registering it again.
    auto& classes = zx::ViewClassRegistry::shared();
    if (!classes.isRegistered("LocationSettingsView"))
        classes.registerClass<LocationSettingsView>("LocationSettingsView");
    // The panel's size is known once it exists: its view loads now.
    view()->setNeedsDisplay();
}

LocationSettingsViewController::~LocationSettingsViewController()
{
    // Request callbacks capture this, and the weak handle given with them is what tells that the
    // panel is gone. It is emptied first, while the other members still exist.
    m_weakFactory.invalidate();
}

bool LocationSettingsViewController::shouldAutorotateToInterfaceOrientation(zx::DeviceProfile::Orientation orientation)
{
    return orientation == zx::DeviceProfile::Orientation::Portrait;
}

// Runs as part of construction, when the constructor asks for the view, so no delegate is set yet.
void LocationSettingsViewController::viewDidLoad()
{
    commonView::viewDidLoad();
    auto cfg = cfgService::sharedCfgService();
    cfg->loadPrefs();
    m_changed = false;
    m_location.reset();
    m_status = 0;
    m_activityTag = None;
    // A negative index gives no location, and the panel then takes the shorter form without the
    // push row.
    auto location = m_locationIndex >= 0 ? cfg->getLocation(m_locationIndex) : nullptr;
    bool us = location && location->isUS();
    for (zx::View* row : { static_cast<zx::View*>(m_pushLabel.get()), static_cast<zx::View*>(m_pushSwitch.get()) }) {
        if (row)
            row->setHidden(!us);
    }
    if (m_infoButton)
        m_infoButton->setHidden(us);
    if (m_infoButtonPush)
        m_infoButtonPush->setHidden(!us);
    // At a scale of 1 an iPad panel is 222 wide and 175 high for a U.S. location, otherwise 125
    // high; on a phone it is 300 wide and 210 or 150 high. The difference is the room for the push
    // row.
    bool pad = cfgService::isIPad();
    double width = cfgService::scaleX(pad ? 222 : 300);
    double height;
    if (us)
        height = pad ? cfgService::scaleX(125) + cfgService::scaleX(50) : cfgService::scaleX(210);
    else
        height = pad ? cfgService::scaleX(125) : cfgService::scaleX(210) - cfgService::scaleX(60);
    // Only the info button left visible above is turned.
    if (auto* info = us ? m_infoButtonPush.get() : m_infoButton.get())
        i7Rotate360::rotate360WithDuration(*info, 2.0);
    setPreferredContentSize(zx::Size(width, height));
}

void LocationSettingsViewController::viewWillAppear(bool animated)
{
    commonView::viewWillAppear(animated);
    if (!m_badgeSwitch)
        return;
    // Without a location the badge switch is just disabled, and the return skips updateControls,
    // so the texts are not set here.
    if (m_locationIndex < 0) {
        m_badgeSwitch->setEnabled(false);
        return;
    }
    auto cfg = cfgService::sharedCfgService();
    m_badgeSwitch->setEnabled(true);
    m_badgeSwitch->setOn(cfg->getBadgeForLocation(m_locationIndex));
    // This setting takes no index: it is shared by all locations, and any value from 1 up counts
    // as on.
    if (m_negativeSwitch)
        m_negativeSwitch->setOn(cfg->getPushNegative() >= 1);
    if (m_pushSwitch)
        m_pushSwitch->setOn(cfg->getPushAlertForLocation(m_locationIndex));
    // A U.S. panel on a phone asks for a scaled height of 210 but may be given less. Below 195 the
    // info button takes over the frame of a second button, which the layout places for the short
    // panel.
    if (!cfgService::isIPad() && m_infoButtonPush && !m_infoButtonPush->isHidden()
        && view()->bounds().size.height < cfgService::scaleX(195) && m_infoButtonPushShort)
        m_infoButtonPush->setFrame(m_infoButtonPushShort->frame());
    updateControls();
}

void LocationSettingsViewController::switchValueChanged()
{
    if (!m_badgeSwitch || m_locationIndex < 0)
        return;
    auto cfg = cfgService::sharedCfgService();
    cfg->setBadgeForLocation(m_locationIndex, m_badgeSwitch->isOn());
    cfg->savePrefs();
    // The tag must be set before updateServer, which copies it into the request's callbacks.
    m_activityTag = Badge;
    updateServer();
}

void LocationSettingsViewController::switchNegativeValueChanged()
{
    if (!m_negativeSwitch)
        return;
    // No index is needed to save this value. With a negative index it is still stored, but
    // updateServer returns early and sends nothing.
    auto cfg = cfgService::sharedCfgService();
    cfg->setPushNegative(m_negativeSwitch->isOn() ? 1 : 0);
    cfg->savePrefs();
    m_activityTag = Negative;
    updateServer();
}

void LocationSettingsViewController::switchPushChanged()
{
    if (!m_pushSwitch || m_locationIndex < 0)
        return;
    auto cfg = cfgService::sharedCfgService();
    cfg->setPushAlertForLocation(m_locationIndex, m_pushSwitch->isOn());
    cfg->savePrefs();
    m_activityTag = Push;
    updateServer();
}

void LocationSettingsViewController::updateServer()
{
    if (m_locationIndex < 0)
        return;
    // The code is copied from the settings on each call; it stays empty if the location can't be
    // found.
    auto location = cfgService::sharedCfgService()->getLocation(m_locationIndex);
    m_location = location ? location->m_pCode() : std::nullopt;
    // The request remembers the switch it covers: a later change on the panel
    // neither takes over its spinner nor is shown again by its end.
    int tag = m_activityTag;
    PushSettingsUpdate::start(
        m_location, m_weakFactory.weak(), [this, tag] { setStatusDownloading(tag); },
        [this, tag](const std::optional<std::string>&) { setStatusCompleted(tag); },
        PushSettingsUpdate::Request::Defaults);
    // Set as soon as the request is started, whatever its outcome, and the delegate is told at
    // once too.
    m_changed = true;
    if (m_delegate)
        m_delegate->iconBadgeChanged();
    updateControls();
}

// Null for None, for an unknown tag and for a spinner the layout lacks, so callers check the
// result.
zx::ActivityIndicatorView* LocationSettingsViewController::activityFor(int tag) const
{
    switch (tag) {
    case Badge:
        return m_badgeActivity.get();
    case Negative:
        return m_negativeActivity.get();
    case Push:
        return m_pushActivity.get();
    default:
        return nullptr;
    }
}

zx::View* LocationSettingsViewController::switchFor(int tag) const
{
    switch (tag) {
    case Badge:
        return m_badgeSwitch.get();
    case Negative:
        return m_negativeSwitch.get();
    case Push:
        return m_pushSwitch.get();
    default:
        return nullptr;
    }
}

zx::ActivityIndicatorView* LocationSettingsViewController::getCurrentActivity() const
{
    return activityFor(m_activityTag);
}

zx::View* LocationSettingsViewController::getCurrentSwitch() const
{
    return switchFor(m_activityTag);
}

void LocationSettingsViewController::setStatusDownloading(int tag)
{
    m_status = 1;
    // The spinner has to be running before updateControls, which takes isAnimating as the sign
    // that a request is under way.
    if (auto* activity = activityFor(tag)) {
        activity->setHidden(false);
        activity->startAnimating();
    }
    if (auto* control = switchFor(tag))
        control->setHidden(true);
    updateControls();
}

void LocationSettingsViewController::setStatusCompleted(int tag)
{
    // A failed request is not shown and nothing is undone.
    m_status = 3;
    if (auto* activity = activityFor(tag)) {
        activity->stopAnimating();
        activity->setHidden(true);
    }
    // The switch is shown again before updateControls, because a hidden badge switch counts there
    // as off.
    if (auto* control = switchFor(tag))
        control->setHidden(false);
    updateControls();
}

void LocationSettingsViewController::updateControls()
{
    bool badgeBusy = spinning(m_badgeActivity.get());
    bool negativeBusy = spinning(m_negativeActivity.get());
    bool pushBusy = spinning(m_pushActivity.get());
    for (zx::View* label :
        { static_cast<zx::View*>(m_negativeLabel.get()), static_cast<zx::View*>(m_negativeInfo.get()) }) {
        if (label)
            label->setHidden(false);
    }
    if (m_negativeSwitch)
        m_negativeSwitch->setHidden(negativeBusy);
    // Negative values matter only while the badge is on. During the badge's own request its switch
    // is hidden, so this is false and the negative row is greyed out until the request ends.
    bool badgeOn = m_badgeSwitch && m_badgeSwitch->isOn() && !m_badgeSwitch->isHidden();
    for (zx::Label* label : { m_negativeLabel.get(), m_negativeInfo.get() }) {
        if (label)
            label->setEnabled(badgeOn);
    }
    if (m_negativeLabel) {
        m_negativeLabel->setText(translated("Negative values"));
        SettingsListCells::fitWidth(*m_negativeLabel);
    }
    if (m_badgeLabel) {
        m_badgeLabel->setText(translated("Home screen badge"));
        SettingsListCells::fitWidth(*m_badgeLabel);
    }
    if (m_pushLabel) {
        // Only the second word is translated; "Push" stays as it is in every language.
        m_pushLabel->setText(zx::format("%@ %@", "Push", SettingsListCells::capitalizedWords(translated("Alerts"))));
        SettingsListCells::fitWidth(*m_pushLabel);
    }
    if (m_negativeInfo) {
        // The explanation follows the switch: on, it says how negative numbers appear; off, why
        // they don't.
        m_negativeInfo->setText(m_negativeSwitch && m_negativeSwitch->isOn()
                ? translated("Negative numbers will be displayed as positive")
                : translated("Apple's badge system doesn't support zero and negative numbers"));
        SettingsListCells::fitWidth(*m_negativeInfo);
    }
    // While one registration runs the other switches wait for it.
    bool anyBusy = badgeBusy || negativeBusy || pushBusy;
    // The switch whose request is running is disabled with the others. With the push spinner
    // turning, for example, all three are off, and the negative switch comes back only if the
    // badge is on.
    setEnabled(m_badgeSwitch.get(), !anyBusy && m_locationIndex >= 0);
    setEnabled(m_pushSwitch.get(), !anyBusy);
    setEnabled(m_negativeSwitch.get(), !anyBusy && badgeOn);
    if (view())
        view()->setNeedsDisplay();
}

void LocationSettingsViewController::infoClick()
{
    if (!m_delegate)
        return;
    // A visible push info button marks the U.S. form of the panel, which has more than one setting
    // to explain.
    if (m_infoButtonPush && !m_infoButtonPush->isHidden())
        m_delegate->infoClickMultiple();
    else
        m_delegate->infoClick();
}
