// The map page in a real window: radar and forecast points of the sample
// service arrive in the background while the wheel zooms and a drag pans.

#include "window-harness/WindowHarness.h"

#include "sample-service/SampleMapLayers.h"
#include "sample-service/SampleRadarImages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <optional>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

using namespace zx;

namespace {

// Radar echoes are saturated greens, yellows and reds; the base map is pale.
bool isEcho(const Rgb& c)
{
    bool green = c.g > 150 && c.r < 140 && c.b < 150;
    bool red = c.r > 200 && c.g < 90;
    return green || red;
}

// The sample service's rain drifts with the hour: the service and the map
// stand at a moment when rain falls over New York and around it, whatever
// the time of the run.
constexpr double kRainyMoment = 1797460200; // 2026-12-16T22:30:00Z

std::unique_ptr<AppWindow> launchRadarMap(WindowHarness& harness, std::vector<std::string> arguments)
{
    harness.service().setFixedTime(kRainyMoment);
    LaunchOptions options { .program = WindowHarness::builtProgram("zx-radarmap"), .arguments = std::move(arguments) };
    options.environment.emplace_back("ZEPHYRIX_TIME", "1797460200");
    return harness.launch(options);
}

double difference(const Screenshot& a, const Screenshot& b, PixelRect rect)
{
    int changed = 0;
    int total = 0;
    for (int y = rect.y; y < rect.y + rect.height; y += 4) {
        for (int x = rect.x; x < rect.x + rect.width; x += 4) {
            ++total;
            changed += !a.pixel(x, y).near(b.pixel(x, y), 30);
        }
    }
    return total ? double(changed) / total : 0;
}

// Where the program says the frame bar's controls lie ("controls play X Y
// point X Y path X0 X1 Y frames N").
struct BarControls {
    int playX { 0 }, playY { 0 }, pointX { 0 }, pointY { 0 }, pathLeft { 0 }, pathRight { 0 }, pathY { 0 },
        frames { 0 };
};

std::optional<BarControls> barControls(const std::string& output)
{
    auto at = output.find("controls play ");
    if (at == std::string::npos || output.find('\n', at) == std::string::npos)
        return std::nullopt;
    BarControls c;
    if (std::sscanf(output.c_str() + at, "controls play %d %d point %d %d path %d %d %d frames %d", &c.playX, &c.playY,
            &c.pointX, &c.pointY, &c.pathLeft, &c.pathRight, &c.pathY, &c.frames)
        != 8)
        return std::nullopt;
    return c;
}

// The frame the bar showed last ("frame N" lines), -1 before any.
int lastFrame(const std::string& output)
{
    int frame = -1;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("frame ", 0) == 0)
            frame = std::atoi(line.c_str() + 6);
    }
    return frame;
}

// The speed stepper's buttons and value as the program last reported them
// ("speed minus X Y plus X Y value N").
struct SpeedStepper {
    int minusX { 0 }, minusY { 0 }, plusX { 0 }, plusY { 0 }, value { 0 };
};

std::optional<SpeedStepper> lastSpeedStepper(const std::string& output)
{
    std::optional<SpeedStepper> found;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        SpeedStepper s;
        if (std::sscanf(line.c_str(), "speed minus %d %d plus %d %d value %d", &s.minusX, &s.minusY, &s.plusX, &s.plusY,
                &s.value)
            == 5)
            found = s;
    }
    return found;
}

// Where the program last said each radar composite's area lies ("area CODE
// LEFT TOP RIGHT BOTTOM", window points).
struct CompositeArea {
    std::string code;
    PixelRect rect;
};

std::vector<CompositeArea> lastAreas(const std::string& output)
{
    std::vector<CompositeArea> areas;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        char code[32] = {};
        int left = 0, top = 0, right = 0, bottom = 0;
        if (std::sscanf(line.c_str(), "area %31s %d %d %d %d", code, &left, &top, &right, &bottom) != 5)
            continue;
        // A composite named again begins the next report.
        if (std::any_of(areas.begin(), areas.end(), [&](const CompositeArea& a) { return a.code == code; }))
            areas.clear();
        areas.push_back({ code, { left, top, right - left, bottom - top } });
    }
    return areas;
}

double mercatorY(double latitude)
{
    return std::log(std::tan(M_PI / 4 + latitude * M_PI / 360));
}

double latitudeForMercatorY(double y)
{
    return (2 * std::atan(std::exp(y)) - M_PI / 2) * 180 / M_PI;
}

// Radar colours are saturated; the land, sea and grid lines are not.
bool saturated(const Rgb& c)
{
    return std::max({ c.r, c.g, c.b }) - std::min({ c.r, c.g, c.b }) > 80;
}

// How much of the rain the service has inside a composite's area, in the
// part `within` of the screen, the screenshot shows (0..1), and at how many
// places it rains there.
std::pair<double, int> rainShown(const Screenshot& shot, const CompositeArea& area, PixelRect within, double moment)
{
    const auto* tile = SampleMapLayers::findTile(area.code, false);
    if (!tile || area.rect.width <= 0 || area.rect.height <= 0)
        return { 0, 0 };
    int left = std::max(area.rect.x, within.x) + 4;
    int top = std::max(area.rect.y, within.y) + 4;
    int right = std::min(area.rect.x + area.rect.width, within.x + within.width) - 4;
    int bottom = std::min(area.rect.y + area.rect.height, within.y + within.height) - 4;
    double north = mercatorY(tile->north), south = mercatorY(tile->south);
    int raining = 0, shown = 0;
    for (int y = top; y < bottom; y += 4) {
        double fy = double(y - area.rect.y) / area.rect.height;
        double latitude = latitudeForMercatorY(north + (south - north) * fy);
        for (int x = left; x < right; x += 4) {
            double fx = double(x - area.rect.x) / area.rect.width;
            double longitude = tile->west + (tile->east - tile->west) * fx;
            if (SampleRadarImages::echoAt(latitude, longitude, moment) < 12)
                continue;
            ++raining;
            bool seen = false;
            for (int dy = -3; dy <= 3 && !seen; ++dy) {
                for (int dx = -3; dx <= 3 && !seen; ++dx)
                    seen = saturated(shot.pixel(x + dx, y + dy));
            }
            shown += seen;
        }
    }
    return { raining ? double(shown) / raining : 0, raining };
}

} // namespace

TEST(RadarMapWindow, ThePlayButtonAnimatesTheRadarAndADragOnTheBarMovesToAFrame)
{
    WindowHarness harness;
    ZX_REQUIRE_WINDOW_HARNESS(harness);
    auto app = launchRadarMap(harness, { "10001", "--layers", "1", "--report" });
    ASSERT_TRUE(app->waitForWindow()) << app->output();
    std::optional<BarControls> bar;
    ASSERT_TRUE(waitUntil([&] { return (bar = barControls(app->output())).has_value(); }, 60)) << app->output();
    ASSERT_GT(bar->frames, 2);
    auto first = app->screenshot();
    ASSERT_TRUE(first);
    PixelRect radar { 20, 80, first->width() - 40, bar->pathY - 60 - 80 };
    bool echoes = false;
    app->waitForScreen(
        [&](const Screenshot& shot) { return shot.fraction(radar, isEcho) > 0.01; }, zx::kWindowWaitSeconds, &echoes);
    ASSERT_TRUE(echoes) << "radar echoes before playing";

    // Playing: the frames follow one another, and the radar area changes with them.
    ASSERT_TRUE(app->click(bar->playX, bar->playY)) << app->output();
    int start = lastFrame(app->output());
    bool playing = waitUntil([&] { return lastFrame(app->output()) != start; }, zx::kWindowWaitSeconds);
    std::string picture = std::string(ZX_BINARY_DIR) + "/map-window-playing.png";
    if (auto shot = app->screenshot())
        shot->save(picture);
    ASSERT_TRUE(playing) << app->output() << " see " << picture;
    int changes = 0;
    auto previous = app->screenshot();
    ASSERT_TRUE(previous);
    for (int i = 0; i < 3; ++i) {
        bool moved = false;
        auto next
            = app->waitForScreen([&](const Screenshot& shot) { return difference(*previous, shot, radar) > 0.001; },
                zx::kWindowWaitSeconds, &moved);
        ASSERT_TRUE(next);
        changes += moved;
        previous = next;
    }
    EXPECT_EQ(changes, 3) << "successive screenshots of the radar differ";

    // Stopped, a drag of the point to the start of the track goes to the first frame.
    // (A pixel beside the first click: a move to where the pointer already is never ends.)
    ASSERT_TRUE(app->click(bar->playX + 2, bar->playY + 1));
    int frame = lastFrame(app->output());
    // Past the track's end: the point stops there, wherever the drag began on it.
    int target = frame == 0 ? bar->pathRight + 30 : bar->pathLeft - 30;
    auto pointNow
        = bar->pathLeft + (bar->pathRight - bar->pathLeft) * std::max(frame, 0) / std::max(bar->frames - 1, 1);
    ASSERT_TRUE(app->drag(pointNow, bar->pointY, target, bar->pointY)) << app->output();
    int wanted = frame == 0 ? bar->frames - 1 : 0;
    EXPECT_TRUE(waitUntil([&] { return lastFrame(app->output()) == wanted; }, zx::kWindowWaitSeconds))
        << "last frame " << lastFrame(app->output()) << " of " << bar->frames << "\n"
        << app->output();
    ASSERT_TRUE(app->close());
    app->waitForExit();
}

TEST(RadarMapWindow, RadarAndPointsLoadWhileTheWheelZoomsAndADragPans)
{
    WindowHarness harness;
    ZX_REQUIRE_WINDOW_HARNESS(harness);
    auto app = launchRadarMap(harness, { "10001", "--layers", "3" });
    ASSERT_TRUE(app->waitForWindow()) << app->output();
    auto first = app->screenshot();
    ASSERT_TRUE(first);
    PixelRect map { 20, 80, first->width() - 40, first->height() - 200 };

    // The wheel zooms in about the pointer at once, whatever is still loading.
    auto before
        = app->waitForScreen([&](const Screenshot& shot) { return shot.varied(map) > 0.02; }, zx::kWindowWaitSeconds);
    ASSERT_TRUE(before);
    ASSERT_TRUE(app->scroll(first->width() / 2, first->height() / 2, 3));
    bool zoomed = false;
    auto afterWheel = app->waitForScreen(
        [&](const Screenshot& shot) { return difference(*before, shot, map) > 0.2; }, zx::kWindowWaitSeconds, &zoomed);
    EXPECT_TRUE(zoomed) << "the wheel moved the map";

    // The radar pictures and the forecast points arrive.
    bool echoes = false;
    auto loaded = app->waitForScreen(
        [&](const Screenshot& shot) { return shot.fraction(map, isEcho) > 0.01; }, zx::kWindowWaitSeconds, &echoes);
    EXPECT_TRUE(echoes) << "radar echoes on the map";

    // A drag pans the map.
    ASSERT_TRUE(loaded);
    // (From beside the wheel's point: a move to where the pointer already is never ends.)
    int x = first->width() / 2 + 30;
    int y = first->height() / 2 + 40;
    ASSERT_TRUE(app->drag(x, y, x - 120, y - 160)) << app->output();
    bool panned = false;
    app->waitForScreen(
        [&](const Screenshot& shot) { return difference(*loaded, shot, map) > 0.2; }, zx::kWindowWaitSeconds, &panned);
    EXPECT_TRUE(panned) << "the drag moved the map";

    ASSERT_TRUE(app->close());
    app->waitForExit();
}

// After zooming out, the radar of the new zoom level covers the whole map
// and not only the area shown before the zoom, within 15 seconds.
TEST(RadarMapWindow, AfterZoomingOutTheRadarCoversTheWholeMap)
{
    WindowHarness harness;
    ZX_REQUIRE_WINDOW_HARNESS(harness);
    auto app = launchRadarMap(harness, { "10001", "--layers", "1" });
    ASSERT_TRUE(app->waitForWindow()) << app->output();
    auto first = app->screenshot();
    ASSERT_TRUE(first);
    PixelRect map { 20, 80, first->width() - 40, first->height() - 200 };
    bool echoes = false;
    auto before = app->waitForScreen(
        [&](const Screenshot& shot) { return shot.fraction(map, isEcho) > 0.01; }, zx::kWindowWaitSeconds, &echoes);
    ASSERT_TRUE(echoes) << "radar echoes before the zoom";

    ASSERT_TRUE(app->scroll(first->width() / 2, first->height() / 2, -3));
    // The map's outer bands lay outside what was shown before the zoom.
    int bandW = map.width / 4;
    int bandH = map.height / 4;
    const PixelRect bands[]
        = { { map.x, map.y, bandW, map.height }, { map.x + map.width - bandW, map.y, bandW, map.height },
              { map.x, map.y, map.width, bandH }, { map.x, map.y + map.height - bandH, map.width, bandH } };
    auto covered = [&](const Screenshot& shot) {
        if (difference(*before, shot, map) < 0.2)
            return false;
        return std::all_of(std::begin(bands), std::end(bands),
            [&](const PixelRect& band) { return shot.fraction(band, isEcho) > 0.01; });
    };
    bool whole = false;
    auto after = app->waitForScreen(covered, zx::kWindowWaitSeconds, &whole);
    std::string picture = std::string(ZX_BINARY_DIR) + "/map-window-zoomed-out.png";
    if (after)
        after->save(picture);
    EXPECT_TRUE(whole) << "radar in every outer band of the map after zooming out; see " << picture;
    ASSERT_TRUE(app->close());
    app->waitForExit();
}

// The chevron at the bar's right end opens its second row while the map
// stands still: the Past/Auto/Future choice (its chosen item in the
// selector's blue) and the speed, not an empty band.
TEST(RadarMapWindow, TheChevronOpensTheBarsTimeChoiceAndSpeed)
{
    WindowHarness harness;
    ZX_REQUIRE_WINDOW_HARNESS(harness);
    auto app = launchRadarMap(harness, { "10001", "--layers", "1", "--report" });
    ASSERT_TRUE(app->waitForWindow()) << app->output();
    std::optional<BarControls> bar;
    ASSERT_TRUE(waitUntil([&] { return (bar = barControls(app->output())).has_value(); }, 60)) << app->output();
    // The chevron lies 7.5 points right of the track, its side the row's
    // height less 24 (16 on the default phone): its middle 15.5 points on.
    int chevronX = bar->pathRight + 15;
    auto selectorBlue = [](const Rgb& c) { return c.r < 30 && c.g > 105 && c.g < 140 && c.b > 230; };
    // The bar grows upwards from where its bottom stands: the second row
    // takes the band of the collapsed row's lower half and a little above.
    PixelRect row { bar->pathLeft - 40, bar->pathY - 20, 110, 30 };
    auto before = app->waitForStill();
    ASSERT_TRUE(before);
    ASSERT_LT(before->fraction(row, selectorBlue), 0.01) << "no time choice before the chevron";

    ASSERT_TRUE(app->click(chevronX, bar->pathY)) << app->output();
    bool opened = false;
    auto shot = app->waitForScreen(
        [&](const Screenshot& s) { return s.fraction(row, selectorBlue) > 0.1; }, zx::kWindowWaitSeconds, &opened);
    ASSERT_TRUE(shot);
    std::string picture = std::string(ZX_BINARY_DIR) + "/map-window-frame-options.png";
    shot->save(picture);
    EXPECT_TRUE(opened) << "the chosen time option shows in the opened row; see " << picture;

    // The speed stepper in the opened row: plus twice, then minus once, each
    // a click on its button; the value in its field follows.
    std::optional<SpeedStepper> speed;
    ASSERT_TRUE(
        waitUntil([&] { return (speed = lastSpeedStepper(app->output())).has_value(); }, zx::kWindowWaitSeconds))
        << app->output();
    int first = speed->value;
    int clicks = 0;
    for (auto [x, y, expected] : { std::tuple { speed->plusX, speed->plusY, first + 1 },
             std::tuple { speed->plusX + 1, speed->plusY, first + 2 },
             std::tuple { speed->minusX, speed->minusY, first + 1 } }) {
        ASSERT_TRUE(app->click(x, y)) << app->output();
        ++clicks;
        EXPECT_TRUE(waitUntil(
            [&] {
                auto now = lastSpeedStepper(app->output());
                return now && now->value == std::clamp(expected, 1, 10);
            },
            zx::kWindowWaitSeconds))
            << "after click " << clicks << "\n"
            << app->output();
    }
    ASSERT_TRUE(app->close());
    app->waitForExit();
}

// Six notches out from New York the map shows whole composites: the radar
// of each one on the map comes in over all of its area there, not only
// over the pieces asked for on the way out.
TEST(RadarMapWindow, AfterADeepZoomOutEachCompositeShowsItsRainOverItsWholeArea)
{
    WindowHarness harness;
    ZX_REQUIRE_WINDOW_HARNESS(harness);
    auto app = launchRadarMap(harness, { "10001", "--layers", "1", "--report" });
    ASSERT_TRUE(app->waitForWindow()) << app->output();
    auto first = app->screenshot();
    ASSERT_TRUE(first);
    PixelRect map { 20, 80, first->width() - 40, first->height() - 200 };
    bool echoes = false;
    app->waitForScreen(
        [&](const Screenshot& shot) { return shot.fraction(map, isEcho) > 0.01; }, zx::kWindowWaitSeconds, &echoes);
    ASSERT_TRUE(echoes) << "radar echoes before the zoom";
    auto before = lastAreas(app->output());
    ASSERT_FALSE(before.empty()) << app->output();

    ASSERT_TRUE(app->scroll(first->width() / 2, first->height() / 2, -6));
    auto start = std::chrono::steady_clock::now();
    std::string bare;
    auto covered = [&](const Screenshot& shot) {
        auto areas = lastAreas(app->output());
        if (areas.size() != before.size() || areas.front().rect.width * 2 > before.front().rect.width)
            return false; // not zoomed out yet
        // Each composite's rain in each quarter of the map, across and down:
        // a band of pieces never asked for leaves one of them bare.
        bare.clear();
        int looked = 0;
        for (const auto& area : areas) {
            for (int quarter = 0; quarter < 8; ++quarter) {
                PixelRect band = map;
                if (quarter < 4) {
                    band.width = map.width / 4;
                    band.x = map.x + quarter * band.width;
                } else {
                    band.height = map.height / 4;
                    band.y = map.y + (quarter - 4) * band.height;
                }
                auto [share, raining] = rainShown(shot, area, band, kRainyMoment);
                if (raining < 12)
                    continue;
                ++looked;
                if (share < 0.9)
                    bare += area.code + (quarter < 4 ? " column " : " row ") + std::to_string(quarter % 4) + " "
                        + std::to_string(int(share * 100)) + "% of " + std::to_string(raining) + "; ";
            }
        }
        return looked > 0 && bare.empty();
    };
    bool whole = false;
    auto after = app->waitForScreen(covered, zx::kWindowWaitSeconds, &whole);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::string picture = std::string(ZX_BINARY_DIR) + "/map-window-deep-zoom-out.png";
    if (after)
        after->save(picture);
    EXPECT_TRUE(whole) << "rain shown over each composite's area; bare: " << bare << " after " << seconds << " s; see "
                       << picture << "\nrequests:\n"
                       << harness.service().requestLog(200);
    std::printf("the deep zoom-out showed all the rain after %.1f s\n", seconds);
    ASSERT_TRUE(app->close());
    app->waitForExit();
}
