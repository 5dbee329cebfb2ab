/*
 * Keeps loaded clips in a process-wide map from id to clip, guarded by one mutex. create() fills
 * it, play() looks a clip up and hands it to the shared audio output, and dispose() takes it out.
 */
#include "platform/media/SystemSound.h"

#include "platform/media/AudioOutput.h"

#include "platform/base/NoDestructor.h"

#include <map>
#include <memory>
#include <mutex>

namespace zx {

namespace {

    // The loaded sounds. Never destroyed: an owner that goes while the static
    // objects go may still dispose of its sound.
    struct Sounds {
        std::mutex mutex;
        std::map<SystemSoundID, std::shared_ptr<const AudioClip>> clips;
        SystemSoundID nextId = 1;
    };

    Sounds& sounds()
    {
        static NoDestructor<Sounds> kept;
        return *kept;
    }

} // namespace

std::optional<SystemSoundID> SystemSound::create(const std::string& path)
{
    auto clip = AudioClip::load(path);
    if (!clip)
        return std::nullopt;
    Sounds& kept = sounds();
    std::lock_guard lock(kept.mutex);
    // Ids count up from 1, and disposing of a sound does not give its number back.
    SystemSoundID id = kept.nextId++;
    kept.clips[id] = std::move(clip);
    return id;
}

void SystemSound::play(SystemSoundID id)
{
    std::shared_ptr<const AudioClip> clip;
    {
        Sounds& kept = sounds();
        std::lock_guard lock(kept.mutex);
        auto it = kept.clips.find(id);
        if (it == kept.clips.end())
            return;
        // This reference keeps the clip alive if another thread disposes of the id meanwhile, so
        // the lock need not be held while the output works.
        clip = it->second;
    }
    AudioOutput::shared()->play(clip, 1.0f, 0, {});
}

void SystemSound::dispose(SystemSoundID id)
{
    Sounds& kept = sounds();
    std::lock_guard lock(kept.mutex);
    // An unknown id is ignored. A playback already started is not stopped.
    kept.clips.erase(id);
}

bool SystemSound::isLoaded(SystemSoundID id)
{
    Sounds& kept = sounds();
    std::lock_guard lock(kept.mutex);
    return kept.clips.count(id) > 0;
}

} // namespace zx
