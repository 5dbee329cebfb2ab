#pragma once

// Shared by the settings screens' tests: a temporary home with the sample
// service, the translator tied to the store, a device and language of the
// test's choice, a window with an offscreen host, and a recording delegate.

#include "settings-kit/PreferencesViewControllerDelegate.h"
#include "settings-ui/PushSettingsUpdate.h"

#include "feeds/PageReloaderTestSupport.h"
#include "i18n/CTessalyLanguage.h"
#include "i18n/TranslatorSettingsBridge.h"
#include "sample-service/SampleService.h"
#include "settings/SettingsResetTestSupport.h"
#include "settings/cfgService.h"
#include "settings/sLocation.h"

#include "i18n/LanguageTestSupport.h"
#include "platform/base/Clock.h"
#include "platform/base/DeviceProfile.h"
#include "platform/base/Format.h"
#include "platform/base/Locale.h"
#include "platform/foundation/TestHome.h"
#include "platform/gfx/TextLayout.h"
#include "platform/hosts/OffscreenHost.h"
#include "platform/runtime/AppContext.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/RunLoop.h"
#include "platform/ui/Button.h"
#include "platform/ui/Control.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutLoader.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "settings/screen/DeviceTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <typeinfo>
#include <vector>

namespace settings_ui_test {

class RecordingPreferences : public PreferencesViewControllerDelegate {
public:
    void preferencesViewControllerDidFinish(zx::ViewController* screen) override { record("finish", screen); }
    void preferencesViewControllerDidFinishWithRestart(zx::ViewController* screen) override
    {
        record("restart", screen);
    }
    void preferencesViewControllerDidFinishEx(zx::ViewController* screen, bool update, int page) override
    {
        record("ex " + std::to_string(update) + " " + std::to_string(page), screen);
    }
    void preferencesViewControllerDidFinishWithPage(zx::ViewController* screen, int page) override
    {
        record("page " + std::to_string(page), screen);
    }
    void preferencesViewControllerDidFinishWithReload(zx::ViewController* screen) override { record("reload", screen); }
    std::vector<std::string> reports;
    std::vector<zx::ViewController*> senders;

private:
    void record(std::string report, zx::ViewController* screen)
    {
        reports.push_back(std::move(report));
        senders.push_back(screen);
    }
};

// Shortens the wait before a push-settings request for one test.
class PushSettingsUpdateDelay {
public:
    explicit PushSettingsUpdateDelay(double seconds)
        : m_context(zx::AppContext::amended<PushSettingsUpdate::Hooks>(
            [seconds](PushSettingsUpdate::Hooks& hooks) { hooks.delaySeconds = seconds; }))
    { }

private:
    zx::AppContext::Scope m_context;
};

struct Language {
    const char* code;
    const char* locale;
};

inline const Language kLanguages[] = { { "en", "en_US" }, { "ru", "ru_RU" }, { "ar", "ar_EG" }, { "ja", "ja_JP" } };

// A screen class and the name its pictures are kept under.
struct Device {
    zx::DeviceProfile::ScreenClass screen;
    const char* name;
};

// Parameterised tests show a device by its name.
inline void PrintTo(const Device& device, std::ostream* out)
{
    *out << device.name;
}

class SettingsScreenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        zx::useProgramTestHome("zx-settings-ui-tests");
        ASSERT_TRUE(service.start());
        ::setenv("ZEPHYRIX_SERVICE_PORT", std::to_string(service.port()).c_str(), 1);
        m_translator.emplace(zx::AppContext::amended([](zx::AppContext& context) {
            connectTranslatorToSettings(context);
            // Screens from layout files read the way the interface language does, as in the program.
            context.hooks<zx::LayoutLoader::Hooks>().direction = [] {
                return CTessalyLanguage::sharedLanguage()->isRTL() ? zx::LayoutLoader::Direction::RightToLeft
                                                                   : zx::LayoutLoader::Direction::LeftToRight;
            };
        }));
        auto cfg = cfgService::sharedCfgService();
        cfg->loadPrefs();
        resetEverySetting(*cfg);
        // Our pages on this machine only (nothing listens there), and links
        // recorded instead of opened in a browser.
        cfg->setTextSetting(Setting::MakerSite, std::string("https://www.zephyrixclock.localhost"));
        zx::Application::shared().setURLLauncher([this](const std::vector<std::string>& argv) {
            openedURLs.push_back(argv.empty() ? std::string() : argv.back());
            return true;
        });
        setLocations({ { "USNY0996", "New York" } });
        useLanguage(kLanguages[0]);
        useDevice(zx::DeviceProfile::ScreenClass::Phone4_7);
    }

    void TearDown() override
    {
        // A push-settings update still waiting would send its request to the next test's service.
        pumpUntil([] { return PushSettingsUpdate::runningCount() == 0; }, 30);
        zx::RunLoop::main().runUntilIdle();
        if (window) {
            window->setRootViewController(nullptr);
            window->setHidden(true);
        }
        zx::RunLoop::main().runUntilIdle();
        locale.reset();
        zx::DeviceProfile::setCurrent(zx::DeviceProfile(zx::DeviceProfile::ScreenClass::Phone4_7));
        cfgService::resetDeviceCaches();
        zx::Screen::mainScreen().refresh();
        zx::Application::shared().setURLLauncher(nullptr);
        waitForPageReloads();
        service.stop();
        ::unsetenv("ZEPHYRIX_SERVICE_PORT");
    }

    // The language with the locale that goes with it, for this test only.
    void useLanguage(const Language& language)
    {
        ::useLanguage(language.code, language.locale);
        locale.reset();
        locale.emplace(language.locale, std::vector<std::string> { language.code });
    }

    void setLocations(const std::vector<std::pair<std::string, std::string>>& locations)
    {
        auto cfg = cfgService::sharedCfgService();
        cfg->loadPrefs();
        while (cfg->count() > 0)
            cfg->deleteLocation(0);
        for (auto& [code, name] : locations)
            cfg->addLocation(sLocation::init(code, name));
        cfg->savePrefs();
    }

    // Shows the screen as the root of a navigation stack in a new window.
    std::shared_ptr<zx::NavigationController> show(std::shared_ptr<zx::ViewController> screen)
    {
        if (window) {
            window->setRootViewController(nullptr);
            window->setHidden(true);
        }
        window = zx::Window::create(zx::Screen::mainScreen().bounds());
        window->setBackgroundColor(zx::Color(0.2, 0.2, 0.2));
        window->makeKeyAndVisible();
        auto navigation = std::make_shared<zx::NavigationController>(std::move(screen));
        window->setRootViewController(navigation);
        settle();
        return navigation;
    }

    // Lets the animations of a push or pop finish.
    void settle(double seconds = 0.7)
    {
        const double frameTime = 1.0 / 30;
        host.renderFrame();
        for (double t = 0; t < seconds; t += frameTime) {
            zx::RunLoop::main().advanceAndRun(frameTime);
            host.renderFrame();
        }
    }

    // Pumps the real main loop until done() or the time is up.
    static bool pumpUntil(const std::function<bool()>& done, double seconds = 10)
    {
        return zx::RunLoop::main().runUntil(done, seconds);
    }

    static std::string pngPath(const std::string& name)
    {
        auto folder = std::filesystem::path(ZX_BINARY_DIR) / "settings-screens";
        std::filesystem::create_directories(folder);
        return (folder / name).string();
    }

    // Every shown label's text fits its label at the size it is drawn at, has
    // a glyph for every character, lies inside the screen and overlaps no
    // other text; the problems found, one line each.
    std::vector<std::string> textProblems(zx::View* root)
    {
        std::vector<std::string> problems;
        std::vector<std::pair<zx::Rect, std::string>> texts;
        collectTextProblems(root, problems, texts);
        for (size_t i = 0; i < texts.size(); ++i) {
            for (size_t j = i + 1; j < texts.size(); ++j) {
                zx::Rect overlap = texts[i].first.intersection(texts[j].first);
                if (!overlap.isEmpty() && overlap.size.width > 2 && overlap.size.height > 2)
                    problems.push_back("overlap: " + texts[i].second + " / " + texts[j].second);
            }
        }
        return problems;
    }

    // Where the label's text is drawn, in window coordinates, as measured
    // from its text, font, lines and alignment.
    static zx::Rect measuredTextRect(const zx::Label& label)
    {
        zx::Rect bounds = label.bounds();
        zx::Size needed = measuredTextSize(label);
        double width = std::min(needed.width, bounds.size.width);
        double height = std::min(needed.height, bounds.size.height);
        double x = 0;
        auto alignment = label.textAlignment();
        if (alignment == zx::TextAlignment::Natural) {
            zx::TextLayout layout(label.text(), label.font().withSize(label.displayedFontSize()));
            alignment = layout.isRightToLeft() ? zx::TextAlignment::Right : zx::TextAlignment::Left;
        }
        if (alignment == zx::TextAlignment::Right)
            x = bounds.size.width - width;
        else if (alignment == zx::TextAlignment::Center)
            x = (bounds.size.width - width) / 2;
        return label.convertRectToView(zx::Rect(x, (bounds.size.height - height) / 2, width, height), nullptr);
    }

    // Every shown label whose text meets (comes within a point of) a shown
    // control beside it, one line each: the text and the control's frame.
    std::vector<std::string> textsMeetingControls(zx::View* root)
    {
        std::vector<zx::Label*> labels;
        std::vector<zx::Control*> controls;
        collectLabelsAndControls(root, labels, controls);
        std::vector<std::string> meetings;
        for (auto* label : labels) {
            zx::Rect text = measuredTextRect(*label);
            for (auto* control : controls) {
                zx::Rect frame = control->convertRectToView(control->bounds(), nullptr);
                bool sameRow = std::min(text.maxY(), frame.maxY()) - std::max(text.minY(), frame.minY()) > 1;
                bool meets = text.maxX() > frame.minX() - 1 && text.minX() < frame.maxX() + 1;
                if (sameRow && meets)
                    meetings.push_back(label->text() + " / " + describe(*control, frame));
            }
        }
        return meetings;
    }

    // The forecast feed requests the sample service received.
    std::vector<zx::SampleRequest> forecastRequests() const
    {
        std::vector<zx::SampleRequest> list;
        for (auto& request : service.requests()) {
            if (request.path.find("wsiservices.aspx") != std::string::npos)
                list.push_back(request);
        }
        return list;
    }
    size_t forecastRequestCount() const { return forecastRequests().size(); }

    zx::ScopedManualClock clock;
    zx::SampleService service;
    std::optional<zx::ScopedLocale> locale;
    // The interface language from the settings and the layouts' direction
    // that follows it, as the program's wiring gives them.
    std::optional<zx::AppContext::Scope> m_translator;
    std::shared_ptr<zx::Window> window;
    zx::OffscreenHost host;
    RecordingPreferences preferences;
    std::vector<std::string> openedURLs;

private:
    void collectTextProblems(
        zx::View* view, std::vector<std::string>& problems, std::vector<std::pair<zx::Rect, std::string>>& texts)
    {
        if (!view || view->isHidden() || view->alpha() <= 0.01)
            return;
        if (auto* label = dynamic_cast<zx::Label*>(view); label && !label->text().empty())
            checkLabel(*label, problems, texts);
        for (auto& child : view->subviews())
            collectTextProblems(child.get(), problems, texts);
    }

    static void checkLabel(
        zx::Label& label, std::vector<std::string>& problems, std::vector<std::pair<zx::Rect, std::string>>& texts)
    {
        zx::Rect bounds = label.bounds();
        const std::string& text = label.text();
        auto font = label.font().withSize(label.displayedFontSize());
        zx::TextLayout layout(text, font);
        if (layout.unknownGlyphCount() > 0)
            problems.push_back("missing glyphs: " + text);
        zx::Size needed = measuredTextSize(label);
        if (needed.width > bounds.size.width + 1 || needed.height > bounds.size.height + 1)
            problems.push_back("cut: " + text);
        zx::Rect inWindow = measuredTextRect(label);
        zx::Rect screen = zx::Screen::mainScreen().bounds();
        if (inWindow.origin.x < -1 || inWindow.maxX() > screen.size.width + 1)
            problems.push_back("outside: " + text);
        texts.emplace_back(inWindow, text);
    }

    static zx::Size measuredTextSize(const zx::Label& label)
    {
        auto font = label.font().withSize(label.displayedFontSize());
        if (label.numberOfLines() == 1)
            return zx::TextLayout::measure(label.text(), font);
        return zx::TextLayout::measure(
            label.text(), font, label.bounds().size.width, zx::LineBreakMode::WordWrap, label.numberOfLines());
    }

    static void collectLabelsAndControls(
        zx::View* view, std::vector<zx::Label*>& labels, std::vector<zx::Control*>& controls)
    {
        if (!view || view->isHidden() || view->alpha() <= 0.01)
            return;
        if (auto* control = dynamic_cast<zx::Control*>(view)) {
            // The titles and parts a control draws inside itself are its own.
            controls.push_back(control);
            return;
        }
        if (auto* label = dynamic_cast<zx::Label*>(view); label && !label->text().empty())
            labels.push_back(label);
        for (auto& child : view->subviews())
            collectLabelsAndControls(child.get(), labels, controls);
    }

    static std::string describe(zx::Control& control, const zx::Rect& frame)
    {
        std::string name = typeid(control).name();
        if (auto* button = dynamic_cast<zx::Button*>(&control))
            name = "button \"" + button->currentTitle() + "\"";
        return zx::format(
            "%@ at [%d %d %d %d]", name, int(frame.x()), int(frame.y()), int(frame.width()), int(frame.height()));
    }
};

} // namespace settings_ui_test
