#include "platform/media/SystemSound.h"

#include "platform/media/AudioOutput.h"

#include <map>
#include <memory>
#include <mutex>

namespace zx {

namespace {

    std::mutex s_mutex;
    std::map<SystemSoundID, std::shared_ptr<const AudioClip>> s_sounds;
    SystemSoundID s_nextId = 1;

} // namespace

std::optional<SystemSoundID> SystemSound::create(const std::string& path)
{
    auto clip = AudioClip::load(path);
    if (!clip)
        return std::nullopt;
    std::lock_guard lock(s_mutex);
    SystemSoundID id = s_nextId++;
    s_sounds[id] = std::move(clip);
    return id;
}

void SystemSound::play(SystemSoundID id)
{
    std::shared_ptr<const AudioClip> clip;
    {
        std::lock_guard lock(s_mutex);
        auto it = s_sounds.find(id);
        if (it == s_sounds.end())
            return;
        clip = it->second;
    }
    AudioOutput::shared()->play(clip, 1.0f, 0, {});
}

void SystemSound::dispose(SystemSoundID id)
{
    std::lock_guard lock(s_mutex);
    s_sounds.erase(id);
}

bool SystemSound::isLoaded(SystemSoundID id)
{
    std::lock_guard lock(s_mutex);
    return s_sounds.count(id) > 0;
}

} // namespace zx
