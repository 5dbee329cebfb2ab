// Pages of the shared controls. The first ("overview") shows a blurred panel
// over colour bands, page dots, badges, an arc label and an open popover, side
// by side (the alert dialog has a page of its own); the others show one
// control each. In a window, the arrows at
// the bottom turn the pages. Options:
//   --page <name>        start at (or, headless, write) that page
//   --png <file>         write the page as a PNG instead of opening a window
//   --png-dir <folder>   write every page as <folder>/<name>.png
//   --time <seconds>     how long each page runs before its PNG is taken

#include "DemoScreenshot.h"
#include "GalleryPage.h"
#include "GalleryPagesA.h"
#include "GalleryPagesB.h"
#include "controls/BTBlurredView.h"
#include "controls/KVPopoverController.h"
#include "controls/PipBadge.h"
#include "controls/UIRadialLabel.h"
#include "controls/customPageControl.h"

#include "platform/base/Clock.h"
#include "platform/hosts/OffscreenHost.h"
#include "platform/hosts/SdlHost.h"
#include "platform/runtime/ProcessSetup.h"
#include "platform/runtime/ProgramOptions.h"
#include "platform/runtime/RunLoop.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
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
        small->setFrame(Rect(Point(44, 290), small->frame().size));
        root->addSubview(small);

        // The arc label stands below the popover, clear of the other controls,
        // in one colour band. Its glyphs step along the rim as well as turning
        // round it, so the run leans to the left of its circle: the box is as
        // wide as the page and the circle moved right by that lean, so that
        // the whole run lies inside the box.
        auto arc = std::make_shared<UIRadialLabel>(Rect(0, 360, b.width(), 140));
        arc->setFont(Font("Helvetica", 16));
        arc->setRadius(90);
        arc->setStartAngle(std::numbers::pi / 2);
        arc->setShiftH(32);
        arc->setShiftV(-30);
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
    }

    void viewDidDisappear(bool) override
    {
        if (m_popover)
            m_popover->dismissPopoverAnimated(false);
    }

    void pageControlPageDidChange(customPageControl&) override { }

private:
    std::shared_ptr<BTBlurredView> m_panel;
    std::shared_ptr<customPageControl> m_dots;
    std::unique_ptr<KVPopoverController> m_popover;
    Rect m_anchor;
};

GalleryPages allPages()
{
    GalleryPages pages;
    pages.push_back({ "overview", [] { return std::make_shared<GalleryController>(); } });
    addGalleryPagesA(pages);
    addGalleryPagesB(pages);
    return pages;
}

// A strip at the bottom of the screen, above the pages, that turns them.
class PageTurner {
public:
    PageTurner(std::shared_ptr<Window> pageWindow, GalleryPages pages, size_t first)
        : m_pageWindow(std::move(pageWindow))
        , m_pages(std::move(pages))
    {
        Rect b = Screen::mainScreen().bounds();
        m_window = Window::create(Rect(0, b.height() - 36, b.width(), 36));
        m_window->setWindowLevel(Window::levelStatusBar);
        m_window->setBackgroundColor(Color::black().withAlpha(0.6));
        m_title = Label::create(Rect(50, 0, b.width() - 100, 36));
        m_title->setTextColor(Color::white());
        m_title->setTextAlignment(TextAlignment::Center);
        m_window->addSubview(m_title);
        addArrow("<", Rect(0, 0, 50, 36), -1);
        addArrow(">", Rect(b.width() - 50, 0, 50, 36), 1);
        m_window->setHidden(false);
        show(first);
    }

    void show(size_t index)
    {
        m_index = index % m_pages.size();
        m_pageWindow->setRootViewController(m_pages[m_index].make());
        m_title->setText(m_pages[m_index].name);
    }

private:
    void addArrow(const std::string& title, const Rect& frame, int step)
    {
        auto button = Button::create(ButtonType::Custom, frame);
        button->setTitle(title);
        button->setTitleColor(Color::white());
        button->addAction([this, step](Control&, ControlEvents) { show(m_index + m_pages.size() + step); },
            ControlEventTouchUpInside);
        m_window->addSubview(button);
    }

    std::shared_ptr<Window> m_pageWindow;
    GalleryPages m_pages;
    size_t m_index { 0 };
    std::shared_ptr<Window> m_window;
    std::shared_ptr<Label> m_title;
};

const zx::ProgramOptions kOptions("zx-gallery",
    "zx-gallery [--page NAME] [--png FILE | --png-dir FOLDER] [--time SECONDS]",
    "Pages of the shared controls; in a window the arrows at the bottom turn the pages.\n\n  --page NAME        start "
    "at (or, headless, write) that page\n  --png FILE         write the page as a PNG instead of opening a window\n  "
    "--png-dir FOLDER   write every page as FOLDER/NAME.png\n  --time SECONDS     how far animations have run in the "
    "pictures");

}

int main(int argc, char** argv)
{
    zx::ProcessSetup::prepare();
    if (auto answered = kOptions.answerStandard(argc, argv))
        return *answered;
    std::string png;
    std::string pngDir;
    std::string pageName = "overview";
    double time = 1.0;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--png") && i + 1 < argc)
            png = argv[++i];
        else if (!std::strcmp(argv[i], "--png-dir") && i + 1 < argc)
            pngDir = argv[++i];
        else if (!std::strcmp(argv[i], "--page") && i + 1 < argc)
            pageName = argv[++i];
        else if (!std::strcmp(argv[i], "--time") && i + 1 < argc)
            time = std::atof(argv[++i]);
        else
            return kOptions.refuseArgument(argv[i]);
    }
    GalleryPages pages = allPages();
    size_t first = pages.size();
    for (size_t i = 0; i < pages.size(); ++i) {
        if (pages[i].name == pageName)
            first = i;
    }
    if (first == pages.size()) {
        std::fprintf(stderr, "zx-gallery: no page named %s\n", pageName.c_str());
        return 2;
    }
    bool headless = !png.empty() || !pngDir.empty() || !SdlHost::isDisplayAvailable();
    if (headless && png.empty() && pngDir.empty())
        png = "zx-gallery.png";

    std::unique_ptr<ScopedManualClock> clock;
    if (headless)
        clock = std::make_unique<ScopedManualClock>();

    auto window = Window::create(Screen::mainScreen().bounds());
    window->makeKeyAndVisible();

    if (!pngDir.empty()) {
        std::filesystem::create_directories(pngDir);
        for (const GalleryPage& page : pages) {
            window->setRootViewController(page.make());
            std::string file = (std::filesystem::path(pngDir) / (page.name + ".png")).string();
            if (int status = writeDemoScreenshot("zx-gallery", file, time))
                return status;
        }
        window->setRootViewController(nullptr);
        return 0;
    }
    if (headless) {
        window->setRootViewController(pages[first].make());
        return writeDemoScreenshot("zx-gallery", png, time);
    }

    PageTurner turner(window, pages, first);
    SdlHost host;
    if (!host.open("Zephyrix controls gallery")) {
        std::fprintf(stderr, "zx-gallery: no window could be opened\n");
        return 1;
    }
    return host.run();
}
