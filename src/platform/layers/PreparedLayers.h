#pragma once

#include <memory>
#include <utility>
#include <vector>

namespace zx {

class Layer;

// Layers not shown now that may soon be shown as sublayers of a shown layer
// (the pages beside a shown page). A compositor makes their pictures, as they
// would be drawn there, on frames without a transition, so that showing one
// paints kept pictures instead of drawing it. Held weakly on both sides.
class PreparedLayers {
public:
    static void set(const std::shared_ptr<Layer>& host, const std::vector<std::shared_ptr<Layer>>& layers);
    static void clear(const Layer& host);
    // Each host still alive with the prepared layers still alive and not
    // shown under it.
    static std::vector<std::pair<std::shared_ptr<Layer>, std::vector<std::shared_ptr<Layer>>>> all();
};

}
