#pragma once

// The measurements of a buoy or sea-temperature station, listed once: the
// feed's point, the map's marker, the reading handed to a card and the card
// itself each hold one double per entry, named after it (m_fWDIR with
// m_fWDIR() and setM_fWDIR(), or WDIR in a reading), and copy them with the
// list. X(name, attribute): attribute is the station feed's name of the
// value, read as it stands; nullptr when the feed's reader treats the value
// on its own (the water temperature also sets the point's temperature).
// clang-format off
#define ZX_BUOY_FIELDS(X) \
    X(WDIR, "WDIR") \
    X(WSPD, "WSPD") \
    X(GST, "GST") \
    X(WVHT, "WVHT") \
    X(DPD, "DPD") \
    X(dAPD, "APD") \
    X(MWD, "MWD") \
    X(PRES, "PRES") \
    X(PTDY, "PTDY") \
    X(ATMP, "ATMP") \
    X(WaterTempC, nullptr) \
    X(DEWP, "DEWP") \
    X(VIS, "VIS") \
    X(TIDE, "TIDE")

// A class's getter and setter of one entry, over its field m_f<name>_.
#define ZX_BUOY_FIELD_ACCESSORS(name, attribute) \
    double m_f##name() const { return m_f##name##_; } \
    void setM_f##name(double value) { m_f##name##_ = value; }
// clang-format on
