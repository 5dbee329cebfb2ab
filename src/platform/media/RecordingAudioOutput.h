#pragma once

#include "platform/media/AudioOutput.h"

#include <mutex>
#include <string>
#include <vector>

namespace zx {

// An audio output for tests: keeps every playback and lets the test end them.
class RecordingAudioOutput final : public AudioOutput {
public:
    struct Playback {
        PlaybackId id { 0 };
        std::string path;
        float volume { 1 };
        int loops { 0 };
        bool stopped { false };
        bool finished { false };
    };

    void setAvailable(bool available);
    std::vector<Playback> playbacks() const;
    // Plays the end of a playback, as the device would when the sound is over.
    void finish(PlaybackId id);

    bool isAvailable() override;
    std::optional<PlaybackId> play(
        std::shared_ptr<const AudioClip> clip, float volume, int loops, std::function<void()> finished) override;
    void stop(PlaybackId id) override;

private:
    mutable std::mutex m_mutex;
    bool m_available { true };
    std::vector<Playback> m_playbacks;
    std::vector<std::function<void()>> m_finishers;
};

} // namespace zx
