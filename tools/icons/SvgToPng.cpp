// Build-time tool: draws an SVG file into square PNGs, one per size, for the
// desktop's icon theme folders.
//
//   zx-svg-to-png SVG OUTPUT_FOLDER NAME SIZE...
//
// writes OUTPUT_FOLDER/SIZExSIZE/apps/NAME.png for each SIZE.

#include "platform/gfx/Image.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

int main(int argc, char** argv)
{
    if (argc < 5) {
        std::fprintf(stderr, "usage: zx-svg-to-png SVG OUTPUT_FOLDER NAME SIZE...\n");
        return 2;
    }
    const std::string svg = argv[1];
    const std::filesystem::path folder = argv[2];
    const std::string name = argv[3];
    for (int i = 4; i < argc; ++i) {
        int size = std::atoi(argv[i]);
        if (size <= 0 || size > 4096) {
            std::fprintf(stderr, "zx-svg-to-png: no size %s\n", argv[i]);
            return 2;
        }
        auto image = zx::Image::loadSVG(svg, zx::Size(size, size));
        std::string edge = std::to_string(size);
        auto target = folder / (edge + "x" + edge) / "apps";
        std::error_code error;
        std::filesystem::create_directories(target, error);
        auto file = (target / (name + ".png")).string();
        if (!image || !image->writePNG(file)) {
            std::fprintf(stderr, "zx-svg-to-png: cannot draw %s into %s\n", svg.c_str(), file.c_str());
            return 1;
        }
    }
    return 0;
}
