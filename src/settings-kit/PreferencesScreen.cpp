/*
 * Runs a settings screen made from a layout file, with its controls bound to the shared settings
 * store. Loading records the layout's own views, the first appearance moves them below a
 * translucent bar, and once the screen is shown its title is fitted, if need be by blanking the
 * back title of the screen beneath. Leaving the screen gives that title back.
 */
#include "settings-kit/PreferencesScreen.h"

#include "settings-kit/BoundSettingsStore.h"
#include "settings-kit/SettingsListCells.h"
#include "settings/cfgService.h"

#include "platform/gfx/TextLayout.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"

#include <algorithm>

PreferencesScreen::PreferencesScreen(std::string layoutName)
    : commonView(std::move(layoutName))
{
    layoutConnections().settingBindings().setStore(BoundSettingsStore::shared());
}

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
    // Recorded before the base class runs, so views added from then on are not moved later. The
    // pointers do not own the views, which must still exist at the first appearance.
    for (auto& child : view()->subviews())
        m_layoutViews.push_back(child.get());
    commonView::viewDidLoad();
}

void PreferencesScreen::viewWillAppear(bool animated)
{
    commonView::viewWillAppear(animated);
    // Opened on its own, the screen has no back button: "OK" is its way out.
    if (m_openedAlone && navigationItem().rightBarButtonItems().empty()
        && navigationItem().leftBarButtonItems().empty())
        addOKButton();
    // The move adds to the present frames, so a second one would push the views down by another
    // bar height.
    if (m_placedBelowBar)
        return;
    m_placedBelowBar = true;
    placeBelowBar(*this, m_layoutViews);
}

void PreferencesScreen::viewDidAppear(bool animated)
{
    commonView::viewDidAppear(animated);
    fitTitleToBar();
}

void PreferencesScreen::viewWillDisappear(bool animated)
{
    commonView::viewWillDisappear(animated);
    restoreBackButtonTitle();
}

void PreferencesScreen::fitTitleToBar()
{
    auto* navigation = navigationController();
    auto* bar = navigation ? navigation->navigationBar() : nullptr;
    if (!bar || bar->topItem() != &navigationItem() || title().empty())
        return;
    // Undo an earlier shortening first, or the blank title would be kept as the one to restore.
    restoreBackButtonTitle();
    // The bar finds the title's place beside the back button and the items,
    // whichever side they stand on; it fits when it stands there at full size.
    auto fits = [&] {
        bar->setNeedsLayout();
        bar->layoutIfNeeded();
        auto placement = bar->titlePlacement();
        return !placement.truncated && placement.fontSize >= bar->titleFont().pointSize();
    };
    if (fits())
        return;
    const auto& stack = navigation->viewControllers();
    auto self = std::find_if(stack.begin(), stack.end(), [this](const auto& screen) { return screen.get() == this; });
    // The first screen of the stack has nothing beneath it whose title could be shortened.
    if (self != stack.begin() && self != stack.end()) {
        auto below = *(self - 1);
        m_shortenedBack = below;
        m_keptBackTitle = below->navigationItem().backButtonTitle();
        // A blank word: the bar shows the arrow alone.
        below->navigationItem().setBackButtonTitle(" ");
        bar->itemsChanged();
        bar->setNeedsDisplay();
        // Called for its layout pass; the result no longer matters.
        fits();
    }
    // A title that still does not fit is set smaller, then cut, by the bar.
}

void PreferencesScreen::restoreBackButtonTitle()
{
    auto below = m_shortenedBack.lock();
    // Forgetting the screen makes a second call harmless. If it is already gone, there is nothing
    // to restore.
    m_shortenedBack.reset();
    if (!below)
        return;
    below->navigationItem().setBackButtonTitle(m_keptBackTitle);
    if (auto* navigation = navigationController())
        if (auto* bar = navigation->navigationBar())
            bar->itemsChanged();
}

// With a bar ending at 64, a view at 0 with a height of 480 moves to 64. If its height is flexible
// it shrinks to 416 and keeps its bottom edge; otherwise it keeps its height.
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
