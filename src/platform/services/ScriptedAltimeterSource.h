#pragma once

#include "platform/services/Altimeter.h"

#include <functional>
#include <mutex>

namespace zx {

// A pressure sensor whose readings the caller supplies: tests and
// demonstrations hand it over in the context (Altimeter::Hooks) and push readings
// (kilopascals) when they want them. Readings pushed while no altimeter
// listens are dropped, as a real sensor's would be.
class ScriptedAltimeterSource : public AltimeterSource {
public:
    bool isAvailable() const override { return true; }
    void start(std::function<void(double pressureKilopascals)> reading) override;
    void stop() override;

    // Delivers one reading to the running altimeter; answers whether one listened.
    bool push(double kilopascals);
    bool isStarted() const;
    int startCount() const;

private:
    mutable std::mutex m_mutex;
    std::function<void(double)> m_reading;
    int m_starts { 0 };
};

} // namespace zx
