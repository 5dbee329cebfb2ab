#pragma once

#include "platform/ui/SearchBar.h"

namespace zx {
class Button;
}

// The search bar of the place search: a teal bar whose bookmark button is the
// current-location button, and a round close button of its own at the right
// that reports a cancel to the bar's delegate.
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
