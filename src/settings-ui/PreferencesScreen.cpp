/*
 * Gives settings screens a shared base: closing through a delegate, an OK button and a single
 * shift of the layout's views below a translucent navigation bar. viewDidLoad() notes the
 * top-level views, and the first viewWillAppear() moves just those. settings() reloads the
 * preferences before handing them out.
 */
#include "settings-ui/PreferencesScreen.h"

#include "settings-ui/SettingsListCells.h"
#include "settings/cfgService.h"

#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"

#include <algorithm>

PreferencesScreen::PreferencesScreen(std::string layoutName)
    : commonView(std::move(layoutName))
{ }

void PreferencesScreen::done()
{
    if (m_delegate)
        m_delegate->preferencesViewControllerDidFinish(this);
}

bool PreferencesScreen::shouldAutorotateToInterfaceOrientation(zx::DeviceProfile::Orientation orientation)
{
    return cfgService::shouldAutorotateToInterfaceOrientation(static_cast<int>(orientation));
}

void PreferencesScreen::viewDidLoad()
{
    // Noted before the base class runs, so views added later keep the place they were given.
    for (auto& child : view()->subviews())
        m_layoutViews.push_back(child.get());
    commonView::viewDidLoad();
}

void PreferencesScreen::viewWillAppear(bool animated)
{
    commonView::viewWillAppear(animated);
    if (m_placedBelowBar)
        return;
    // Set before the attempt and whatever its outcome, because a second pass would add the inset
    // again.
    m_placedBelowBar = true;
    placeBelowBar(*this, m_layoutViews);
}

void PreferencesScreen::placeBelowBar(zx::ViewController& screen, const std::vector<zx::View*>& layoutViews)
{
    auto* navigation = screen.navigationController();
    if (!navigation || navigation->isNavigationBarHidden() || !navigation->navigationBar()->isTranslucent())
        return;
    auto* bar = navigation->navigationBar();
    double inset = bar->frame().maxY();
    if (inset <= 0)
        return;
    for (zx::View* child : layoutViews) {
        if (child->superview() != screen.view())
            continue;
        zx::Rect frame = child->frame();
        frame.origin.y += inset;
        // With an inset of 64, a flexible view 480 points high becomes 416, keeping its bottom
        // edge; a fixed one only moves.
        if (child->autoresizingMask() & zx::AutoresizingFlexibleHeight)
            frame.size.height = std::max(0.0, frame.size.height - inset);
        child->setFrame(frame);
    }
}

void PreferencesScreen::addOKButton()
{
    navigationItem().setRightBarButtonItem(SettingsListCells::okButton([this] { done(); }));
}

cfgService& PreferencesScreen::settings()
{
    auto cfg = cfgService::sharedCfgService();
    cfg->loadPrefs();
    return *cfg;
}
