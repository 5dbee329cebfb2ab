#pragma once

#include <memory>

namespace zx {

class RunLoop;

// The run loop of the calling thread, for work that reports back to the
// thread that started it: the main run loop on the main thread, and on any
// other thread a loop of its own, made on first use, which that thread pumps
// (runOnce, runUntil) while it waits. Holders keep the loop alive after its
// thread has ended; what is posted to it then simply never runs. Work that
// posts to a loop later holds it weakly, so that a loop whose thread ended
// goes, with what was posted to it, once its holders let go.
class ThreadRunLoop {
public:
    static std::shared_ptr<RunLoop> current();
};

} // namespace zx
