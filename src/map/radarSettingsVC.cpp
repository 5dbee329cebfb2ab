/*
 * Shows two eqRadarSettings panels, each in a scroll view of its own, stacked in one area below a
 * segmented control. viewDidLoadEx does both the one-time building and every later layout, told
 * apart by its flag, so it can run again whenever the view's size changes. Choosing a segment
 * cross-fades the two scroll views and stores the index in the shared settings. The panels' own
 * values are applied only in done, before the base class ends the screen.
 */
#include "map/radarSettingsVC.h"

#include "map/eqRadarSettings.h"
#include "map/mapCommon.h"

#include "settings-kit/SettingsScreenRegistry.h"

#include "i18n/CTessalyLanguage.h"
#include "settings/cfgService.h"

#include "platform/base/Format.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/views/ScrollView.h"

using namespace map_ui;

radarSettingsVC::radarSettingsVC()
    : PreferencesScreen("radarSettingsVC")
{
    outlet("m_pScrollView", &m_scrollView);
    outlet("m_pScrollViewSatellite", &m_scrollViewSatellite);
    outlet("m_pSegmentedControl", &m_segments);
}

radarSettingsVC::~radarSettingsVC()
{
    // Both panels are null when viewDidLoadEx never got past its outlet check.
    if (m_radar)
        m_radar->removeFromSuperview();
    if (m_satellite)
        m_satellite->removeFromSuperview();
}

void radarSettingsVC::registerScreen()
{
    SettingsScreenRegistry::registerScreen("radarSettingsVC", [](PreferencesViewControllerDelegate* delegate) {
        auto screen = std::make_shared<radarSettingsVC>();
        screen->setDelegate(delegate);
        return std::static_pointer_cast<zx::ViewController>(screen);
    });
}

void radarSettingsVC::viewDidLoad()
{
    viewDidLoadEx(false);
}

void radarSettingsVC::viewDidLayoutSubviews()
{
    PreferencesScreen::viewDidLayoutSubviews();
    viewDidLoadEx(true);
}

void radarSettingsVC::viewDidLoadEx(bool layoutOnly)
{
    // A layout pass must skip the building blocks, or each one would add another pair of panels
    // and another selector action.
    if (!layoutOnly) {
        PreferencesScreen::viewDidLoad();
        setTitle(zx::format("%@ / %@", translated("Radar"), translated("Satellite")));
        addOKButton();
    }
    if (!m_scrollView || !m_scrollViewSatellite || !m_segments)
        return;
    zx::Rect bounds = view()->bounds();
    zx::Rect selector = m_segments->frame();
    // Half the selector's height is left as a gap: one that ends at 50 and is 40 high puts the
    // scroll views at 70.
    double top = selector.maxY() + selector.height() / 2;
    zx::Rect area(bounds.x(), top, bounds.width(), bounds.height() - top);
    m_scrollView->setFrame(area);
    m_scrollViewSatellite->setFrame(area);

    if (!layoutOnly) {
        auto cfg = cfgService::sharedCfgService();
        for (auto* scroll : { m_scrollView.get(), m_scrollViewSatellite.get() }) {
            scroll->setBackgroundColor(zx::Color::clear());
            scroll->setIndicatorStyle(zx::ScrollViewIndicatorStyle::White);
            scroll->setClipsToBounds(true);
            scroll->setScrollEnabled(true);
            scroll->setShowsVerticalScrollIndicator(true);
        }
        // The panels take their size from the scroll views' bounds, so the frames above have to be
        // set first.
        m_radar = std::make_shared<eqRadarSettings>(m_scrollView->bounds(), cfg, eqRadarSettings::kRadar);
        m_scrollView->addSubview(m_radar);
        m_satellite
            = std::make_shared<eqRadarSettings>(m_scrollViewSatellite->bounds(), cfg, eqRadarSettings::kSatellite);
        m_scrollViewSatellite->addSubview(m_satellite);
        m_segments->removeAllSegments();
        m_segments->insertSegmentWithTitle(translated("Radar"), 0);
        m_segments->insertSegmentWithTitle(translated("Satellite"), 1);
        // A stored value other than 1 selects radar; with 5 stored, the call below then finds 0
        // against 5 and saves 0.
        m_segments->setSelectedSegmentIndex(cfg->getRadarSettingsSelection() == 1 ? 1 : 0);
        m_segments->addAction(
            [this](zx::Control&, zx::ControlEvents) { onSegmentChanged(); }, zx::ControlEventValueChanged);
        // Called once by hand so that the opacities match the stored choice from the start.
        onSegmentChanged();
        return;
    }
    // The building pass returns before this loop, so centring and content size come from layout
    // passes.
    for (auto [scroll, panel] : { std::pair { m_scrollView.get(), m_radar.get() },
             std::pair { m_scrollViewSatellite.get(), m_satellite.get() } }) {
        if (!panel)
            continue;
        zx::Rect frame = panel->frame();
        // Centres the panel: 320 wide in a scroll view of 400, it starts at 40.
        frame.origin.x = (scroll->bounds().width() - frame.width()) / 2;
        panel->setFrame(frame);
        scroll->flashScrollIndicators();
        scroll->setContentSize({ frame.width(), 1.5 * view()->bounds().height() });
    }
}

void radarSettingsVC::onSegmentChanged()
{
    if (!m_segments)
        return;
    int selected = m_segments->selectedSegmentIndex();
    zx::View::animateWithDuration(kFadeDuration, 0, zx::ViewAnimationOptionCurveEaseInOut, [this, selected] {
        m_scrollView->setAlpha(selected == 0 ? 1 : 0);
        m_scrollViewSatellite->setAlpha(selected == 1 ? 1 : 0);
    });
    auto cfg = cfgService::sharedCfgService();
    // Preferences are written only when the choice differs from the stored one.
    if (selected != cfg->getRadarSettingsSelection()) {
        cfg->setRadarSettingsSelection(selected);
        cfg->savePrefs();
    }
}

void radarSettingsVC::done()
{
    if (m_radar)
        m_radar->onButtonApply();
    if (m_satellite)
        m_satellite->onButtonApply();
    PreferencesScreen::done();
}

void radarSettingsVC::setupDisplayMode(int orientation)
{
    // Orientations 5 and 6, and values below 1, leave the layout as it is.
    if ((orientation >= 1 && orientation <= 4) || orientation > 6)
        viewDidLoadEx(true);
}
