/*
 * Plays a clip on the shared audio output, one playback at a time per player. Starting stores the
 * playback's id, and stopping or reaching the end clears it. The end may be reported on any
 * thread, so it is posted to the main loop before the delegate hears of it.
 */
#include "platform/media/AudioPlayer.h"

#include "platform/runtime/RunLoop.h"

namespace zx {

std::shared_ptr<AudioPlayer> AudioPlayer::create(const std::string& path, std::string* error)
{
    auto clip = AudioClip::load(path, error);
    if (!clip)
        return nullptr;
    return std::make_shared<AudioPlayer>(std::move(clip));
}

AudioPlayer::AudioPlayer(std::shared_ptr<const AudioClip> clip)
    : m_clip(std::move(clip))
{ }

AudioPlayer::~AudioPlayer()
{
    stop();
}

bool AudioPlayer::prepareToPlay()
{
    return AudioOutput::shared()->isAvailable();
}

bool AudioPlayer::play()
{
    stop();
    m_output = AudioOutput::shared();
    // A weak pointer, so that a running playback does not keep the player alive.
    std::weak_ptr<AudioPlayer> weak = weak_from_this();
    // The handler is made before play returns the id, so a shared holder brings it over.
    auto idHolder = std::make_shared<AudioOutput::PlaybackId>(0);
    m_playback = m_output->play(m_clip, m_volume, m_loops, [weak, idHolder] {
        RunLoop::main().post([weak, idHolder] {
            if (auto player = weak.lock())
                player->playbackFinished(*idHolder);
        });
    });
    if (m_playback)
        *idHolder = *m_playback;
    return m_playback.has_value();
}

void AudioPlayer::stop()
{
    if (m_playback && m_output)
        m_output->stop(*m_playback);
    m_playback.reset();
}

void AudioPlayer::playbackFinished(AudioOutput::PlaybackId id)
{
    // An end that was posted before a stop or restart no longer matches the current id and is
    // dropped.
    if (m_playback != id)
        return;
    m_playback.reset();
    if (m_delegate)
        m_delegate->audioPlayerDidFinishPlaying(*this, true);
}

} // namespace zx
