/*
 * Plays clips by mixing them into one SDL device that is opened once. play() converts a clip to
 * the device's rate and channels and adds a voice; SDL's audio thread then enters through
 * callback(), and mix() adds up the voices, drops those that ended and calls their finish
 * functions. m_openMutex guards the opening, m_mutex the voices shared with the audio thread.
 */
#include "platform/media/SdlAudioOutput.h"

#include "platform/base/Log.h"
#include "platform/base/NoDestructor.h"
#include "platform/runtime/AppContext.h"
#include "platform/sdl/SdlLibrary.h"

#include <algorithm>
#include <cstring>

namespace zx {

namespace {

    // The process's SDL output. Never destroyed: any thread may ask for it
    // while the process exits, and SDL's audio thread mixes into it until the
    // process ends.
    struct Shared {
        std::mutex mutex;
        std::shared_ptr<AudioOutput> output;
    };

    Shared& sharedOutput()
    {
        static NoDestructor<Shared> kept;
        return *kept;
    }

} // namespace

std::shared_ptr<AudioOutput> AudioOutput::shared()
{
    // An output given by the app context wins, and then no SDL output is created.
    if (auto given = appHook(&Hooks::output))
        return given;
    Shared& kept = sharedOutput();
    std::lock_guard lock(kept.mutex);
    if (!kept.output)
        kept.output = std::make_shared<SdlAudioOutput>();
    return kept.output;
}

SdlAudioOutput::~SdlAudioOutput()
{
    // A device number other than 0 means open() succeeded, so the library is there and the audio
    // subsystem was started. Closing the device first ends the callbacks into this object.
    if (m_device) {
        const SdlLibrary* sdl = SdlLibrary::get();
        sdl->SDL_CloseAudioDevice(m_device);
        sdl->SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

bool SdlAudioOutput::open()
{
    std::lock_guard lock(m_openMutex);
    if (m_tried)
        return m_device != 0;
    // Set before the attempt, so a failure is remembered too: later calls answer false without
    // trying or warning again.
    m_tried = true;
    const SdlLibrary* sdl = SdlLibrary::get();
    if (!sdl) {
        logWarning("no audio: %s", SdlLibrary::error().c_str());
        return false;
    }
    if (sdl->SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        logWarning("no audio: %s", sdl->SDL_GetError());
        return false;
    }
    SDL_AudioSpec want {};
    want.freq = 48000;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &SdlAudioOutput::callback;
    want.userdata = this;
    SDL_AudioSpec have {};
    // The device may change the rate and the channels but not the sample format, which is why
    // callback() can treat the stream as floats.
    m_device = sdl->SDL_OpenAudioDevice(
        nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
    if (!m_device) {
        logWarning("no audio device: %s", sdl->SDL_GetError());
        // Balances the start above, since the destructor does nothing without a device.
        sdl->SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    m_sampleRate = have.freq;
    m_channels = have.channels;
    // SDL opens a device paused. Mixing starts only here, after the rate and channels are stored.
    sdl->SDL_PauseAudioDevice(m_device, 0);
    return true;
}

bool SdlAudioOutput::isAvailable()
{
    return open();
}

std::optional<AudioOutput::PlaybackId> SdlAudioOutput::play(
    std::shared_ptr<const AudioClip> clip, float volume, int loops, std::function<void()> finished)
{
    if (!clip || !open())
        return std::nullopt;
    // Converted before m_mutex is taken, so the audio thread does not wait for it.
    auto ready = clip->converted(m_sampleRate, m_channels);
    // An empty clip must not become a voice: with repetitions left, mix() would go back to
    // position 0 and read a sample that is not there.
    if (ready->samples().empty())
        return std::nullopt;
    std::lock_guard lock(m_mutex);
    PlaybackId id = m_nextId++;
    m_voices.push_back({ id, std::move(ready), std::clamp(volume, 0.0f, 1.0f), loops, 0, std::move(finished) });
    return id;
}

void SdlAudioOutput::stop(PlaybackId id)
{
    std::lock_guard lock(m_mutex);
    // The finish function goes with the voice, uncalled. An unknown id removes nothing.
    std::erase_if(m_voices, [id](const Voice& voice) { return voice.id == id; });
}

std::size_t SdlAudioOutput::activePlaybacks() const
{
    std::lock_guard lock(m_mutex);
    return m_voices.size();
}

void SdlAudioOutput::callback(void* self, std::uint8_t* stream, int length)
{
    auto* out = reinterpret_cast<float*>(stream);
    // SDL gives the length in bytes: 8192 bytes are 2048 floats, or 1024 stereo frames.
    std::size_t count = static_cast<std::size_t>(length) / sizeof(float);
    // Starts from silence, because mix() adds to what the buffer holds.
    std::fill(out, out + count, 0.0f);
    static_cast<SdlAudioOutput*>(self)->mix(out, count);
}

void SdlAudioOutput::mix(float* out, std::size_t count)
{
    // Finish functions are gathered here and called after the lock is released, as one that calls
    // play() or stop() would otherwise lock m_mutex twice.
    std::vector<std::function<void()>> done;
    {
        std::lock_guard lock(m_mutex);
        for (auto& voice : m_voices) {
            const auto& samples = voice.clip->samples();
            for (std::size_t i = 0; i < count; ++i) {
                if (voice.position >= samples.size()) {
                    if (voice.loopsLeft == 0)
                        break;
                    // With 2 loops the count goes 2, 1, 0 and the clip is heard three times. A
                    // negative count is left alone, so it never reaches 0.
                    if (voice.loopsLeft > 0)
                        --voice.loopsLeft;
                    voice.position = 0;
                }
                out[i] = std::clamp(out[i] + samples[voice.position++] * voice.volume, -1.0f, 1.0f);
            }
        }
        for (auto it = m_voices.begin(); it != m_voices.end();) {
            // Looks at the position again, so a voice whose last sample exactly filled this buffer
            // ends now, not one buffer later.
            if (it->position >= it->clip->samples().size() && it->loopsLeft == 0) {
                if (it->finished)
                    done.push_back(std::move(it->finished));
                it = m_voices.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (auto& finished : done)
        finished();
}

} // namespace zx
