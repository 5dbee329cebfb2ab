#pragma once

#include "GalleryPage.h"

// Pages of the cell backgrounds and bar controls, the sound picker, the rating
// prompt, the days strip, the cross-fading image and aligned label, and the
// numeric stepper.
void addGalleryPagesA(GalleryPages& pages);
