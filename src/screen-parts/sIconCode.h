#pragma once

#include "platform/location/LocationCoordinate2D.h"

#include <cstdint>

// What an animated weather icon needs to know about one forecast item: its
// weather code, the moon's age for the moon pictures and where the item is (the
// southern hemisphere sees the moon mirrored). Passed by value everywhere.
struct sIconCode {
    bool m_blInitialized { false };
    int32_t m_iIconCode { 0 };
    int32_t m_iMoonDay { 0 };
    int32_t m_iMoonPhase { 0 };
    zx::LocationCoordinate2D m_sLocationCoordinate;
    // Rewritten by the icon container: the record was handed over while the
    // application was not active.
    bool m_blLastSetFromBackgroundCall { false };
};
