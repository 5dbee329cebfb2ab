#pragma once

#include "screen-parts/IAirCard.h"
#include "screen-parts/IAlertList.h"
#include "screen-parts/IBuoyCard.h"
#include "screen-parts/IMapForecastPanel.h"
#include "screen-parts/ITideDetailsCard.h"

#include "platform/gfx/Rect.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

// The cards of other screens that the map's popovers show: a forecast page
// for a point, the buoy card, the tide details, the air cards and the alert
// list. The map knows them only through these makers, which the program
// installs at start (main thread, before any popover opens); a popover whose
// maker is missing shows no card.
class MapPopoverCards {
public:
    using Text = std::optional<std::string>;

    struct Makers {
        std::function<std::shared_ptr<IMapForecastPanel>(
            const zx::Rect&, int mode, const Text& location, const Text& locationGUID)>
            forecast;
        // The height of a point's forecast page, which sets the popover's.
        std::function<double()> forecastHeight;
        std::function<std::shared_ptr<IBuoyCard>(const zx::Rect&, bool darkMap)> buoy;
        std::function<std::shared_ptr<ITideDetailsCard>(
            const zx::Rect&, const Text& station, const Text& fullName, bool darkMap)>
            tide;
        std::function<std::shared_ptr<IAirCard>(const zx::Rect&, const Text& station, bool darkMap)> air;
        std::function<std::shared_ptr<IAlertList>(const zx::Rect&)> alerts;
    };

    MapPopoverCards() = delete;

    static void install(Makers makers);
    static const Makers& makers();
    // Every maker is set.
    static bool isInstalled();
};
