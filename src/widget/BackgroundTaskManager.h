#pragma once

#include "platform/base/NoDestructor.h"

#include <cstdint>
#include <vector>

// The process's background-task bookkeeping of the widget. A widget has no
// background life of its own, so it begins nothing; the object is kept for the
// location model that names it.
class BackgroundTaskManager {
public:
    static BackgroundTaskManager& sharedBackgroundTaskManager();

    const std::vector<std::uint64_t>& bgTaskIdList() const { return m_bgTaskIdList; }
    void setBgTaskIdList(std::vector<std::uint64_t> list) { m_bgTaskIdList = std::move(list); }

    // Begins nothing: answers 0.
    std::uint64_t beginNewBackgroundTask() { return 0; }
    void drainBGTaskList() { }

private:
    friend class zx::NoDestructor<BackgroundTaskManager>;
    BackgroundTaskManager() = default;
    std::vector<std::uint64_t> m_bgTaskIdList;
};
