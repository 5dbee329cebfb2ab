#pragma once

#include "platform/views/View.h"

// The root view of a location's notification panel: a grey rounded frame
// with a soft shadow around the badge rows.
class LocationSettingsView : public zx::View {
public:
    using zx::View::View;

    // The frame drawn, in the view's coordinates.
    static zx::Rect frameRect();

    void drawRect(const zx::Rect& rect) override;
};
