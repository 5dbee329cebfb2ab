#pragma once

#include "platform/media/AudioClip.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace zx {

// Where sounds are played. finished may be called on any thread, once, when
// a playback ends by itself (not after stop()).
class AudioOutput {
public:
    using PlaybackId = std::uint64_t;
    virtual ~AudioOutput() = default;
    virtual bool isAvailable() = 0;
    // loops: extra repetitions; negative repeats until stopped. None when it cannot play.
    virtual std::optional<PlaybackId> play(
        std::shared_ptr<const AudioClip> clip, float volume, int loops, std::function<void()> finished)
        = 0;
    virtual void stop(PlaybackId id) = 0;

    // What the program hands the players (zx::AppContext): an output of its
    // own in place of SDL's (tests record what is played).
    struct Hooks {
        std::shared_ptr<AudioOutput> output;
    };

    // The current context's output, else the process's SDL audio device.
    static std::shared_ptr<AudioOutput> shared();
};

} // namespace zx
