// The least a program can do to animate a few boxes of a window: SDL's window
// surface (shared memory with the X server, no renderer), drawn into with
// cairo where the boxes are, and only those rectangles sent to the window
// (SDL_UpdateWindowSurfaceRects), 60 times a second. The damage benchmark
// compares the application's animated clock with it, drawing the boxes the
// application's own frame log says it drew.
//
//   zx-bare-damage [--box X,Y,W,H]... [--redraw-boxes N SIZE] [--replay LOG] [WIDTH HEIGHT]
//
// --box names a box in window pixels (any number); --redraw-boxes puts N
// boxes of SIZE x SIZE pixels on a ring around the window's middle instead.
// --replay draws, over and over, the frames of an application's frame log
// (ZEPHYRIX_FRAME_LOG): each frame's boxes at the time it had.

#include <SDL.h>
#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <numbers>
#include <utility>
#include <vector>

namespace {

struct Options {
    int width { 375 };
    int height { 667 };
    std::vector<SDL_Rect> boxes;
    int ringBoxes { 0 };
    int ringSize { 0 };
    // Replayed frames: seconds after the first, and the boxes drawn.
    std::vector<std::pair<double, std::vector<SDL_Rect>>> frames;
};

// The frames of a frame log: "frame N TIME MILLISECONDS X,Y,W,H ..." lines.
bool readLog(const char* path, Options& options)
{
    std::FILE* file = std::fopen(path, "r");
    if (!file)
        return false;
    char line[4096];
    double first = -1;
    while (std::fgets(line, sizeof line, file)) {
        unsigned n = 0;
        double time = 0, ms = 0;
        int used = 0;
        if (std::sscanf(line, "frame %u %lf %lf%n", &n, &time, &ms, &used) != 3)
            continue;
        if (first < 0)
            first = time;
        std::vector<SDL_Rect> boxes;
        const char* at = line + used;
        SDL_Rect box {};
        int more = 0;
        while (std::sscanf(at, " %d,%d,%d,%d%n", &box.x, &box.y, &box.w, &box.h, &more) == 4) {
            boxes.push_back(box);
            at += more;
        }
        options.frames.emplace_back(time - first, std::move(boxes));
    }
    std::fclose(file);
    return !options.frames.empty();
}

bool parse(int argc, char** argv, Options& options)
{
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--box") == 0 && i + 1 < argc) {
            SDL_Rect box {};
            if (std::sscanf(argv[++i], "%d,%d,%d,%d", &box.x, &box.y, &box.w, &box.h) != 4 || box.w <= 0 || box.h <= 0)
                return false;
            options.boxes.push_back(box);
        } else if (std::strcmp(argv[i], "--redraw-boxes") == 0 && i + 2 < argc) {
            options.ringBoxes = std::atoi(argv[++i]);
            options.ringSize = std::atoi(argv[++i]);
            if (options.ringBoxes <= 0 || options.ringSize <= 0)
                return false;
        } else if (std::strcmp(argv[i], "--replay") == 0 && i + 1 < argc) {
            if (!readLog(argv[++i], options))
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
    if ((!sizes.empty() && sizes.size() != 2) || options.width <= 0 || options.height <= 0)
        return false;
    for (int i = 0; i < options.ringBoxes; ++i) {
        double radius = std::min(options.width, options.height) * 0.35;
        double a = 2 * std::numbers::pi * i / options.ringBoxes;
        int x = int(options.width / 2 + radius * std::sin(a)) - options.ringSize / 2;
        int y = int(options.height / 2 - radius * std::cos(a)) - options.ringSize / 2;
        options.boxes.push_back({ x, y, options.ringSize, options.ringSize });
    }
    // Only what lies in the window is drawn and sent.
    for (auto& box : options.boxes) {
        int x1 = std::min(box.x + box.w, options.width), y1 = std::min(box.y + box.h, options.height);
        box.x = std::max(box.x, 0);
        box.y = std::max(box.y, 0);
        box.w = std::max(0, x1 - box.x);
        box.h = std::max(0, y1 - box.y);
    }
    std::erase_if(options.boxes, [](const SDL_Rect& box) { return box.w == 0 || box.h == 0; });
    return true;
}

// A disc drifting across each box, over its background, at the time `t`.
void drawBoxes(cairo_t* cr, const std::vector<SDL_Rect>& boxes, double t)
{
    for (const auto& box : boxes) {
        cairo_save(cr);
        cairo_rectangle(cr, box.x, box.y, box.w, box.h);
        cairo_clip(cr);
        cairo_set_source_rgb(cr, 0.05, 0.08, 0.11);
        cairo_paint(cr);
        double drift = std::sin(t * 2 + box.x) * box.w / 6;
        double radius = std::min(box.w, box.h) / 3.0;
        cairo_arc(cr, box.x + box.w / 2.0 + drift, box.y + box.h / 2.0, radius, 0, 2 * std::numbers::pi);
        cairo_set_source_rgba(cr, 0.9, 0.9, 0.95, 0.8);
        cairo_fill(cr);
        cairo_restore(cr);
    }
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!parse(argc, argv, options)) {
        std::fprintf(
            stderr, "usage: zx-bare-damage [--box X,Y,W,H]... [--redraw-boxes N SIZE] [--replay LOG] [WIDTH HEIGHT]\n");
        return 2;
    }
    // The window's own pixels, not a texture of a renderer's.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
        return 1;
    SDL_Window* window = SDL_CreateWindow(
        "bare damage", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width, options.height, 0);
    SDL_Surface* pixels = window ? SDL_GetWindowSurface(window) : nullptr;
    if (!pixels || pixels->format->BytesPerPixel != 4) {
        std::fprintf(stderr, "zx-bare-damage: no 32-bit window surface: %s\n", SDL_GetError());
        return 1;
    }
    cairo_surface_t* surface = cairo_image_surface_create_for_data(
        static_cast<unsigned char*>(pixels->pixels), CAIRO_FORMAT_RGB24, pixels->w, pixels->h, pixels->pitch);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 0.05, 0.08, 0.11);
    cairo_paint(cr);
    cairo_surface_flush(surface);
    SDL_UpdateWindowSurface(window);

    const Uint64 ticksPerSecond = SDL_GetPerformanceFrequency();
    const Uint64 frame = ticksPerSecond / 60;
    Uint64 start = SDL_GetPerformanceCounter();
    Uint64 next = start;
    size_t replayed = 0;
    bool running = true;
    while (running) {
        int wait = -1;
        if (!options.boxes.empty() || !options.frames.empty()) {
            Uint64 now = SDL_GetPerformanceCounter();
            if (now >= next) {
                const auto& boxes = options.frames.empty() ? options.boxes : options.frames[replayed].second;
                drawBoxes(cr, boxes, double(now - start) / double(ticksPerSecond));
                cairo_surface_flush(surface);
                SDL_UpdateWindowSurfaceRects(window, boxes.data(), int(boxes.size()));
                if (options.frames.empty()) {
                    next += frame;
                } else {
                    // The log's frames at their times, the last followed a frame later by the first again.
                    if (++replayed == options.frames.size()) {
                        replayed = 0;
                        start += Uint64(options.frames.back().first * double(ticksPerSecond)) + frame;
                    }
                    next = start + Uint64(options.frames[replayed].first * double(ticksPerSecond));
                }
                if (next < now)
                    next = now + frame;
                now = SDL_GetPerformanceCounter();
            }
            wait = next > now ? int(std::ceil(double(next - now) * 1000 / double(ticksPerSecond))) : 0;
        }
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, wait)) {
            do {
                if (event.type == SDL_QUIT)
                    running = false;
                // An uncovered window shows its pixels again, all of them.
                if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_EXPOSED)
                    SDL_UpdateWindowSurface(window);
            } while (SDL_PollEvent(&event));
        }
    }
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
