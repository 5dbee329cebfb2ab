#pragma once

#include "platform/foundation/WeakPtrFactory.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace zx {

struct AltitudeData {
    // Metres since the updates started.
    double relativeAltitude { 0 };
    // Kilopascals.
    double pressure { 0 };
    double timestamp { 0 };
};

// A barometric pressure sensor; readings may arrive on any thread.
class AltimeterSource {
public:
    virtual ~AltimeterSource() = default;
    virtual bool isAvailable() const = 0;
    virtual void start(std::function<void(double pressureKilopascals)> reading) = 0;
    virtual void stop() = 0;
};

// Relative altitude from a pressure sensor. A desktop normally has none:
// unless the context hands it a sensor source the altimeter reports itself as
// not present, and a start answers an error.
class Altimeter {
public:
    using Handler = std::function<void(const std::optional<AltitudeData>&, const std::optional<std::string>& error)>;

    // What the program hands the altimeters (zx::AppContext): the pressure sensor.
    struct Hooks {
        std::shared_ptr<AltimeterSource> sensor;
    };

    Altimeter() = default;
    ~Altimeter();
    Altimeter(const Altimeter&) = delete;
    Altimeter& operator=(const Altimeter&) = delete;

    static bool isRelativeAltitudeAvailable();

    // The handler runs on the main loop for every reading.
    void startRelativeAltitudeUpdates(Handler handler);
    void stopRelativeAltitudeUpdates();
    bool isRunning() const { return m_source != nullptr; }

private:
    std::shared_ptr<AltimeterSource> m_source;
    WeakPtrFactory<Altimeter> m_weakFactory { this };
};

} // namespace zx
