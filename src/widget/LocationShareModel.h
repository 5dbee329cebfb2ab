#pragma once

#include "platform/base/NoDestructor.h"

#include <memory>
#include <optional>
#include <vector>

namespace zx {
class Timer;
}
class BackgroundTaskManager;

// One accepted fix of a collection window, as the widgets also publish it:
// coordinates and accuracy narrowed to 32-bit floats, the time in seconds
// since 1970.
struct LocationFixRecord {
    static constexpr const char* kLatitudeKey = "widget_latitude";
    static constexpr const char* kLongitudeKey = "widget_longitude";
    static constexpr const char* kAccuracyKey = "widget_theAccuracy";
    static constexpr const char* kTimeKey = "widget_loctime";

    float latitude { 0 };
    float longitude { 0 };
    float accuracy { 0 };
    double time { 0 };
};

// What every tracker of the widget process shares: the fixes of the open
// collection window, its timer and whether its fast fix was passed on. Main
// thread only; the one instance lives as long as the process.
class LocationShareModel {
public:
    using FixList = std::vector<LocationFixRecord>;

    static LocationShareModel& sharedModel();

    const std::shared_ptr<zx::Timer>& timer() const { return m_timer; }
    void setTimer(std::shared_ptr<zx::Timer> timer) { m_timer = std::move(timer); }
    BackgroundTaskManager* bgTask() const { return m_bgTask; }
    void setBgTask(BackgroundTaskManager* task) { m_bgTask = task; }
    // None between a tracker's destruction and the next tracker's construction.
    std::optional<FixList>& myLocationArray() { return m_myLocationArray; }
    void setMyLocationArray(std::optional<FixList> list) { m_myLocationArray = std::move(list); }
    bool blFastLocationProcessed() const { return m_blFastLocationProcessed; }
    void setBlFastLocationProcessed(bool processed) { m_blFastLocationProcessed = processed; }
    // The tracker constructed last, whose collection the list and the timer are.
    const void* owner() const { return m_owner; }
    void setOwner(const void* owner) { m_owner = owner; }

private:
    friend class zx::NoDestructor<LocationShareModel>;
    LocationShareModel() = default;

    std::shared_ptr<zx::Timer> m_timer;
    BackgroundTaskManager* m_bgTask { nullptr };
    std::optional<FixList> m_myLocationArray;
    bool m_blFastLocationProcessed { false };
    const void* m_owner { nullptr };
};
