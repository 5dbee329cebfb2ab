#pragma once

namespace zx {

// The look of a bar (navigation bar, toolbar, search bar); the numbers are the ones settings store.
enum class BarStyle { Default = 0, Black = 1, BlackTranslucent = 2 };

}
