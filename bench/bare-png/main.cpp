// The least a program can do to draw a screen into a PNG: fill a cairo image
// of the screen's pixel size and write it. The start-up benchmark compares the
// application's first frame without a display with it. Prints the monotonic
// time at which the PNG was written and ends.

#include <cairo.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: zx-bare-png WIDTH HEIGHT FILE\n");
        return 2;
    }
    int width = std::atoi(argv[1]);
    int height = std::atoi(argv[2]);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 0.05, 0.08, 0.11);
    cairo_paint(cr);
    cairo_destroy(cr);
    bool written = cairo_surface_write_to_png(surface, argv[3]) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    if (!written)
        return 1;
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    std::printf("first-frame %.6f\n", double(now.tv_sec) + double(now.tv_nsec) / 1e9);
    return 0;
}
