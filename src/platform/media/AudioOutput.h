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

    // The process's output: SDL's audio device unless replaced (tests).
    static std::shared_ptr<AudioOutput> shared();
    static void setShared(std::shared_ptr<AudioOutput> output);
};

} // namespace zx
