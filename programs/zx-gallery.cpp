// A screen of the shared controls: a blurred panel over colour bands, page
// dots, badges, an arc label, an open popover and the alert dialog.
// Run it for a window, or with --png <file> [--time <seconds>] for a screenshot.

#include "DemoScreenshot.h"
#include "controls/BTBlurredView.h"
#include "controls/KVPopoverController.h"
#include "controls/PaneAlertView.h"
#include "controls/PipBadge.h"
#include "controls/UIRadialLabel.h"
#include "controls/customPageControl.h"

#include "platform/base/Clock.h"
#include "platform/runtime/RunLoop.h"
#include "platform/ui/OffscreenHost.h"
#include "platform/ui/Screen.h"
#include "platform/ui/SdlHost.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <numbers>
#include <string>

using namespace zx;

namespace {

class PopoverContent : public ViewController {
public:
    void loadView() override
    {
        auto v = View::create(Rect(0, 0, 180, 90));
        v->setBackgroundColor(Color::fromHex(0x2c3440));
        setView(v);
    }
};

class GalleryController : public ViewController, public PageControlDelegate {
public:
    void loadView() override
    {
        Rect b = Screen::mainScreen().bounds();
        auto root = View::create(b);
        root->setBackgroundColor(Color::white());
        const Color bands[] = { Color::fromHex(0x2f6fb5), Color::fromHex(0xe7a33e), Color::fromHex(0x3c9a5f),
            Color::fromHex(0xb8433c) };
        for (int i = 0; i < 4; ++i) {
            auto band = View::create(Rect(0, i * b.height() / 4, b.width(), b.height() / 4));
            band->setBackgroundColor(bands[i]);
            root->addSubview(band);
        }
        setView(root);

        m_panel = std::make_shared<BTBlurredView>(Rect(20, 60, b.width() - 40, 120), root.get(), Point {});
        root->addSubview(m_panel);

        m_dots = std::make_shared<customPageControl>(Rect(20, 190, b.width() - 40, 24));
        m_dots->setNumberOfPages(6);
        m_dots->setCurrentPage(2);
        m_dots->setDotColorCurrentPage(Color::white());
        m_dots->setDotColorOtherPage(Color::white(1, 0.4));
        m_dots->setDelegate(this);
        root->addSubview(m_dots);

        auto badge = std::make_shared<PipBadge>(
            "23", Color::white(), Color::fromHex(0xd0312d), true, Color::white(), 1.5, true);
        badge->setFrame(Rect(Point(40, 240), badge->frame().size));
        root->addSubview(badge);
        auto small = std::make_shared<PipBadge>("7", Color::black(), Color::white(), false, Color::white(), 1.0, false);
        small->setFrame(Rect(Point(120, 244), small->frame().size));
        root->addSubview(small);

        auto arc = std::make_shared<UIRadialLabel>(Rect(b.width() / 2 - 110, 270, 220, 220));
        arc->setFont(Font("Helvetica", 16));
        arc->setRadius(90);
        arc->setStartAngle(std::numbers::pi / 2);
        arc->setText("SEHGIH ELIT");
        root->addSubview(arc);
        m_anchor = Rect(b.width() - 70, 250, 40, 30);
        auto anchor = View::create(m_anchor);
        anchor->setBackgroundColor(Color::white(1, 0.8));
        root->addSubview(anchor);
    }

    void viewDidAppear(bool) override
    {
        m_popover = std::make_unique<KVPopoverController>(std::make_shared<PopoverContent>());
        m_popover->setContainerViewProperties(KVPopoverController::improvedContainerViewProperties());
        m_popover->presentPopoverFromRect(m_anchor, view(), KVPopoverArrowDirectionAny, false);
        m_dialog
            = std::make_shared<PaneAlertView>("Thank You", "A dialog of our own, on a blurred background.", nullptr);
        m_dialog->setButtonStyle(1);
        m_dialog->addButtonWithTitle("No, Thanks");
        m_dialog->addButtonWithTitle("Rate now!");
        m_dialog->setButtonLayout(1);
        m_dialog->setCancelButtonIndex(0);
        m_dialog->show();
    }

    void pageControlPageDidChange(customPageControl&) override { }

private:
    std::shared_ptr<BTBlurredView> m_panel;
    std::shared_ptr<customPageControl> m_dots;
    std::unique_ptr<KVPopoverController> m_popover;
    std::shared_ptr<PaneAlertView> m_dialog;
    Rect m_anchor;
};

int usage()
{
    std::fprintf(stderr, "usage: zx-gallery [--png <file> [--time <seconds>]]\n");
    return 2;
}

}

int main(int argc, char** argv)
{
    std::string png;
    double time = 1.0;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--png") && i + 1 < argc)
            png = argv[++i];
        else if (!std::strcmp(argv[i], "--time") && i + 1 < argc)
            time = std::atof(argv[++i]);
        else
            return usage();
    }
    bool headless = !png.empty() || !SdlHost::isDisplayAvailable();
    if (headless && png.empty())
        png = "zx-gallery.png";

    std::unique_ptr<ScopedManualClock> clock;
    if (headless)
        clock = std::make_unique<ScopedManualClock>();

    auto window = Window::create(Screen::mainScreen().bounds());
    auto controller = std::make_shared<GalleryController>();
    window->setRootViewController(controller);
    window->makeKeyAndVisible();
    controller->viewDidAppear(false);

    if (headless)
        return writeDemoScreenshot("zx-gallery", png, time);

    SdlHost host;
    if (!host.open("Zephyrix controls gallery")) {
        std::fprintf(stderr, "zx-gallery: no window could be opened\n");
        return 1;
    }
    return host.run();
}
