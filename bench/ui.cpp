// The cost of one frame of a busy phone screen, drawn by the layer tree at
// scale 2: a gradient sky, 24 text labels, 24 images and falling particles.
// The same run times a bare fill of the same surface, so the frame's cost can
// be read as a multiple of the cheapest possible frame, and the same frame
// with every layer drawn anew (no pictures kept between frames).

#include "BenchFrame.h"

#include "platform/base/Clock.h"
#include "platform/base/DeviceProfile.h"
#include "platform/gfx/Font.h"
#include "platform/gfx/GraphicsContext.h"
#include "platform/gfx/TextLayout.h"
#include "platform/layers/Compositor.h"
#include "platform/layers/EmitterLayer.h"
#include "platform/layers/GradientLayer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

#include <benchmark/benchmark.h>
#include <cairo.h>
#include <chrono>
#include <cmath>
#include <string>

using namespace zx;

namespace {

// A text label as the controls draw one: text drawn once into the view's cached bitmap.
class BenchLabel : public View {
public:
    BenchLabel(const Rect& frame, std::string text)
        : View(frame)
        , m_text(std::move(text))
    { }

protected:
    void drawRect(const Rect& rect) override
    {
        TextLayout::drawInRect(*currentContext(), m_text, rect, Font("HelveticaNeue-Light", 15), Color::white(),
            TextAlignment::Left, LineBreakMode::TruncateTail, 1);
    }

private:
    std::string m_text;
};

struct PhoneScreen {
    std::shared_ptr<Window> window;

    PhoneScreen()
    {
        Rect bounds = Screen::mainScreen().bounds();
        window = Window::create(bounds);
        auto sky = std::make_shared<View>(bounds, GradientLayer::layer());
        static_cast<GradientLayer&>(sky->layer())
            .setColors({ Color::fromHex(0x1d3b6e), Color::fromHex(0x5f8fc9), Color::fromHex(0xe6b98a) });
        window->addSubview(sky);

        auto icon = Image::render(Size(32, 32), 2, [](GraphicsContext& g) {
            g.setFillColor(Color::fromHex(0xffd35c));
            g.fillEllipse(Rect(2, 2, 28, 28));
        });
        for (int i = 0; i < 24; ++i) {
            double y = 20 + i * 26;
            auto label
                = std::make_shared<BenchLabel>(Rect(50, y, 180, 22), "Hour " + std::to_string(i) + " · 21° light rain");
            window->addSubview(label);
            auto image = ImageView::create(icon);
            image->setFrame(Rect(10 + (i % 2) * 250, y - 4, 32, 32));
            window->addSubview(image);
        }

        auto rain = std::make_shared<View>(bounds, EmitterLayer::layer());
        auto& emitter = static_cast<EmitterLayer&>(rain->layer());
        emitter.setSeed(721963909);
        emitter.setEmitterShape(EmitterLayer::Shape::Line);
        emitter.setEmitterPosition(Point(bounds.width() / 2, 0));
        emitter.setEmitterSize(Size(bounds.width() + 80, 0));
        auto drop = EmitterCell::emitterCell();
        drop->name = "raindrop";
        drop->contents = Image::filled(Size(2, 12), 2, Color::white(1, 0.8));
        drop->birthRate = 100;
        drop->lifetime = 1.5;
        drop->lifetimeRange = 1.5;
        drop->velocity = 360;
        drop->velocityRange = 180;
        drop->emissionLongitude = M_PI + 0.14;
        drop->yAcceleration = 30;
        emitter.setEmitterCells({ drop });
        window->addSubview(rain);
        window->makeKeyAndVisible();
    }
};

void BM_PhoneScreenFrame(benchmark::State& state)
{
    ScopedDeviceProfile profile(DeviceProfile(DeviceProfile::ScreenClass::Phone4_7));
    ScopedManualClock clock;
    Screen::mainScreen().refresh();
    PhoneScreen screen;
    double scale = 2;
    Rect bounds = Screen::mainScreen().bounds();
    int width = int(bounds.width() * scale), height = int(bounds.height() * scale);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    Compositor compositor(Window::rootLayers);
    // Let the rain fill the screen before measuring.
    for (int i = 0; i < 120; ++i) {
        clock.advance(1.0 / 60);
        compositor.prepareFrame();
        GraphicsContext context(surface, scale);
        compositor.drawWindows(context, scale);
    }

    Compositor fullRedraw(Window::rootLayers);
    fullRedraw.setKeepsPictures(false);
    fullRedraw.setTracksDamage(false);
    benchframe::timeFramesAgainstFill(
        state, compositor, surface, scale, [&] { clock.advance(1.0 / 60); }, &fullRedraw,
        "phone screen frame at scale 2", 10);
    cairo_surface_destroy(surface);
    state.counters["pixels"] = double(width) * height;
}
BENCHMARK(BM_PhoneScreenFrame)->UseManualTime()->Unit(benchmark::kMillisecond);

}
