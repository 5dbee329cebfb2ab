// Also built with ThreadSanitizer as zx_map_layers_tsan_tests: the alert
// overlay is drawn on several drawing threads while the main thread moves
// the tap point and reads the hits.

#include "map/layers/HazardMapView.h"
#include "map/layers/HazardOverlay.h"
#include "map/layers/HazardTestSupport.h"
#include "map/layers/LayersTestHome.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cairo.h>
#include <thread>

using layerstest::alertArea;
using layerstest::alertFeed;
using layerstest::trackPointXml;

namespace {

std::string grid()
{
    // Eight areas in a row and a storm along them.
    std::string alerts, storm;
    for (int k = 0; k < 8; ++k) {
        int west = -120 + 5 * k;
        alerts += alertArea(k + 1,
            "40," + std::to_string(west) + " 40," + std::to_string(west + 4) + " 35," + std::to_string(west + 4)
                + " 35," + std::to_string(west));
        storm += trackPointXml(30 + k, west, k < 4 ? 0 : 2, 60 + 20 * k, "2026-12-13T10:00:00");
    }
    return alerts + alertArea(20, "", "FF0000", "<track>" + storm + "</track>");
}

} // namespace

#if defined(__SANITIZE_THREAD__)
// The drawing and text libraries below are not instrumented: their own
// atomics, locks and one-time set-up look like races to the sanitizer.
extern "C" const char* __tsan_default_options()
{
    return "halt_on_error=1";
}
extern "C" const char* __tsan_default_suppressions()
{
    return "race:libcairo.so\nrace:libpixman-1.so\nrace:libfontconfig.so\nrace:libpango\nrace:libglib-2.0.so\n"
           "race:libgobject-2.0.so\nrace:libharfbuzz.so\nrace:libfreetype.so\ncalled_from_lib:libfontconfig.so\n"
           "mutex:libpangoft2-1.0.so\nmutex:libpango\nmutex:libglib-2.0.so\nmutex:libfontconfig.so\n"
           "deadlock:libpango\n";
}
#endif

TEST(HazardConcurrency, HitSetStaysWholeUnderConcurrentDraws)
{
    auto overlay = std::make_shared<HazardOverlay>();
    overlay->load(alertFeed(grid()).get(), 60, false);
    HazardMapView view(overlay);
    // Every draw hits from the start: a tap in the first area, the second
    // highlighted, and the storm labelled on the drawing threads.
    view.setTapCoordinate({ 37.5, -117.5 });
    view.setActiveKeys({ 1, 8 });
    zx::MapPoint a = zx::mapPointForCoordinate({ 45, -125 });
    zx::MapPoint b = zx::mapPointForCoordinate({ 25, -75 });
    zx::MapRect area = zx::mapRectMake(a.x, a.y, b.x - a.x, b.y - a.y);
    double zoomScale = 256 / area.width();

    std::atomic<int> running { 4 };
    std::vector<std::thread> drawers;
    for (int t = 0; t < 4; ++t) {
        drawers.emplace_back([&, t] {
            cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 64, 64);
            for (int round = 0; round < (t % 2 == 0 ? 200 : 20); ++round) {
                if (t % 2 == 0) {
                    view.drawMapRect(area, zoomScale, nullptr);
                } else {
                    zx::GraphicsContext context(surface);
                    context.scale(64 / area.width(), 64 / area.width());
                    context.translate(-area.minX() + overlay->boundingMapRect().minX(), 0);
                    view.drawMapRect(area, zoomScale, context);
                }
            }
            cairo_surface_destroy(surface);
            --running;
        });
    }
    std::size_t seen = 0;
    for (int round = 0; round < 400 && running > 0; ++round) {
        seen = std::max(seen, overlay->getHits().size());
        if (round % 20 == 19) {
            view.setTapCoordinate({ 37.5, -117.5 + 5 * (round % 8) });
            view.setActiveKeys({ round % 8, 8 });
        }
        std::this_thread::yield();
    }
    for (auto& drawer : drawers)
        drawer.join();

    // Settled: one tap, one draw, the tapped area and the highlight.
    view.setTapCoordinate({ 37.5, -117.5 });
    view.setActiveKeys({ 3 });
    view.drawMapRect(area, zoomScale, nullptr);
    auto hits = overlay->getHits();
    std::sort(hits.begin(), hits.end());
    EXPECT_EQ(hits, (std::vector<int32_t> { 0, 3 }));
    EXPECT_LE(seen, 2u);
}
