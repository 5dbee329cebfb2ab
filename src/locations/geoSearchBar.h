#pragma once

#include "platform/ui/SearchBar.h"

namespace zx {
class Button;
}

// The search bar of the place search: a teal bar whose bookmark button is the
// current-location button, and a round close button of its own at the right
// that reports a cancel to the bar's delegate. The button stands on the
// search row at its trailing end (the left in a right-to-left interface) and
// the field ends before it; the field shows no clear button of its own.
class geoSearchBar : public zx::SearchBar {
public:
    explicit geoSearchBar(const zx::Rect& frame = {});

    zx::Button* customCancelButton() const { return m_customCancelButton.get(); }
    void cancelButtonPressed();

    void layoutSubviews() override;

    // Makes "geoSearchBar" known to layout files.
    static void registerLayoutClass();

private:
    std::shared_ptr<zx::Button> m_customCancelButton;
};
