#include "platform/layers/Transition.h"

namespace zx {

std::optional<double> Transition::progress(double parentTime) const
{
    // Before it begins, a transition shows the old appearance.
    if (parentTime < beginTime())
        return m_startProgress;
    auto local = localTime(parentTime);
    if (!local)
        return std::nullopt;
    double fraction = pacedFraction(local->time);
    return m_startProgress + (m_endProgress - m_startProgress) * fraction;
}

}
