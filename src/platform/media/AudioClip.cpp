/*
 * Loads WAV files through SDL and keeps them as float samples. Loading changes only the sample
 * format and keeps the file's rate and channel count; a later conversion sends the floats through
 * the same helper to fit an output. SDL is reached through a library object that may be absent, in
 * which case loading reports the library's error.
 */
#include "platform/media/AudioClip.h"

#include "platform/sdl/SdlLibrary.h"

#include <cstring>

namespace zx {

namespace {

    // Runs an SDL conversion between two formats; empty on failure.
    std::vector<std::uint8_t> convert(const std::uint8_t* data, std::size_t size, SDL_AudioFormat fromFormat,
        int fromChannels, int fromRate, SDL_AudioFormat toFormat, int toChannels, int toRate)
    {
        const SdlLibrary* sdl = SdlLibrary::get();
        if (!sdl)
            return {};
        SDL_AudioCVT cvt;
        int built = sdl->SDL_BuildAudioCVT(&cvt, fromFormat, static_cast<Uint8>(fromChannels), fromRate, toFormat,
            static_cast<Uint8>(toChannels), toRate);
        if (built < 0)
            return {};
        // SDL converts in place and needs room for the largest stage, len times len_mult: 1000
        // bytes with a len_mult of 2 take 2000. The buffer is cut to the real length, len_cvt,
        // afterwards.
        std::vector<std::uint8_t> buffer(size * static_cast<std::size_t>(std::max(cvt.len_mult, 1)));
        std::memcpy(buffer.data(), data, size);
        // 0 means that the two formats already match, so the input is returned as it is.
        if (built == 0)
            return std::vector<std::uint8_t>(data, data + size);
        cvt.buf = buffer.data();
        cvt.len = static_cast<int>(size);
        if (sdl->SDL_ConvertAudio(&cvt) < 0)
            return {};
        buffer.resize(static_cast<std::size_t>(cvt.len_cvt));
        return buffer;
    }

    std::vector<float> toFloats(const std::vector<std::uint8_t>& bytes)
    {
        // The division drops an incomplete last sample: 10 bytes give 2 floats.
        std::vector<float> samples(bytes.size() / sizeof(float));
        std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
        return samples;
    }

} // namespace

AudioClip::AudioClip(std::string path, int sampleRate, int channels, std::vector<float> samples)
    : m_path(std::move(path))
    , m_sampleRate(sampleRate)
    , m_channels(channels)
    , m_samples(std::move(samples))
{ }

std::shared_ptr<AudioClip> AudioClip::load(const std::string& path, std::string* error)
{
    const SdlLibrary* sdl = SdlLibrary::get();
    if (!sdl) {
        if (error)
            *error = SdlLibrary::error();
        return nullptr;
    }
    SDL_AudioSpec spec;
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    // The 1 makes SDL close the file, whether or not loading succeeds.
    if (!sdl->SDL_LoadWAV_RW(sdl->SDL_RWFromFile(path.c_str(), "rb"), 1, &spec, &buffer, &length)) {
        if (error)
            *error = sdl->SDL_GetError();
        return nullptr;
    }
    auto bytes = convert(buffer, length, spec.format, spec.channels, spec.freq, AUDIO_F32SYS, spec.channels, spec.freq);
    // SDL allocated this buffer and convert returned its own copy, so it is freed here, ahead of
    // the error return.
    sdl->SDL_FreeWAV(buffer);
    // An empty result is a failure only if there was input; a WAV file without sample data gives
    // an empty clip.
    if (bytes.empty() && length > 0) {
        if (error)
            *error = sdl->SDL_GetError();
        return nullptr;
    }
    return std::make_shared<AudioClip>(path, spec.freq, spec.channels, toFloats(bytes));
}

std::shared_ptr<AudioClip> AudioClip::converted(int sampleRate, int channels) const
{
    if (sampleRate == m_sampleRate && channels == m_channels)
        return std::make_shared<AudioClip>(*this);
    auto bytes = convert(reinterpret_cast<const std::uint8_t*>(m_samples.data()), m_samples.size() * sizeof(float),
        AUDIO_F32SYS, m_channels, m_sampleRate, AUDIO_F32SYS, channels, sampleRate);
    return std::make_shared<AudioClip>(m_path, sampleRate, channels, toFloats(bytes));
}

double AudioClip::duration() const
{
    if (m_sampleRate <= 0 || m_channels <= 0)
        return 0;
    // Samples are interleaved, so 88200 of them in 2 channels at a rate of 44100 last one second.
    return static_cast<double>(m_samples.size()) / m_channels / m_sampleRate;
}

} // namespace zx
