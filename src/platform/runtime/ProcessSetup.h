#pragma once

namespace zx {

// What every program of the project sets up first thing in main, before any
// thread starts.
class ProcessSetup {
public:
    ProcessSetup() = delete;

    // A write past the file size limit (ulimit -f) would kill the process
    // with SIGXFSZ in the middle of a save, leaving its temporary behind and
    // the settings in memory lost. Ignored, the write fails with EFBIG
    // instead, and the save is reported as failed like any other.
    static void prepare();
};

} // namespace zx
