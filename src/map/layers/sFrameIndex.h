#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>

// The current animation frame of each image class, shared by every overlay,
// the map page and its frame bar. A class without a stored frame (or one
// reset to -1) shows its newest frame; "weathermap" starts at its first.
class sFrameIndex {
public:
    using Text = std::optional<std::string>;

    static sFrameIndex& sharedFrameManager();

    // A missing class is "ridge".
    void setIndex(int index, const Text& imageClass);
    void resetIndex(const Text& imageClass) { setIndex(-1, imageClass); }
    int getIndexForClass(const Text& imageClass) { return getIndexForClass(imageClass, 0); }
    // The stored frame when it lies within the class's frames, else the
    // class's default frame, which is then stored.
    int getIndexForClass(const Text& imageClass, int option);
    void goForward(const Text& imageClass);
    void goLatestFrame(const Text& imageClass);

private:
    int storedIndex(const std::string& imageClass);

    std::mutex m_lock;
    std::map<std::string, int> m_indexes;
};
