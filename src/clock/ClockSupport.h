#pragma once

// FALLBACK: the header height of the settings store's screen helpers, which
// the clock needs for its face on a pad in landscape; replace the call with
// the store's own once it has it.
namespace clockSupport {

double headerHeight();

} // namespace clockSupport
