/*
 * Builds the process's one instance on first call and keeps it.
 */
#include "widget/BackgroundTaskManager.h"

#include "platform/base/NoDestructor.h"

BackgroundTaskManager& BackgroundTaskManager::sharedBackgroundTaskManager()
{
    static zx::NoDestructor<BackgroundTaskManager> manager;
    return *manager;
}
