#pragma once

#include "sample-service/SampleAnswers.h"

#include <string>
#include <vector>

namespace zx {

// One warning area of the sample alert map.
struct SampleAlertArea {
    int id { 0 }; // "ID", stable from one answer to the next
    int typeID { 0 }; // "t", the alert type
    int classID { 0 }; // "classID", the type's group
    int hazardID { -1 }; // "IDH"; 154 is hail
    std::string type; // "type"
    std::string description; // "desc"
    std::string colour; // "ct", hexadecimal red-green-blue as sent
    std::vector<std::string> polygons; // "poli": "lat,lon lat,lon ..."
    double beginHours { 0 }; // relative to the current hour
    double endHours { 0 };
    bool europe { false }; // an area of the "euro" part, else of the "usa" part
    bool track { false }; // carries the storm track
};

// The alert map of the sample service (the alert host's getalert.aspx): warning
// areas in the United States and in Europe with polygons and colours, an area
// across the 180th meridian, and a hurricane with its past, current and
// forecast track. Times follow the current hour; identifiers stay fixed, so a
// test can exclude an area or a type and find the rest.
class SampleAlertMap {
public:
    static const std::vector<SampleAlertArea>& areas();
    // "euro" and "usa" choose the parts (both when absent).
    static SampleAnswer answer(const SampleQuery& query, double utcNow);
    static std::string document(bool europe, bool usa, double utcNow);
};

} // namespace zx
