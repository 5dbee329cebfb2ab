#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace zx {

using SystemSoundID = std::uint32_t;

// Short sounds loaded once and played by id, as alert sounds are.
class SystemSound {
public:
    // Loads a WAV file; none when it cannot be read.
    static std::optional<SystemSoundID> create(const std::string& path);
    // Plays the sound once; nothing happens for an unknown id or without an audio device.
    static void play(SystemSoundID id);
    static void dispose(SystemSoundID id);
    static bool isLoaded(SystemSoundID id);
};

} // namespace zx
