/*
 * Keeps one current frame number per image class in a process-wide map and moves it forward, to
 * the newest frame or to a given one. Stored numbers are checked against the class's frame count
 * when they are read, not when they are set.
 */
#include "map/layers/sFrameIndex.h"

#include "map/layers/cRidge.h"

namespace {

std::string classOrRidge(const sFrameIndex::Text& imageClass)
{
    return imageClass.value_or(cRidge::kRadarClass);
}

// Made when the program is loaded, before anything can animate.
sFrameIndex g_sharedFrameIndex;

} // namespace

sFrameIndex& sFrameIndex::sharedFrameManager()
{
    return g_sharedFrameIndex;
}

void sFrameIndex::setIndex(int index, const Text& imageClass)
{
    // The mutex is not recursive, so callers such as getIndexForClass must not hold it here.
    std::lock_guard guard(m_lock);
    m_indexes[classOrRidge(imageClass)] = index;
}

int sFrameIndex::storedIndex(const std::string& imageClass)
{
    std::lock_guard guard(m_lock);
    auto it = m_indexes.find(imageClass);
    return it == m_indexes.end() ? -1 : it->second;
}

int sFrameIndex::getIndexForClass(const Text& imageClass, int option)
{
    std::string name = classOrRidge(imageClass);
    int stored = storedIndex(name);
    int count = cRidge::getMaxFrames(name, option);
    // With 6 frames, a stored 7 or -1 becomes 5, or 0 for the weather map class.
    if (stored >= 0 && stored < count)
        return stored;
    int index = name == cRidge::kWeatherMapClass ? 0 : count - 1;
    if (index != stored)
        setIndex(index, name);
    return index;
}

void sFrameIndex::goForward(const Text& imageClass)
{
    int next = getIndexForClass(imageClass) + 1;
    // Past the last frame the animation wraps to 0, also when the class has no frames.
    if (next >= cRidge::getMaxFrames(classOrRidge(imageClass)))
        next = 0;
    setIndex(next, imageClass);
}

void sFrameIndex::goLatestFrame(const Text& imageClass)
{
    int latest = cRidge::getMaxFrames(classOrRidge(imageClass)) - 1;
    setIndex(latest < 1 ? 0 : latest, imageClass);
}
