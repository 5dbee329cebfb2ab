/*
 * Creates the trackers' shared collection state on first use.
 */
#include "widget/LocationShareModel.h"

#include "platform/base/NoDestructor.h"

LocationShareModel& LocationShareModel::sharedModel()
{
    static zx::NoDestructor<LocationShareModel> model;
    return *model;
}
