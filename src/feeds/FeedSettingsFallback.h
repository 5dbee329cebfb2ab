#pragma once

// FALLBACK: accessors of the settings store that the forecast model needs but
// the store does not offer yet. Each answers as the store's accessor of the
// same name is meant to; replace the call with the store's own accessor once
// it exists, then delete this file.

#include "platform/gfx/Image.h"

#include <optional>
#include <string>

namespace feedsFallback {

// The weather provider of a location code or saved-location identifier: 0 for
// none; 1 for ZIP codes, lettered codes and the provider-1 follow-me code; 2 for
// other numeric place identifiers and the provider-2 follow-me code.
int getProviderFromLocation(const std::optional<std::string>& codeOrGUID);

// Whether the screen uses the pad layout.
bool isIPad();

// The named picture for the screen; nullptr when there is none.
zx::ImagePtr imageNamedForDevice(const std::string& name);

} // namespace feedsFallback
