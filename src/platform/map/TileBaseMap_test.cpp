/*
 * Runs a map view against a local HTTP server and judges it by the colours of rendered pixels.
 * Held answers first show the offline map, then released tiles must cover the view and cause no
 * further requests. After that the satellite and hybrid types are checked with tiles of another
 * colour, and last a template that gets only 404 answers must bring the offline map back. The
 * steps build on each other: the request count of the first full view later tells how many failing
 * requests to wait for.
 */
#include "platform/map/MapTestSupport.h"
#include "platform/map/MapView.h"
#include "platform/map/OfflineBaseMap.h"

#include "sample-service/SampleHttpServer.h"

#include <platform/base/Clock.h>
#include <platform/gfx/Image.h>
#include <platform/runtime/RunLoop.h>
#include <platform/hosts/OffscreenHost.h>
#include <platform/ui/Screen.h>
#include <platform/ui/Window.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <thread>
#include <unistd.h>

using namespace zx;

namespace {

using maptest::near;

TEST(TileBaseMapTest, TilesComeFromTheServerAndTheOfflineMapFillsTheGaps)
{
    // The process id in the name keeps test processes that run side by side out of each other's
    // directory.
    auto home = std::filesystem::temp_directory_path() / ("zx-tiles-" + std::to_string(getpid()));
    setenv("ZEPHYRIX_HOME", home.c_str(), 1);
    std::string tile = Image::filled(Size(256, 256), 1, Color(1, 0, 1))->pngData();
    std::string imagery = Image::filled(Size(256, 256), 1, Color(0, 0.5, 0))->pngData();
    std::atomic<int> served { 0 };
    // The server holds its answers until the map has been seen without tiles.
    std::atomic<bool> holding { true };
    // The handler runs on another thread than the test, which goes on while answers are held; the
    // shared counter and flag are therefore atomic.
    SampleHttpServer server([&](SampleHttpExchange& exchange) {
        ++served;
        while (holding.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (exchange.target.find("/missing/") != std::string::npos)
            exchange.respond(404, "text/plain", "no such tile");
        else if (exchange.target.find("/imagery/") != std::string::npos)
            exchange.respond(200, "image/png", imagery);
        else
            exchange.respond(200, "image/png", tile);
    });
    // Port 0 lets the system choose a free port, and the one returned goes into the URLs.
    int port = server.start(0);
    ASSERT_GT(port, 0);
    std::string base = "http://127.0.0.1:" + std::to_string(port);

    {
        // This block destroys the map and its window before the server stops and the directory is
        // removed.
        ScopedManualClock clock;
        auto window = Window::create(Screen::mainScreen().bounds());
        auto map = std::make_shared<MapView>(Rect(0, 0, 320, 480));
        window->addSubview(map);
        window->makeKeyAndVisible();
        OffscreenHost host;
        map->setRegion({ { 45, 10 }, { 20, 20 } });
        // Renders a new frame before it reads the pixel, and since drawing is what requests absent
        // tiles, each call also drives the loading. The view's points are scaled to pixels: at
        // scale 2, point (10, 20) reads pixel (20, 40).
        auto colorAt = [&](const LocationCoordinate2D& coordinate) {
            auto image = host.renderFrame();
            Point p = map->convertCoordinateToPoint(coordinate, nullptr);
            double s = Screen::mainScreen().scale();
            return image->pixel(int(p.x * s), int(p.y * s));
        };

        map->setTileURLTemplate(base + "/tiles/{z}/{x}/{y}.png");
        EXPECT_EQ(map->tileURLTemplate(), base + "/tiles/{z}/{x}/{y}.png");
        EXPECT_TRUE(near(colorAt({ 46.3, 11.3 }), OfflineBaseMap::kLandColor)) << "offline until the tiles arrive";
        holding = false;
        // The queue asks for the tiles a few at a time: wait for the corners of
        // the view as well.
        ASSERT_TRUE(RunLoop::main().runUntil(
            [&] {
                // The region reaches about from latitude 35 to 55 and longitude 0 to 20, so the
                // last four points lie just inside its corners.
                for (LocationCoordinate2D c : { LocationCoordinate2D { 46.3, 11.3 }, { 37, 2 }, { 37, 18 }, { 53, 2 },
                         { 53, 18 } })
                    if (!near(colorAt(c), Color(1, 0, 1)))
                        return false;
                return true;
            },
            10));
        // Then until no tile has been asked for during half a second of frames.
        int seen = -1;
        // Measured in real time, since the server's answers do not follow the manual clock.
        auto since = std::chrono::steady_clock::now();
        ASSERT_TRUE(RunLoop::main().runUntil(
            [&] {
                host.renderFrame();
                auto now = std::chrono::steady_clock::now();
                // Each newly served request starts the half second afresh. seen begins at -1, so
                // the first pass records the count even if it is 0.
                if (served.load() != seen) {
                    seen = served.load();
                    since = now;
                }
                return now - since > std::chrono::milliseconds(500);
            },
            10));
        int requests = served.load();
        EXPECT_GT(requests, 0);
        for (int frame = 0; frame < 5; ++frame)
            host.renderFrame();
        EXPECT_EQ(served.load(), requests) << "arrived tiles are not asked for again";

        // Each map type has its own server; hybrid without one shows the satellite tiles.
        map->setTileURLTemplate(base + "/imagery/{z}/{x}/{y}.png", MapType::Satellite);
        EXPECT_EQ(map->tileURLTemplate(MapType::Satellite), base + "/imagery/{z}/{x}/{y}.png");
        EXPECT_EQ(map->tileURLTemplate(MapType::Hybrid), "");
        EXPECT_TRUE(near(colorAt({ 46.3, 11.3 }), Color(1, 0, 1))) << "the standard map keeps its own tiles";
        map->setMapType(MapType::Satellite);
        // The satellite tiles have to load after the switch, so the colour is waited for. Hybrid
        // is then checked without waiting, as it uses the tiles loaded here.
        ASSERT_TRUE(RunLoop::main().runUntil([&] { return near(colorAt({ 46.3, 11.3 }), Color(0, 0.5, 0)); }, 10));
        map->setMapType(MapType::Hybrid);
        EXPECT_TRUE(near(colorAt({ 46.3, 11.3 }), Color(0, 0.5, 0)));
        map->setMapType(MapType::Standard);
        int sofar = served.load();

        map->setTileURLTemplate(base + "/missing/{z}/{x}/{y}.png");
        // The colour is not used; the call renders a frame, which makes the map request tiles from
        // the new template.
        colorAt({ 46.3, 11.3 });
        RunLoop::main().runUntil([&] { return served.load() >= sofar + requests; }, 10);
        // served goes up before the answer is sent, so the last 404 answers need a little more
        // time to reach the map.
        RunLoop::main().runFor(0.2);
        // One land and one sea point show that the offline map itself is back, not just a plain
        // colour.
        EXPECT_TRUE(near(colorAt({ 46.3, 11.3 }), OfflineBaseMap::kLandColor));
        EXPECT_TRUE(near(colorAt({ 40.5, 5.3 }), OfflineBaseMap::kSeaColor));
        RunLoop::main().reset();
    }
    server.stop();
    unsetenv("ZEPHYRIX_HOME");
    std::filesystem::remove_all(home);
}

} // namespace
