#pragma once

#include "platform/media/AudioOutput.h"

#include <mutex>
#include <vector>

namespace zx {

// Mixes sounds onto the default SDL audio device, opened on first use.
// When no device opens, isAvailable() answers false and nothing plays.
class SdlAudioOutput final : public AudioOutput {
public:
    SdlAudioOutput() = default;
    ~SdlAudioOutput() override;

    bool isAvailable() override;
    std::optional<PlaybackId> play(
        std::shared_ptr<const AudioClip> clip, float volume, int loops, std::function<void()> finished) override;
    void stop(PlaybackId id) override;
    std::size_t activePlaybacks() const;

private:
    struct Voice {
        PlaybackId id { 0 };
        std::shared_ptr<const AudioClip> clip;
        float volume { 1 };
        int loopsLeft { 0 };
        std::size_t position { 0 };
        std::function<void()> finished;
    };
    bool open();
    static void callback(void* self, std::uint8_t* stream, int length);
    void mix(float* out, std::size_t count);

    std::recursive_mutex m_openMutex;
    bool m_tried { false };
    std::uint32_t m_device { 0 };
    int m_sampleRate { 0 };
    int m_channels { 0 };
    mutable std::mutex m_mutex;
    std::vector<Voice> m_voices;
    PlaybackId m_nextId { 1 };
};

} // namespace zx
