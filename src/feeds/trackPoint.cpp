/*
 * Derives the small state codes of a storm-track point. The label and "current" setters store the
 * raw value and its code together, so the two stay in step, while the time state is worked out
 * against the clock at each call.
 */
#include "feeds/trackPoint.h"

#include "platform/base/Clock.h"

namespace {

struct LabelKind {
    const char* label;
    int32_t kind;
};
constexpr LabelKind kLabelKinds[] = { { "S", 1 }, { "D", 2 }, { "H", 3 }, { "M", 4 }, { "P", 5 }, { "R", 2 } };

} // namespace

trackPoint::trackPoint(const zx::LocationCoordinate2D& location)
    : m_pPoint(location)
{
    setcurrent(-1);
}

void trackPoint::setlbl(const Text& label)
{
    // Cleared first, so that an unlisted label gives 0 and not the kind of the label before it.
    m_espt_ = 0;
    if (!label)
        return;
    m_pstrLbl_ = label;
    for (const auto& row : kLabelKinds) {
        if (*label == row.label)
            m_espt_ = row.kind;
    }
}

void trackPoint::setcurrent(int32_t current)
{
    m_iCurrent_ = current;
    // The raw value is kept even when it has no state: 7 stays 7 with state -1.
    m_esst_ = current >= 0 && current <= 2 ? current : -1;
}

int32_t trackPoint::getStateByDate() const
{
    if (!m_pdtTime_)
        return 1;
    double now = zx::Clock::timeNow();
    double time = m_pdtTime_->timeIntervalSince1970();
    if (time > now)
        return 2;
    return time == now ? 1 : 0;
}
