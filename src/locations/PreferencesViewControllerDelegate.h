#pragma once

// The delegate lives with the settings screens, below the location screens,
// so that both report to the main screen through the same interface.
#include "settings-ui/PreferencesViewControllerDelegate.h"
