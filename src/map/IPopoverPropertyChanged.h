#pragma once

// The options' change interface lives with the popovers that report through it.
#include "map/layers/IPopoverPropertyChanged.h"
