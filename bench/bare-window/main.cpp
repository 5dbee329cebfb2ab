// The least a program can do to show a window: open it with SDL, fill it
// through cairo, present it. The start-up benchmark compares the application
// with it. Prints the monotonic time of its first presented frame and ends.
//
//   zx-bare-window [--surface] [--stay | --redraw-boxes N SIZE [--burst FRAMES]] [WIDTH HEIGHT]
//
// --stay keeps the window open, waiting for events until it is closed: what
// an idle window costs at the least. --redraw-boxes keeps it open too and, 60
// times a second, draws N boxes of SIZE x SIZE pixels around a dial with
// cairo and presents just those, the way the application presents the damage
// of its animated icons: what such an animation costs at the least. With
// --burst it draws only FRAMES such frames at the start of every second and
// waits in between, as a ticking second hand does.
//
// By default the window is shown the way SDL shows one unless told
// otherwise: through its renderer, a GL texture copied whole every frame.
// --surface shows it the way the application does: drawn into the window's
// own surface, which on X11 the server shares, sending only what changed.

#include <SDL.h>
#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <numbers>
#include <vector>

namespace {

struct Options {
    int width { 375 };
    int height { 667 };
    bool stay { false };
    int boxes { 0 };
    int boxSize { 0 };
    int burst { 0 }; // frames a second, drawn together; 0 for every frame
    bool surface { false };
};

bool parse(int argc, char** argv, Options& options)
{
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--stay") == 0) {
            options.stay = true;
        } else if (std::strcmp(argv[i], "--surface") == 0) {
            options.surface = true;
        } else if (std::strcmp(argv[i], "--redraw-boxes") == 0 && i + 2 < argc) {
            options.boxes = std::atoi(argv[++i]);
            options.boxSize = std::atoi(argv[++i]);
            if (options.boxes <= 0 || options.boxSize <= 0)
                return false;
        } else if (std::strcmp(argv[i], "--burst") == 0 && i + 1 < argc) {
            options.burst = std::atoi(argv[++i]);
            if (options.burst <= 0 || options.burst > 60)
                return false;
        } else if (argv[i][0] != '-') {
            sizes.push_back(std::atoi(argv[i]));
        } else {
            return false;
        }
    }
    if (sizes.size() == 2) {
        options.width = sizes[0];
        options.height = sizes[1];
    }
    return (sizes.empty() || sizes.size() == 2) && options.width > 0 && options.height > 0;
}

void fill(cairo_surface_t* surface)
{
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 0.05, 0.08, 0.11);
    cairo_paint(cr);
    cairo_destroy(cr);
}

// The boxes on a ring around the window's middle, as the hours on a dial.
std::vector<SDL_Rect> dialBoxes(const Options& options)
{
    std::vector<SDL_Rect> boxes;
    double radius = std::min(options.width, options.height) * 0.35;
    for (int i = 0; i < options.boxes; ++i) {
        double a = 2 * std::numbers::pi * i / options.boxes;
        int x = int(options.width / 2 + radius * std::sin(a)) - options.boxSize / 2;
        int y = int(options.height / 2 - radius * std::cos(a)) - options.boxSize / 2;
        boxes.push_back({ x, y, options.boxSize, options.boxSize });
    }
    return boxes;
}

// A disc drifting across each box, over its background, at the time `t`.
void drawBoxes(cairo_surface_t* surface, const std::vector<SDL_Rect>& boxes, double t)
{
    cairo_t* cr = cairo_create(surface);
    for (const auto& box : boxes) {
        cairo_save(cr);
        cairo_rectangle(cr, box.x, box.y, box.w, box.h);
        cairo_clip(cr);
        cairo_set_source_rgb(cr, 0.05, 0.08, 0.11);
        cairo_paint(cr);
        double drift = std::sin(t * 2 + box.x) * box.w / 6;
        cairo_arc(cr, box.x + box.w / 2.0 + drift, box.y + box.h / 2.0, box.w / 3.0, 0, 2 * std::numbers::pi);
        cairo_set_source_rgba(cr, 0.9, 0.9, 0.95, 0.8);
        cairo_fill(cr);
        cairo_restore(cr);
    }
    cairo_destroy(cr);
    cairo_surface_flush(surface);
}

// When the frame after the one due at `due` (drawn at `now`) is due: a
// sixtieth of a second later, or, after a burst's last frame, at the start of
// the next second.
Uint64 nextFrame(const Options& options, Uint64 start, Uint64 due, Uint64 now, Uint64 ticksPerSecond)
{
    const Uint64 frame = ticksPerSecond / 60;
    Uint64 next = due + frame;
    if (next < now)
        next = now + frame;
    if (options.burst <= 0)
        return next;
    Uint64 second = (due - start) / ticksPerSecond;
    if ((due - start) % ticksPerSecond < Uint64(options.burst - 1) * frame + frame / 2)
        return next;
    return start + (second + 1) * ticksPerSecond;
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!parse(argc, argv, options)) {
        std::fprintf(stderr,
            "usage: zx-bare-window [--surface] [--stay | --redraw-boxes N SIZE [--burst FRAMES]] [WIDTH HEIGHT]\n");
        return 2;
    }
    int width = options.width, height = options.height;
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
        return 1;
    if (options.surface)
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, 0);
    if (!window)
        return 1;
    // The frame is kept in a surface: the window's own, or one of the
    // program's whose changed boxes go to the renderer's texture.
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    cairo_surface_t* frame = nullptr;
    if (options.surface) {
        SDL_Surface* pixels = SDL_GetWindowSurface(window);
        if (!pixels || pixels->format->BytesPerPixel != 4)
            return 1;
        frame = cairo_image_surface_create_for_data(
            static_cast<unsigned char*>(pixels->pixels), CAIRO_FORMAT_ARGB32, pixels->w, pixels->h, pixels->pitch);
    } else {
        renderer = SDL_CreateRenderer(window, -1, 0);
        texture = renderer
            ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width, height)
            : nullptr;
        if (!texture)
            return 1;
        frame = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    }
    fill(frame);
    auto present = [&](const std::vector<SDL_Rect>& boxes) {
        if (options.surface) {
            if (boxes.empty())
                SDL_UpdateWindowSurface(window);
            else
                SDL_UpdateWindowSurfaceRects(window, boxes.data(), int(boxes.size()));
            return;
        }
        const unsigned char* data = cairo_image_surface_get_data(frame);
        int stride = cairo_image_surface_get_stride(frame);
        if (boxes.empty())
            SDL_UpdateTexture(texture, nullptr, data, stride);
        for (const auto& box : boxes)
            SDL_UpdateTexture(texture, &box, data + size_t(box.y) * stride + size_t(box.x) * 4, stride);
        SDL_RenderClear(renderer);
        SDL_RenderCopy(renderer, texture, nullptr, nullptr);
        SDL_RenderPresent(renderer);
    };
    present({});
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    std::printf("first-frame %.6f\n", double(now.tv_sec) + double(now.tv_nsec) / 1e9);
    std::fflush(stdout);

    if (options.stay || options.boxes > 0) {
        auto boxes = dialBoxes(options);
        const Uint64 ticksPerSecond = SDL_GetPerformanceFrequency();
        const Uint64 start = SDL_GetPerformanceCounter();
        Uint64 next = start;
        bool running = true;
        while (running) {
            int wait = -1;
            if (!boxes.empty()) {
                Uint64 now = SDL_GetPerformanceCounter();
                if (now >= next) {
                    drawBoxes(frame, boxes, double(now - start) / double(ticksPerSecond));
                    present(boxes);
                    next = nextFrame(options, start, next, now, ticksPerSecond);
                    now = SDL_GetPerformanceCounter();
                }
                wait = next > now ? int(std::ceil(double(next - now) * 1000 / double(ticksPerSecond))) : 0;
            }
            SDL_Event event;
            if (SDL_WaitEventTimeout(&event, wait)) {
                do {
                    if (event.type == SDL_QUIT)
                        running = false;
                } while (SDL_PollEvent(&event));
            }
        }
    }
    cairo_surface_destroy(frame);
    if (texture)
        SDL_DestroyTexture(texture);
    if (renderer)
        SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
