#pragma once

namespace zx {
class AppContext;
}

// Connects the translator and the settings store, which know each other only
// through small interfaces: the store translates its texts through the shared
// translator, and the translator takes the interface language the user chose
// from the store (given in `context`). Every program's wiring calls this once
// at start-up.
void connectTranslatorToSettings(zx::AppContext& context);
