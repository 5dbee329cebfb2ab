#pragma once

#include <compare>

namespace zx {

// A row of a section of a table (or an item of a section of a collection).
struct IndexPath {
    int section { 0 };
    int row { 0 };

    constexpr IndexPath() = default;
    constexpr IndexPath(int section_, int row_)
        : section(section_)
        , row(row_)
    { }
    static constexpr IndexPath forRow(int row, int section) { return { section, row }; }
    constexpr int item() const { return row; }

    constexpr auto operator<=>(const IndexPath&) const = default;
};

}
