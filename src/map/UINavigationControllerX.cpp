/*
 * Clears the change delegate of the bottom screen on destruction, if that screen reports changes
 * at all.
 */
#include "map/UINavigationControllerX.h"

#include "map/IPopoverPropertyChanged.h"

UINavigationControllerX::~UINavigationControllerX()
{
    const auto& screens = viewControllers();
    if (screens.empty())
        return;
    if (auto* source = dynamic_cast<IPropertyChangeSource*>(screens.front().get()))
        source->setChangeDelegate(nullptr);
}
