#pragma once

#include "platform/hosts/OffscreenHost.h"
#include "platform/runtime/RunLoop.h"

#include <cstdio>
#include <string>

// Renders the key window offscreen after `time` seconds of its run loop, a
// frame every 1/30 s, and writes it to `png`. The seconds are real ones (the
// page's loads need them) unless a manual clock is installed. The demonstration
// programs use it when they run without a display. Answers the exit status.
inline int writeDemoScreenshot(const char* program, const std::string& png, double time)
{
    zx::OffscreenHost host;
    host.renderFrame();
    const double step = 1.0 / 30;
    for (double t = 0; t + 1e-9 < time; t += step) {
        zx::RunLoop::main().runFor(step);
        host.renderFrame();
    }
    if (!host.writePNG(png)) {
        std::fprintf(stderr, "%s: could not write %s\n", program, png.c_str());
        return 1;
    }
    std::printf("%s: wrote %s\n", program, png.c_str());
    return 0;
}
