#pragma once

// The side menu in its container over a main screen that records what the
// menu asks of it, on a phone with the manual clock.

#include "app/MainScreenTestSupport.h"
#include "app/SlidingRightVC.h"
#include "app/SlidingRootVC.h"

#include "platform/services/FacebookClient.h"
#include "platform/services/GooglePlusClient.h"
#include "platform/services/SocialComposeSheet.h"
#include "platform/services/VkClient.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/NavigationController.h"

namespace side_menu_test {

using namespace main_screen_test;

class JournalScreen : public ZephyrixClockViewController {
public:
    explicit JournalScreen(std::vector<std::string>& journal)
        : m_journal(journal)
    { }

    void preferencesViewControllerDidFinishWithPage(zx::ViewController* screen, int goPage) override
    {
        m_journal.push_back("page " + std::to_string(goPage));
        ZephyrixClockViewController::preferencesViewControllerDidFinishWithPage(screen, goPage);
    }
    void preferencesViewControllerDidFinish(zx::ViewController* screen) override
    {
        m_journal.push_back("finish");
        ZephyrixClockViewController::preferencesViewControllerDidFinish(screen);
    }
    void performForcedReload(std::function<void()>) override { m_journal.push_back("forced reload"); }
    std::string getWeatherDescription() override { return description; }

    std::string description { "#Weather #Boston >\n\rSunny, 20\u00B0\n\rWind 10 km/h\n\r" };

private:
    std::vector<std::string>& m_journal;
};

class SideMenuTest : public MainScreenTest {
protected:
    void SetUp() override
    {
        MainScreenTest::SetUp();
        zx::FacebookClient::shared().resetForTesting();
        zx::GooglePlusClient::shared().resetForTesting();
        zx::VkClient::shared().resetForTesting();
    }

    void TearDown() override
    {
        closeAlerts();
        menu = nullptr;
        main = nullptr;
        if (window)
            window->setRootViewController(nullptr);
        root.reset();
        zx::FacebookClient::shared().resetForTesting();
        zx::GooglePlusClient::shared().resetForTesting();
        zx::VkClient::shared().resetForTesting();
        MainScreenTest::TearDown();
    }

    // An alert a test left standing holds itself and its window until it is
    // answered: answer it, unheard, so that it goes with the test.
    static void closeAlerts()
    {
        for (auto* shown : zx::Window::windows()) {
            for (const auto& view : std::vector(shown->subviews())) {
                if (auto alert = std::dynamic_pointer_cast<zx::AlertView>(view)) {
                    alert->setDelegate(nullptr);
                    alert->dismissWithClickedButtonIndex(0, false);
                }
            }
        }
    }

    // The container with a journal main screen (recording pages) and its side menu.
    void openMenu()
    {
        root = std::make_shared<SlidingRootVC>([this] {
            auto screen = std::make_shared<JournalScreen>(journal);
            for (int mode = 0; mode < 4; ++mode) {
                screen->setPageFactory(mode, [this](const MainScreenPageRequest& request) {
                    auto page = std::make_shared<RecordingPage>(request);
                    made.push_back(page);
                    return page;
                });
            }
            main = screen.get();
            return screen;
        });
        window->setRootViewController(root);
        frame();
        menu = dynamic_cast<SlidingRightVC*>(root->underRightViewController());
        ASSERT_NE(menu, nullptr);
        menu->loadViewIfNeeded();
    }

    // Slides the panel out and lets the slide finish.
    void reveal()
    {
        root->anchorTopViewTo(zx::SlidingSide::Left);
        // Less than the main screen's wait before it offers to add a first location.
        zx::RunLoop::main().advanceAndRun(0.5);
        frame();
    }

    void settle()
    {
        zx::RunLoop::main().advanceAndRun(1.5);
        frame();
    }

    zx::TableView& table() { return *menu->m_pTableView(); }
    zx::TableViewCell* cell(int section, int row) { return table().cellForRowAtIndexPath({ section, row }); }
    std::vector<std::string> names()
    {
        std::vector<std::string> list;
        for (int i = 0; i < cfg->count(); ++i)
            list.push_back(cfg->getLocation(i)->m_pName().value_or(""));
        return list;
    }
    bool has(const std::string& entry) const
    {
        return std::find(journal.begin(), journal.end(), entry) != journal.end();
    }

    std::vector<std::string> journal;
    std::shared_ptr<SlidingRootVC> root;
    JournalScreen* main { nullptr };
    SlidingRightVC* menu { nullptr };
};

} // namespace side_menu_test
