#pragma once

// The buoy card's types: the map popover's card, the events panel's buoy tab,
// and cards of one section only (no screen makes these, their layout is kept).
enum ebctCardType : int {
    ebctMapPopover = 0,
    ebctAirOnly = 1,
    ebctWaterOnly = 2,
    ebctEventsTab = 3,
};
