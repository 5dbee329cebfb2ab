#pragma once

#include "settings-kit/PreferencesViewControllerDelegate.h"
#include "settings-kit/commonView.h"

#include <memory>
#include <string>
#include <vector>

class cfgService;

// What every settings screen opened from the options list shares: the
// delegate it reports its closing to (the opener's, not owned), the "OK"
// button whose `done` reports it, and the store's rotation rule.
class PreferencesScreen : public commonView {
public:
    explicit PreferencesScreen(std::string layoutName);

    PreferencesViewControllerDelegate* delegate() const { return m_delegate; }
    void setDelegate(PreferencesViewControllerDelegate* delegate) { m_delegate = delegate; }

    // Tells the delegate the screen is finished.
    virtual void done();
    // Shown by its name (from the command line or a link) at the bottom of a
    // stack of its own, with nothing to go back to: a screen without a bar
    // button of its own then closes by "OK".
    void setOpenedAlone(bool alone) { m_openedAlone = alone; }
    bool shouldAutorotateToInterfaceOrientation(zx::DeviceProfile::Orientation orientation) override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // The settings screens' bar is translucent, so their views reach under
    // it: the views of the layout file move down below the bar once (those
    // that stretch with the screen also get shorter), the background stays.
    static void placeBelowBar(zx::ViewController& screen, const std::vector<zx::View*>& layoutViews);

protected:
    // The right bar button "OK" (done style) running `done`.
    void addOKButton();
    // The shared store, loaded.
    cfgService& settings();
    // Shows the title whole on the bar: a title that does not fit beside the
    // back button takes that button's words (the arrow still leads back), and
    // one that still does not fit is set smaller by the bar. Screens that change their
    // title while shown call it again.
    void fitTitleToBar();

private:
    PreferencesViewControllerDelegate* m_delegate { nullptr };
    bool m_openedAlone { false };
    void restoreBackButtonTitle();

    std::vector<zx::View*> m_layoutViews;
    bool m_placedBelowBar { false };
    // The screen below whose back button this one shortened, and its own title for it.
    std::weak_ptr<zx::ViewController> m_shortenedBack;
    std::string m_keptBackTitle;
};
