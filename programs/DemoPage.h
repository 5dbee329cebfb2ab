#pragma once

#include "DemoHost.h"

#include "screen-parts/clockStatusNotify.h"

#include "platform/runtime/RunLoop.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

#include <cstdio>

// Prints what a location page reports, one line each, for people and window
// tests; a program that wants more of its reports overrides them.
class DemoStatusPrinter : public clockStatusNotify {
public:
    void statusChanged(int status, const Text& text) override
    {
        std::printf("status %d %s\n", status, text.value_or("").c_str());
        std::fflush(stdout);
    }
    void locationNameChanged(const Text&, const Text&, const Text&, const Text& name, const Text&) override
    {
        std::printf("name %s\n", name.value_or("").c_str());
        std::fflush(stdout);
    }
    void updateCurrentLocationRequest(const Text&) override { }
    void showInfo(int) override { }
    void showNextView(int) override { }
};

// Shows the location page that `create` makes for the key window's bounds,
// reporting to `status`: in a window titled `title`, or as a screenshot once
// it has loaded (after 20 seconds at the most). `status` has to outlive the
// page, which a reload may still hold when this returns. Answers the exit
// status.
template<typename CreatePage>
int showDemoPage(const DemoHost& demo, const char* title, clockStatusNotify& status, CreatePage&& create)
{
    auto window = zx::Window::create(zx::Screen::mainScreen().bounds());
    window->setBackgroundColor(zx::Color::fromRGB8(14, 20, 28));
    auto page = create(window->bounds());
    using Page = typename decltype(page)::element_type;
    page->setStatusDelegate(&status);
    window->addSubview(page);
    window->makeKeyAndVisible();
    page->reloadDataBack();

    if (demo.headless()) {
        zx::RunLoop::main().runUntil([&] { return page->m_esStatus() == Page::kStatusCompleted; }, 20);
        return demo.writeScreenshot(1.5);
    }
    return demo.run(title);
}
