#pragma once

#include "platform/views/View.h"

#include <cstdint>
#include <memory>

class oppositeScrollCtrl;

// Supplies the rows of a days strip and hears what happens on it.
class oppositeScrollCtrlDelegate {
public:
    virtual ~oppositeScrollCtrlDelegate() = default;
    // The number of rows, asked when the strip reloads.
    virtual std::uint32_t countOfImagesInSidebar(oppositeScrollCtrl& strip) = 0;
    // The view of a row that has come into sight; nullptr asks again on the next layout pass.
    virtual std::shared_ptr<zx::View> imageForIndex(oppositeScrollCtrl& strip, std::uint32_t index) = 0;
    // The user has started to drag the content.
    virtual void scrollWillStartAnimation() { }
    // An offset animation or a deceleration has ended.
    virtual void scrollDidEndAnimation() { }
    virtual void didSelectAtIndex(oppositeScrollCtrl& strip, std::uint32_t index) { }
};

// Adopted by the row views: a tap on such a view counts as a tap on the
// strip, and reloading the strip removes such views.
class IoppositeScrollItem {
public:
    virtual ~IoppositeScrollItem() = default;
};

// The selection control the strip makes when it is given none: a plain,
// mostly transparent view one row wide.
class oppositeScrollSelectionCtrl : public zx::View {
public:
    explicit oppositeScrollSelectionCtrl(const zx::Rect& frame = {})
        : zx::View(frame)
    {
        setAlpha(0.3);
    }
};
