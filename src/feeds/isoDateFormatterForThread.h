#pragma once

#include "platform/base/DateFormatter.h"

// The calling thread's reader of the feeds' ISO times ("yyyy-MM-dd'T'HH:mm:ss"
// in GMT, en_US_POSIX), made on the thread's first call. Every thread has its
// own; none is shared.
zx::DateFormatter& isoDateFormatterForThread();
