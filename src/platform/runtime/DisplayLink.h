#pragma once

#include <functional>
#include <memory>
#include <mutex>

namespace zx {

class Timer;

// Calls back once per frame on the main run loop, at the preferred frame rate
// (60 per second unless set), with the frame's timestamp on zx::Clock. Under a
// ManualClock the frames come as RunLoop::advanceAndRun steps the clock.
class DisplayLink : public std::enable_shared_from_this<DisplayLink> {
    struct Passkey { };

public:
    using Callback = std::function<void(double timestamp)>;

    // Starts running at once.
    static std::shared_ptr<DisplayLink> create(Callback callback, int framesPerSecond = 60);
    DisplayLink(Passkey, Callback callback, int framesPerSecond);
    ~DisplayLink();

    int preferredFramesPerSecond() const;
    void setPreferredFramesPerSecond(int framesPerSecond);
    // The seconds between two frames.
    double duration() const;
    // The timestamp of the last frame shown, and of the next one.
    double timestamp() const;
    double targetTimestamp() const;

    bool isPaused() const;
    // Resumed, the next frame comes at once, or at the end of the period
    // begun by the last frame shown (a period on when none was shown yet).
    void setPaused(bool paused);
    // Stops for good and releases the callback.
    void invalidate();
    bool isValid() const;

private:
    void start(bool resuming);
    void frame(double timestamp);

    mutable std::mutex m_mutex;
    Callback m_callback;
    std::shared_ptr<Timer> m_timer;
    int m_framesPerSecond { 60 };
    double m_timestamp { 0 };
    bool m_paused { false };
    bool m_valid { true };
};

} // namespace zx
