#pragma once

#include <mutex>
#include <string>

namespace zx {

// The program's audio role. A desktop mixes every program's sound, so this
// only keeps what it is told; nothing else plays "instead of" the program.
class AudioSession {
public:
    static AudioSession& sharedInstance();

    bool setCategory(const std::string& category);
    std::string category() const;
    bool setActive(bool active);
    bool isActive() const;
    bool isOtherAudioPlaying() const { return false; }

private:
    mutable std::mutex m_mutex;
    std::string m_category { "ambient" };
    bool m_active { false };
};

} // namespace zx
