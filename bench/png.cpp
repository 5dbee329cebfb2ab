// Writing a screen-sized picture as a PNG file: our row-by-row encoder
// (Image::writePNG) against cairo's own writer, on a window-sized picture of a
// forecast dial (gradient, coloured sectors, a shadowed card, text), opaque
// as a window's picture is and with transparent corners as a widget's is.
#include "platform/gfx/GraphicsContext.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/TextLayout.h"

#include <benchmark/benchmark.h>
#include <cairo.h>
#include <cmath>
#include <cstdio>
#include <string>
#include <unistd.h>

using namespace zx;

namespace {

// Draws a forecast dial into a picture once per benchmark, outside the timed loop, then writes
// that same picture to a scratch file on each iteration, either with writePNG or through cairo's
// stream writer. Both benchmarks take their picture and path from the same helpers, so their times
// and their "bytes" counters can be compared directly.
constexpr Size kWindow(1280, 800);

void drawDial(GraphicsContext& ctx, bool opaque)
{
    Path outline = opaque ? Path::rect(Rect(Point(), kWindow)) : Path::roundedRect(Rect(Point(), kWindow), 40);
    // The saved state confines the clip to the gradient; without the restore, everything drawn
    // later would be clipped to the outline too.
    ctx.save();
    ctx.clip(outline);
    ctx.drawLinearGradient(
        Gradient({ Color::fromHex(0x103060), Color::fromHex(0x60a0e0) }), Point(0, 0), Point(0, kWindow.height), 0);
    ctx.restore();
    Point centre(640, 400);
    for (int hour = 0; hour < 24; ++hour) {
        double start = hour * M_PI / 12, end = (hour + 1) * M_PI / 12;
        Path sector = Path::arc(centre, 330, start, end, false);
        // The inner arc runs back from end to start, so closing the path gives a ring segment
        // between radius 250 and 330, not a pie slice.
        sector.addArc(centre, 250, end, start, true);
        sector.close();
        ctx.setFillColor(Color::fromHex(0x2060a0 + hour * 0x0a0403));
        ctx.fillPath(sector);
    }
    // The shadow stays in the context until it is reset, so it is set after the sectors and
    // cleared before the text; only the card casts one.
    ctx.setShadow(Point(0, 3), 6, Color(0, 0, 0, 0.5));
    ctx.setFillColor(Color(1, 1, 1, 0.9));
    ctx.fillPath(Path::roundedRect(Rect(460, 320, 360, 160), 16));
    ctx.setShadow(Point(), 0, Color(0, 0, 0, 0));
    Font big("HelveticaNeue-Light", 72);
    Font small("HelveticaNeue-Light", 17);
    TextLayout::drawInRect(ctx, "23°", Rect(480, 330, 320, 90), big, Color::fromHex(0x203040), TextAlignment::Center,
        LineBreakMode::TruncateTail);
    TextLayout::drawInRect(ctx, "Partly cloudy, wind 12 km/h NW", Rect(480, 430, 320, 24), small,
        Color::fromHex(0x203040), TextAlignment::Center, LineBreakMode::TruncateTail);
    for (int hour = 0; hour < 24; ++hour) {
        // The half hour puts each label at the middle of its sector, and 20 and 10 are half the
        // label's box. Hour 0 has angle pi/24, so its box is centred near (1006.8, 448.3).
        double angle = (hour + 0.5) * M_PI / 12;
        Point at(centre.x + 370 * std::cos(angle) - 20, centre.y + 370 * std::sin(angle) - 10);
        TextLayout::drawInRect(ctx, std::to_string(hour), Rect(at.x, at.y, 40, 20), small, Color::white(),
            TextAlignment::Center, LineBreakMode::TruncateTail);
    }
}

ImagePtr dial(bool opaque)
{
    // The flag goes to the drawing and to the render call alike, so the outline and the picture's
    // opacity agree.
    return Image::render(
        kWindow, 1, [opaque](GraphicsContext& ctx) { drawDial(ctx, opaque); }, opaque);
}

std::string scratchPath()
{
    return "/tmp/zx-bench-png-" + std::to_string(::getpid()) + ".png";
}

long fileSize(const std::string& path)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return 0;
    std::fseek(file, 0, SEEK_END);
    long size = std::ftell(file);
    std::fclose(file);
    return size;
}

// Arg 1: opaque, 0: transparent corners.
void BM_OurEncoder(benchmark::State& state)
{
    ImagePtr picture = dial(state.range(0) != 0);
    std::string path = scratchPath();
    for (auto _ : state) {
        if (!picture->writePNG(path))
            state.SkipWithError("not written");
    }
    state.counters["bytes"] = double(fileSize(path));
    std::remove(path.c_str());
}
BENCHMARK(BM_OurEncoder)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// Cairo calls this for each piece of output, with the FILE as closure. An item size of 1 makes
// fwrite return bytes, so a short write shows as a count below length and becomes an error status.
cairo_status_t writeToFile(void* closure, const unsigned char* data, unsigned int length)
{
    return std::fwrite(data, 1, length, static_cast<std::FILE*>(closure)) == length ? CAIRO_STATUS_SUCCESS
                                                                                    : CAIRO_STATUS_WRITE_ERROR;
}

void BM_CairoWriter(benchmark::State& state)
{
    ImagePtr picture = dial(state.range(0) != 0);
    std::string path = scratchPath();
    for (auto _ : state) {
        std::FILE* file = std::fopen(path.c_str(), "wb");
        cairo_status_t status = cairo_surface_write_to_png_stream(picture->surface(), writeToFile, file);
        std::fclose(file);
        if (status != CAIRO_STATUS_SUCCESS)
            state.SkipWithError("not written");
    }
    // Every iteration overwrote the same path, so this is the size of the last file; it must be
    // read before the file is removed.
    state.counters["bytes"] = double(fileSize(path));
    std::remove(path.c_str());
}
BENCHMARK(BM_CairoWriter)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
