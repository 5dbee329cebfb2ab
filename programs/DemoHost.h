#pragma once

#include "DemoScreenshot.h"

#include "platform/hosts/SdlHost.h"
#include "platform/runtime/ProgramOptions.h"
#include "platform/runtime/WorkerGroup.h"

#include <cstdio>
#include <string>
#include <utility>

// Where a demonstration program of one page shows it: in a window, or as a
// screenshot when --png names a file or there is no display to open a window
// on (then in PROGRAM.png in the working folder).
class DemoHost {
public:
    DemoHost(const zx::ProgramOptions& options, std::string png)
        : m_program(options.name())
        , m_png(std::move(png))
        , m_headless(!m_png.empty() || !zx::SdlHost::isDisplayAvailable())
    {
        if (m_headless && m_png.empty())
            m_png = m_program + ".png";
    }

    bool headless() const { return m_headless; }

    // The key window's screenshot after `time` seconds; the exit status.
    int writeScreenshot(double time) const { return writeDemoScreenshot(m_program.c_str(), m_png, time); }

    // The key window in a window titled `title` until it is closed, or why
    // none could be opened; the exit status.
    int run(const char* title) const
    {
        zx::SdlHost host;
        if (!host.open(title)) {
            std::fprintf(stderr, "%s: no window could be opened\n", m_program.c_str());
            return 1;
        }
        return host.run();
    }

    // The end of main: every worker ends before the static objects go, so
    // requests still in flight are cancelled. Answers `status`.
    static int finish(int status)
    {
        zx::WorkerGroup::stopAll(kWorkersEndSeconds);
        return status;
    }

private:
    // How long the program's end waits for its workers before naming them in the log.
    static constexpr double kWorkersEndSeconds = 5;

    std::string m_program;
    std::string m_png;
    bool m_headless;
};
