#pragma once

#include "GalleryPage.h"

// Pages of the folding table, the tab bar, the outline label and page curl,
// the settings screen base and the settings store's screen helpers.
void addGalleryPagesB(GalleryPages& pages);
