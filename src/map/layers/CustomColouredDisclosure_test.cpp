// The list rows' chevron points onwards in either reading direction.
#include "map/layers/CustomColouredDisclosure.h"

#include "platform/hosts/OffscreenHost.h"
#include "platform/runtime/AppContext.h"
#include "platform/ui/LayoutLoader.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using Direction = zx::LayoutLoader::Direction;

// The mean column of the chevron's ink along its middle row, from 0 (left
// edge of the control) to 1 (right edge): the tip alone crosses that row.
double tipAt(Direction direction)
{
    std::optional<zx::AppContext::Scope> layoutDirection;
    layoutDirection.emplace(zx::AppContext::amended<zx::LayoutLoader::Hooks>(
        [&](zx::LayoutLoader::Hooks& hooks) { hooks.direction = [direction] { return direction; }; }));
    auto window = zx::Window::create({ 0, 0, 60, 60 });
    window->setBackgroundColor(zx::Color::white());
    window->makeKeyAndVisible();
    auto chevron = CustomColouredDisclosure::accessoryWithColor(zx::Color::black());
    chevron->setFrame({ 20, 20, 15, 15 });
    window->addSubview(chevron);
    zx::OffscreenHost host;
    auto image = host.renderFrame();
    layoutDirection.reset();
    if (!image)
        return -1;
    double scale = image->scale();
    int y = int((20 + 7.5) * scale);
    double sum = 0;
    int count = 0;
    for (int x = int(20 * scale); x < int(35 * scale); ++x) {
        if (image->pixel(x, y).r < 0.5) {
            sum += x / scale - 20;
            ++count;
        }
    }
    return count ? sum / count / 15 : -1;
}

TEST(CustomColouredDisclosure, TheChevronPointsTheWayTheScreenReads)
{
    double leftToRight = tipAt(Direction::LeftToRight);
    double rightToLeft = tipAt(Direction::RightToLeft);
    ASSERT_GE(leftToRight, 0);
    ASSERT_GE(rightToLeft, 0);
    EXPECT_GT(leftToRight, 0.6) << "the tip at the right end";
    EXPECT_LT(rightToLeft, 0.4) << "the tip at the left end";
}

} // namespace
