#pragma once

#include <functional>

// The detail page sizes the events panel lays itself out by. The detail
// pager owns them; until it registers its own (setProvider), the sizes are
// worked out here by the same device table, so the panel also stands alone.
class eventsDetailMetrics {
public:
    struct Provider {
        std::function<double()> defaultDetailHeight;
        // Detail type and animation-mode flag, as the detail page answers them.
        std::function<double(int type, bool animationMode)> defaultHeight;
    };

    static void setProvider(Provider provider);

    // Height of one detail page, header allowance included.
    static double getDefaultDetailHeight();
    // One detail page, plus the day strip for type 3 and for type 0 with the flag.
    static double getDefaultHeight(int type, bool animationMode);
};
