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

    // GLib's slice allocator (before GLib 2.76) keeps every block it ever
    // handed out in caches of its own, so the memory of one large message
    // (a flood of search identifiers) never goes back to the system. GLib
    // reads the choice once, as its library loads, before main: a process
    // meant to run long unattended (the search service) starts itself again
    // with G_SLICE=always-malloc when the variable is not set, and its free
    // memory can then be returned (malloc_trim). Returns only when it did
    // not start again (the variable was set, or the new start failed).
    static void startWithMallocSlices(char** argv);
};

} // namespace zx
