#include "widget/LocationShareModel.h"

LocationShareModel& LocationShareModel::sharedModel()
{
    static LocationShareModel* model = new LocationShareModel();
    return *model;
}
