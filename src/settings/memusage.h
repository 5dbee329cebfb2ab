#pragma once

#include <cstdint>
#include <string>

// Measures the process's memory from /proc: its resident size, the change since
// the previous measurement, and the system's free memory.
class memusage {
public:
    // Free memory pages times the page size, in bytes; 0 when unknown.
    static std::uint64_t freeMemory();
    // The process's resident size in bytes; 0 when it cannot be read.
    static std::uint64_t usedMemory();

    static void captureMemUsage();
    // Captures, then writes the resident size, its change and the free memory,
    // each in thousands of bytes, into the format (three reals).
    static std::string captureMemUsageGetString(const std::string& format);
    static std::string captureMemUsageGetString();

    struct Sample {
        std::int64_t used { 0 };
        std::int64_t change { 0 };
        std::int64_t free { 0 };
    };
    // The last capture.
    static Sample lastSample();
};
