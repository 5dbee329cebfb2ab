#pragma once

#include "platform/ui/ViewController.h"

// A screen of the platform's controls as a settings form would use them, built
// from the layout file "ControlsFormScreen" (its "-ipad" variant on a pad): a
// search bar, a segmented control, a switch, a slider, a stepper, a text
// field, a progress bar, a table of places with a selection and a toolbar
// over a blurred strip.
std::shared_ptr<zx::ViewController> makeControlsFormScreen();
