/*
 * Stands in for a device by writing down each accepted playback with its finish function, under
 * one mutex. A test calls finish() to play the device's part, which runs the function on the
 * calling thread.
 */
#include "platform/media/RecordingAudioOutput.h"

namespace zx {

void RecordingAudioOutput::setAvailable(bool available)
{
    std::lock_guard lock(m_mutex);
    m_available = available;
}

bool RecordingAudioOutput::isAvailable()
{
    std::lock_guard lock(m_mutex);
    return m_available;
}

std::vector<RecordingAudioOutput::Playback> RecordingAudioOutput::playbacks() const
{
    std::lock_guard lock(m_mutex);
    return m_playbacks;
}

std::optional<AudioOutput::PlaybackId> RecordingAudioOutput::play(
    std::shared_ptr<const AudioClip> clip, float volume, int loops, std::function<void()> finished)
{
    std::lock_guard lock(m_mutex);
    if (!m_available || !clip)
        return std::nullopt;
    // Entries are never removed, so an id is its index plus one: the first playback gets 1 and
    // sits at index 0 of both vectors.
    PlaybackId id = m_playbacks.size() + 1;
    m_playbacks.push_back({ id, clip->path(), volume, loops, false, false });
    m_finishers.push_back(std::move(finished));
    return id;
}

void RecordingAudioOutput::stop(PlaybackId id)
{
    std::lock_guard lock(m_mutex);
    if (id >= 1 && id <= m_playbacks.size())
        m_playbacks[id - 1].stopped = true;
}

void RecordingAudioOutput::finish(PlaybackId id)
{
    // Taken out under the lock but called after it is released, so that it may call back into this
    // output.
    std::function<void()> finisher;
    {
        std::lock_guard lock(m_mutex);
        if (id < 1 || id > m_playbacks.size())
            return;
        auto& playback = m_playbacks[id - 1];
        if (playback.stopped || playback.finished)
            return;
        playback.finished = true;
        finisher = std::move(m_finishers[id - 1]);
    }
    if (finisher)
        finisher();
}

} // namespace zx
