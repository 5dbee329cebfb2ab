#pragma once

#include "screen-parts/IMapCard.h"

#include <optional>
#include <vector>

class clockStatusNotify;

// An air station's page in the map point's popover. The popover grows to
// hold the page's index card and pollutant rows, so the page tells where
// they end.
class IAirCard : public IMapCard {
public:
    // Where the content ends, measured from the top of the page: the index
    // card's bottom and each pollutant row's bottom, top to bottom.
    struct Extent {
        double cardBottom { 0 };
        std::vector<double> rowBottoms;
    };
    // The status that tells the page has its data.
    static constexpr int kStatusCompleted = 3;

    virtual void setStatusDelegate(clockStatusNotify* delegate) = 0;
    virtual void reloadDataBack() = 0;
    // Nothing while no index card shows.
    virtual std::optional<Extent> contentExtent() const = 0;
    // The page and its information view take that height.
    virtual void setContentHeight(double height) = 0;
};
