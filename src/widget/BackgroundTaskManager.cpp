#include "widget/BackgroundTaskManager.h"

BackgroundTaskManager& BackgroundTaskManager::sharedBackgroundTaskManager()
{
    static BackgroundTaskManager* manager = new BackgroundTaskManager();
    return *manager;
}
