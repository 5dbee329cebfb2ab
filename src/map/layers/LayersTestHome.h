#pragma once

// The settings home of the map layers' test program: made when the program
// starts, before any test reads its files.

#include "platform/foundation/TestHome.h"

#include <string>

namespace layerstest {

inline const std::string kHome = zx::useProgramTestHome("zx-map-layers-tests");

} // namespace layerstest
