#pragma once

#include "platform/gfx/Rect.h"

#include <memory>
#include <string>

namespace zx {
class ImageView;
class Label;
class View;
}

// The picture and text a tab shows while the forecast has nothing for it
// ("Buoy data are not available for this location"). Both are subviews of
// the tab; the picture gets its image the first time it shows.
class tabPlaceholder {
public:
    tabPlaceholder(zx::View& tab, const std::string& text, const std::string& picture, int colorScheme);

    // Places picture and text for the tab's frame; the picture sits `drop` lower.
    void layout(const zx::Rect& tabFrame, double drop);
    void show(bool shown);
    bool isShown() const;

    zx::ImageView* picture() const { return m_pNoTideImage.get(); }
    zx::Label* label() const { return m_pNoTideText.get(); }

private:
    std::string m_pictureName;
    std::shared_ptr<zx::Label> m_pNoTideText;
    std::shared_ptr<zx::ImageView> m_pNoTideImage;
};
