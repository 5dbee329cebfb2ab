#pragma once

#include "platform/location/LocationSource.h"

#include <deque>
#include <memory>
#include <mutex>
#include <variant>

namespace zx {

class Timer;

// A source for tests and demonstrations: plays a script of fixes, batches and
// failures on the main loop once started, each step `delay` seconds
// (zx::Clock) after the one before. Steps not yet played when it stops are
// played after the next start. emit*() reports at once while running.
class ScriptedLocationSource final : public LocationSource {
public:
    ScriptedLocationSource() = default;
    ~ScriptedLocationSource() override;
    void setAvailable(bool available);

    void addLocation(double delay, const Location& location) { addLocations(delay, { location }); }
    void addLocations(double delay, std::vector<Location> locations);
    void addError(double delay, LocationError error);
    // The source refuses the program, as a desktop's permission agent may.
    void addAccessDenied(double delay);

    void emitLocations(std::vector<Location> locations);
    void emitError(LocationError error);

    bool isRunning() const;
    int startCount() const;
    int stopCount() const;
    Request lastRequest() const;
    std::size_t pendingSteps() const;

    std::string name() const override { return "scripted"; }
    bool isAvailable() const override;
    void start(const Request& request, Sink sink) override;
    void stop() override;

private:
    struct Denied { };
    using Event = std::variant<std::vector<Location>, LocationError, Denied>;
    struct Step {
        double delay { 0 };
        Event event;
    };
    void addStep(Step step);
    void scheduleNextLocked();
    void playNext();
    void report(const Event& event, const Sink& sink);

    mutable std::mutex m_mutex;
    bool m_available { true };
    bool m_running { false };
    int m_starts { 0 };
    int m_stops { 0 };
    Request m_request;
    Sink m_sink;
    std::deque<Step> m_steps;
    std::shared_ptr<Timer> m_timer;
};

} // namespace zx
