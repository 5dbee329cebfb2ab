#pragma once

// The detail page sizes the events panel lays itself out by, worked out by
// the same device table as the detail pager's, so the panel also stands alone.
class eventsDetailMetrics {
public:
    // Height of one detail page, header allowance included.
    static double getDefaultDetailHeight();
    // One detail page, plus the day strip for type 3 and for type 0 with the flag.
    static double getDefaultHeight(int type, bool animationMode);
};
