#pragma once

#include "platform/media/AudioClip.h"
#include "platform/media/AudioOutput.h"

#include <memory>
#include <optional>
#include <string>

namespace zx {

class AudioPlayer;

class AudioPlayerDelegate {
public:
    virtual ~AudioPlayerDelegate() = default;
    // On the main thread when a sound played to its end.
    virtual void audioPlayerDidFinishPlaying(AudioPlayer&, bool successfully) { }
};

// Plays one WAV file, for sound previews. Use it on the main thread.
class AudioPlayer : public std::enable_shared_from_this<AudioPlayer> {
public:
    // Nullptr and an error text when the file cannot be read.
    static std::shared_ptr<AudioPlayer> create(const std::string& path, std::string* error = nullptr);
    explicit AudioPlayer(std::shared_ptr<const AudioClip> clip);
    ~AudioPlayer();

    AudioPlayerDelegate* delegate() const { return m_delegate; }
    void setDelegate(AudioPlayerDelegate* delegate) { m_delegate = delegate; }
    float volume() const { return m_volume; }
    void setVolume(float volume) { m_volume = volume; }
    // Extra repetitions; negative repeats until stopped.
    int numberOfLoops() const { return m_loops; }
    void setNumberOfLoops(int loops) { m_loops = loops; }
    double duration() const { return m_clip->duration(); }
    const std::string& path() const { return m_clip->path(); }

    // Whether there is an audio device to play on.
    bool prepareToPlay();
    // False when the sound cannot be played (no audio device).
    bool play();
    void stop();
    bool isPlaying() const { return m_playback.has_value(); }

private:
    void playbackFinished(AudioOutput::PlaybackId id);

    std::shared_ptr<const AudioClip> m_clip;
    AudioPlayerDelegate* m_delegate { nullptr };
    float m_volume { 1 };
    int m_loops { 0 };
    std::shared_ptr<AudioOutput> m_output;
    std::optional<AudioOutput::PlaybackId> m_playback;
};

} // namespace zx
