#include "platform/ui/CoveredPages.h"

#include "platform/base/NoDestructor.h"
#include "platform/ui/Window.h"
#include "platform/views/View.h"

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

namespace zx {

namespace {

    // The pages a screen took off its window, bottom to top (held here,
    // since the window held them alone), and the window's bounds then.
    struct Taken {
        std::vector<std::shared_ptr<View>> pages;
        Rect windowBounds;
    };

    std::map<const View*, Taken>& takenPages()
    {
        static NoDestructor<std::map<const View*, Taken>> taken;
        return *taken;
    }

}

bool CoveredPages::paintsOpaque(const View& view, const Rect& windowBounds)
{
    if (view.isHidden() || view.alpha() < 1)
        return false;
    Rect frame = view.convertRectToView(view.bounds(), nullptr);
    bool covers = frame.minX() <= windowBounds.minX() && frame.minY() <= windowBounds.minY()
        && frame.maxX() >= windowBounds.maxX() && frame.maxY() >= windowBounds.maxY();
    if (!covers)
        return false;
    auto color = view.backgroundColor();
    if (view.isOpaque() || (color && color->a >= 1))
        return true;
    const auto& subviews = view.subviews();
    return std::any_of(
        subviews.begin(), subviews.end(), [&](const auto& sub) { return paintsOpaque(*sub, windowBounds); });
}

bool CoveredPages::holds(const View& view)
{
    if (view.window())
        return false;
    const View* root = &view;
    while (root->superview())
        root = root->superview();
    for (const auto& [screen, taken] : takenPages()) {
        for (const auto& page : taken.pages) {
            if (page.get() == root)
                return true;
        }
    }
    return false;
}

void CoveredPages::coverBy(View& screen)
{
    Window* window = screen.window();
    if (!window || screen.superview() != window || takenPages().count(&screen))
        return;
    // A screen shown without animation is judged as it will be drawn, laid out.
    screen.layoutIfNeeded();
    if (!paintsOpaque(screen, window->bounds()))
        return;
    std::vector<std::shared_ptr<View>> under;
    for (const auto& page : window->subviews()) {
        if (page.get() == &screen)
            break;
        under.push_back(page);
    }
    if (under.empty())
        return;
    for (const auto& page : under)
        page->removeFromSuperview();
    takenPages()[&screen] = { std::move(under), window->bounds() };
}

void CoveredPages::uncover(View& screen)
{
    auto taken = takenPages().find(&screen);
    if (taken == takenPages().end())
        return;
    Taken pages = std::move(taken->second);
    takenPages().erase(taken);
    auto* window = screen.superview();
    if (!window)
        return;
    // Off the window a page did not follow it (a turn of the device): one
    // that filled it fills it again.
    Rect bounds = window->bounds();
    for (size_t i = 0; i < pages.pages.size(); ++i) {
        const auto& page = pages.pages[i];
        if (!(bounds == pages.windowBounds) && page->frame() == pages.windowBounds)
            page->setFrame(bounds);
        window->insertSubviewAtIndex(page, i);
    }
}

}
