#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zx {

// A decoded WAV sound, kept as float samples for mixing.
class AudioClip {
public:
    // nullptr when the file is missing or not a WAV file SDL can read.
    static std::shared_ptr<AudioClip> load(const std::string& path, std::string* error = nullptr);
    // Converts to another rate and channel count (for the output device).
    std::shared_ptr<AudioClip> converted(int sampleRate, int channels) const;

    const std::string& path() const { return m_path; }
    int sampleRate() const { return m_sampleRate; }
    int channels() const { return m_channels; }
    // Interleaved samples in -1..1.
    const std::vector<float>& samples() const { return m_samples; }
    double duration() const;

    AudioClip(std::string path, int sampleRate, int channels, std::vector<float> samples);

private:
    std::string m_path;
    int m_sampleRate { 0 };
    int m_channels { 0 };
    std::vector<float> m_samples;
};

} // namespace zx
