#pragma once

#include "platform/ui/NavigationBar.h"

// The navigation bar of the modal location and widget screens: white titles,
// and a transparent toolbar placed in it kept at its right edge.
class myNavBar : public zx::NavigationBar {
public:
    explicit myNavBar(const zx::Rect& frame = {});

protected:
    void layoutSubviews() override;
};
