#pragma once

#include "platform/ui/View.h"

// The earthquake detail panel the map pages keep hidden inside their touch
// view until a quake is chosen.
class MoreInfoView : public zx::View {
public:
    explicit MoreInfoView(const zx::Rect& frame)
        : zx::View(frame)
    { }
};
