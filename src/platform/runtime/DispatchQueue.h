#pragma once

#include <functional>
#include <memory>
#include <string>

namespace zx {

// Queues of closures run on worker threads: the global concurrent queues (a
// small pool of threads each), serial queues (one closure at a time, in
// order), and the main queue, which is the main run loop. Workers hand their
// results back with RunLoop::main().post() or DispatchQueue::main().async().
class DispatchQueue {
    struct Passkey { };

public:
    enum class Priority { Background, Default, High };

    static DispatchQueue& global(Priority priority = Priority::Default);
    static DispatchQueue& main();
    // A new serial queue; its thread ends once the queue is gone and its
    // closures have run.
    static std::shared_ptr<DispatchQueue> serial(const std::string& label);

    DispatchQueue(Passkey, std::string label, int maxThreads, bool mainQueue);
    ~DispatchQueue();
    DispatchQueue(const DispatchQueue&) = delete;
    DispatchQueue& operator=(const DispatchQueue&) = delete;

    void async(std::function<void()> fn);
    // Queues fn once the given seconds have passed on zx::Clock (the delay is
    // kept by the main run loop, so a manual clock drives it in tests).
    void asyncAfter(double seconds, std::function<void()> fn);
    // Waits until every queued closure has run (not for the main queue).
    // Answers false when the real-time limit passed first.
    bool waitUntilIdle(double timeoutSeconds);

    const std::string& label() const { return m_label; }
    bool isMainQueue() const { return m_mainQueue; }

private:
    struct State;

    std::string m_label;
    bool m_mainQueue { false };
    std::shared_ptr<State> m_state;
};

} // namespace zx
