#pragma once

// The per-location views call their status delegate only when it takes the
// status role of the main screen (clockStatusNotify, declared with the clock).
// The check is made where the role is known, so the shared controls need not
// know it. Answers false for nullptr.
class clockStatusNotify;

template<typename Object, typename Role = clockStatusNotify> bool conformsToClockStatusNotify(const Object* object)
{
    return object && dynamic_cast<const Role*>(object) != nullptr;
}
