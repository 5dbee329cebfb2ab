/*
 * Turns raw pressure readings into heights relative to the first reading of a run. The sensor
 * comes from the application context; its readings may arrive on any thread and are posted to the
 * main loop, where the handler runs. Stopping voids the weak pointer that posted readings carry.
 */
#include "platform/services/Altimeter.h"

#include "platform/base/Clock.h"
#include "platform/runtime/AppContext.h"
#include "platform/runtime/RunLoop.h"

#include <cmath>

namespace zx {

namespace {

    std::shared_ptr<AltimeterSource> sensor()
    {
        return appHook(&Altimeter::Hooks::sensor);
    }

    // Height difference for a pressure change, from the standard atmosphere.
    double metresBetween(double basePressure, double pressure)
    {
        // Equal pressures give 0 and a falling pressure a positive height: from 101.325 to 101.2
        // kPa is about 10.4 metres.
        return 44330.0 * (1.0 - std::pow(pressure / basePressure, 1.0 / 5.255));
    }

} // namespace

Altimeter::~Altimeter()
{
    stopRelativeAltitudeUpdates();
}

bool Altimeter::isRelativeAltitudeAvailable()
{
    auto source = sensor();
    return source && source->isAvailable();
}

void Altimeter::startRelativeAltitudeUpdates(Handler handler)
{
    stopRelativeAltitudeUpdates();
    auto source = sensor();
    if (!source || !source->isAvailable()) {
        if (handler)
            RunLoop::main().post([handler] { handler(std::nullopt, std::string("No altimeter is present")); });
        return;
    }
    m_source = source;
    auto base = std::make_shared<std::optional<double>>();
    // Taken after the stop above, whose invalidate() would void it.
    auto owner = m_weakFactory.weak();
    source->start([handler, base, owner](double pressure) {
        RunLoop::main().post([handler, base, owner, pressure] {
            if (!owner || !handler)
                return;
            // Touched on the main loop only, so it needs no lock.
            if (!*base)
                *base = pressure;
            handler(AltitudeData { metresBetween(**base, pressure), pressure, Clock::timeNow() }, std::nullopt);
        });
    });
}

void Altimeter::stopRelativeAltitudeUpdates()
{
    if (auto source = std::move(m_source))
        source->stop();
    // Readings already on their way belong to the stopped run.
    m_weakFactory.invalidate();
}

} // namespace zx
